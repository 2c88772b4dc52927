#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/touch_stick.h"
#include "ui_fixture.h"

using namespace mf;
using uitest::UiWorld;

namespace {

struct StickScreen {
    UiWorld u;
    GameObject* area;
    TouchStick* stick;
    GameObject* knob;
    Vec2 centre;
    explicit StickScreen(double frameTime = 1.0 / 60.0) : u(frameTime)
    {
        GameObject* canvas = u.canvas();
        // A transparent touch area in the bottom-left corner with the base (radius 120) and its knob inside.
        area = u.panel(canvas, "StickArea", {-660, -240}, {600, 600}, Color::clear());
        GameObject* base = u.panel(area, "Base", {0, 0}, {240, 240});
        knob = u.panel(base, "Knob", {0, 0}, {100, 100});
        stick = area->addComponent<TouchStick>();
        stick->base = base->getComponent<UiRect>();
        stick->knob = knob->getComponent<UiRect>();
        u.world.frames(1);
        centre = UiWorld::centreOf(base);
    }
    void down(Vec2 offset, int id = 0) { u.ui->pointerDown(id, UiWorld::toWindow(centre + offset)); }
    void move(Vec2 offset, int id = 0) { u.ui->pointerMove(id, UiWorld::toWindow(centre + offset)); }
    void up(Vec2 offset, int id = 0) { u.ui->pointerUp(id, UiWorld::toWindow(centre + offset)); }
};

} // namespace

TEST(UiTouch, StickValueIsClampedToTheUnitCircle)
{
    StickScreen s;
    struct Case {
        Vec2 offset;
        Vec2 value;
    } cases[] = {
        {{60, 0}, {0.5f, 0}},
        {{0, -120}, {0, -1}},
        {{240, 0}, {1, 0}},                               // twice the radius: held at the rim
        {{120, 120}, {std::sqrt(0.5f), std::sqrt(0.5f)}}, // the corner of the square is outside the circle
        {{-30, 40}, {-0.25f, 1.0f / 3.0f}},
    };
    s.down({0, 0});
    for (auto& k : cases) {
        s.move(k.offset);
        EXPECT_NEAR(s.stick->value().x, k.value.x, 1e-4f) << k.offset.x << "," << k.offset.y;
        EXPECT_NEAR(s.stick->value().y, k.value.y, 1e-4f) << k.offset.x << "," << k.offset.y;
        EXPECT_LE(s.stick->value().length(), 1.0f + 1e-5f);
        EXPECT_NEAR(Input::getAxis("Horizontal"), k.value.x, 1e-4f);
        EXPECT_NEAR(Input::getAxis("Vertical"), k.value.y, 1e-4f);
    }
    // The knob follows, at most a radius from the centre.
    s.move({240, 0});
    s.u.ui->layout();
    EXPECT_NEAR(UiWorld::centreOf(s.knob).x, s.centre.x + 120, 0.01f);
    s.up({240, 0});
    EXPECT_FALSE(s.stick->held());
    EXPECT_EQ(s.stick->value(), Vec2{});
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    s.u.ui->layout();
    EXPECT_NEAR(UiWorld::centreOf(s.knob).x, s.centre.x, 0.01f) << "back to rest";
}

TEST(UiTouch, StickReleasesWhenHiddenAndIgnoresOtherFingers)
{
    StickScreen s;
    s.down({60, 0}, 1);
    s.down({-60, 0}, 2); // a second finger inside the area does not take the stick
    s.move({-120, 0}, 2);
    EXPECT_NEAR(s.stick->value().x, 0.5f, 1e-4f);
    s.up({-120, 0}, 2);
    EXPECT_TRUE(s.stick->held());
    s.move({0, 120}, 1);
    EXPECT_NEAR(Input::getAxis("Vertical"), 1.0f, 1e-4f);
    s.area->setActive(false); // the HUD hides the stick mid-drag
    EXPECT_FALSE(s.stick->held());
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
    s.area->setActive(true);
    s.u.world.frames(2);
    EXPECT_EQ(Input::getAxis("Vertical"), 0.0f) << "nothing left over when shown again";
}

TEST(UiTouch, FloatingStickCentresOnThePress)
{
    StickScreen s;
    s.stick->floating = true;
    s.down({150, 100});
    EXPECT_EQ(s.stick->value(), Vec2{}) << "the base jumps under the finger";
    s.move({150 + 60, 100});
    EXPECT_NEAR(s.stick->value().x, 0.5f, 1e-4f);
    s.up({150 + 60, 100});
    s.u.ui->layout();
    EXPECT_NEAR(UiWorld::centreOf(&s.stick->base->gameObject()).x, s.centre.x, 0.01f) << "and returns";
}

// The same swipe (a quarter of the screen height in a quarter of a second) at three frame rates.
TEST(UiTouch, PadRateDoesNotDependOnFrameRate)
{
    for (double fps : {30.0, 60.0, 144.0}) {
        UiWorld u(1.0 / fps);
        GameObject* canvas = u.canvas();
        GameObject* padObj = u.rect(canvas, "Pad", {1, 0.5f}, {-480, 0}, {960, 1080});
        padObj->addComponent<Image>()->color = Color::clear();
        auto* pad = padObj->addComponent<TouchPad>();
        GameObject* fire = u.panel(canvas, "Fire", {700, -300}, {200, 200}); // a button in front of the pad
        u.world.frames(1);
        Vec2 start{1400, 300};
        u.ui->pointerDown(0, UiWorld::toWindow(start));
        double speed = 1080.0; // pixels per second: one screen height
        int frames = int(std::lround(0.25 * fps));
        float sum = 0;
        for (int i = 1; i <= frames; ++i) {
            Vec2 p = start + Vec2{0, float(speed * double(i) / fps)};
            u.ui->pointerMove(0, UiWorld::toWindow(p));
            u.world.frames(1);
            sum += pad->rate().y;
            EXPECT_NEAR(Input::getAxis("Vertical_Touch"), 1.0f / 0.75f, 1e-3f) << fps << " fps";
            EXPECT_NEAR(Input::getAxis("Horizontal_Touch"), 0.0f, 1e-6f);
        }
        EXPECT_NEAR(sum / float(frames), 1.0f / 0.75f, 1e-3f) << fps << " fps";
        u.world.frames(1);
        EXPECT_EQ(pad->rate().y, 0.0f) << "a held finger that does not move reads 0";
        u.ui->pointerUp(0, UiWorld::toWindow(start));
        EXPECT_EQ(Input::getAxis("Vertical_Touch"), 0.0f);
        EXPECT_FALSE(pad->held());
        // A press on the button in front does not reach the pad.
        u.ui->pointerDown(1, UiWorld::toWindow(UiWorld::centreOf(fire)));
        EXPECT_FALSE(pad->held());
        u.ui->pointerUp(1, UiWorld::toWindow(UiWorld::centreOf(fire)));
    }
}

// A swipe of the same fraction of the screen in the same time reads the same on a small and a large screen.
TEST(UiTouch, PadRateIsRelativeToTheScreenHeight)
{
    for (int h : {720, 1440}) {
        UiWorld u;
        Screen::setSize(h * 16 / 9, h);
        GameObject* canvas = u.canvas();
        GameObject* padObj = u.rect(canvas, "Pad", {0.5f, 0.5f}, {0, 0}, {1920, 1080});
        padObj->addComponent<Image>()->color = Color::clear();
        auto* pad = padObj->addComponent<TouchPad>();
        u.world.frames(1);
        Vec2 start{float(h), float(h) * 0.5f};
        u.ui->pointerDown(0, UiWorld::toWindow(start));
        u.ui->pointerMove(0, UiWorld::toWindow(start + Vec2{float(h) * 0.75f / 60.0f, 0}));
        u.world.frames(1);
        EXPECT_NEAR(pad->rate().x, 1.0f, 1e-3f) << h;
        u.ui->pointerUp(0, UiWorld::toWindow(start));
    }
}

// Two thumbs: the stick with one, the pad with the other.
TEST(UiTouch, StickAndPadTogether)
{
    StickScreen s;
    GameObject* padObj = s.u.rect(s.u.scene().findPath("/Canvas"), "Pad", {1, 0.5f}, {-480, 0}, {960, 1080});
    padObj->addComponent<Image>()->color = Color::clear();
    auto* pad = padObj->addComponent<TouchPad>();
    s.u.world.frames(1);
    s.down({0, 0}, 7);
    s.u.ui->pointerDown(8, UiWorld::toWindow({1500, 500}));
    s.move({-120, 0}, 7);
    s.u.ui->pointerMove(8, UiWorld::toWindow({1510, 500}));
    s.u.world.frames(1);
    EXPECT_NEAR(Input::getAxis("Horizontal"), -1.0f, 1e-4f);
    EXPECT_GT(pad->rate().x, 0.0f);
    s.up({-120, 0}, 7);
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(pad->held());
}
