#include <gtest/gtest.h>

#include <cmath>

#include "ui_fixture.h"

using namespace mf;
using uitest::UiWorld;

namespace {

void expectBox(const UiBox& b, float x0, float y0, float x1, float y1, const std::string& what)
{
    EXPECT_NEAR(b.min.x, x0, 0.01f) << what;
    EXPECT_NEAR(b.min.y, y0, 0.01f) << what;
    EXPECT_NEAR(b.max.x, x1, 0.01f) << what;
    EXPECT_NEAR(b.max.y, y1, 0.01f) << what;
}

} // namespace

TEST(UiLayout, CanvasScaleBlendsWidthAndHeightRatios)
{
    Canvas c;
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {
        {1920, 1080, 0.0f, 1.0f},           {1920, 1080, 1.0f, 1.0f}, {1280, 720, 0.5f, 2.0f / 3.0f},
        {2340, 1080, 0.0f, 1.21875f},       {2340, 1080, 1.0f, 1.0f}, {2340, 1080, 0.5f, std::sqrt(1.21875f)},
        {960, 1080, 0.5f, std::sqrt(0.5f)},
    };
    for (auto& k : cases) {
        c.matchWidthOrHeight = k.match;
        EXPECT_NEAR(c.scaleFor(k.w, k.h), k.scale, 1e-4f) << k.w << "x" << k.h << " match " << k.match;
    }
    c.scaleMode = CanvasScaleMode::ConstantPixelSize;
    c.scaleFactor = 2;
    EXPECT_FLOAT_EQ(c.scaleFor(1280, 720), 2.0f);
}

// The same layout at the reference size and at a smaller 16:9 screen: everything scales by 2/3.
TEST(UiLayout, AnchorsPivotAndNestingAtTwoScreenSizes)
{
    for (float k : {1.0f, 2.0f / 3.0f}) {
        UiWorld u;
        Screen::setSize(int(1920 * k), int(1080 * k));
        GameObject* canvas = u.canvas();
        // Pinned to the bottom-left corner, pivot at its own bottom left.
        GameObject* corner = u.rect(canvas, "Corner", {0, 0}, {40, 30}, {200, 100}, {0, 0});
        // Pinned to the top right, pivot at its top right: offsets are inward with negative numbers.
        GameObject* topRight = u.rect(canvas, "TopRight", {1, 1}, {-20, -10}, {300, 80}, {1, 1});
        // Stretched over the whole width with 100 pixels margins, 50 high, centred vertically.
        GameObject* bar = u.rect(canvas, "Bar", {0, 0.5f}, {0, 0}, {-200, 50});
        bar->getComponent<UiRect>()->anchorMax = {1, 0.5f};
        // A child centred in the bar, 10 to the right.
        GameObject* knob = u.rect(bar, "Knob", {0.5f, 0.5f}, {10, 0}, {20, 20});
        // A child stretched over the corner's right half.
        GameObject* half = u.rect(corner, "Half", {0.5f, 0}, {0, 0}, {0, 0});
        half->getComponent<UiRect>()->anchorMax = {1, 1};
        u.ui->layout();

        std::string at = std::to_string(int(1920 * k)) + "x" + std::to_string(int(1080 * k));
        expectBox(corner->getComponent<UiRect>()->screenRect(), 40 * k, 30 * k, 240 * k, 130 * k, "corner " + at);
        expectBox(topRight->getComponent<UiRect>()->screenRect(), (1920 - 320) * k, (1080 - 90) * k, 1900 * k, 1070 * k,
                  "top right " + at);
        expectBox(bar->getComponent<UiRect>()->screenRect(), 100 * k, 515 * k, 1820 * k, 565 * k, "bar " + at);
        expectBox(knob->getComponent<UiRect>()->screenRect(), 960 * k, 530 * k, 980 * k, 550 * k, "knob " + at);
        expectBox(half->getComponent<UiRect>()->screenRect(), 140 * k, 30 * k, 240 * k, 130 * k, "half " + at);
        EXPECT_NEAR(knob->getComponent<UiRect>()->pixelScale().x, k, 1e-5f);
    }
}

// On a wide phone with match 0.5 the layout keeps its anchors: corner widgets stay in their corners.
TEST(UiLayout, WidePhoneKeepsCornersInPlace)
{
    UiWorld u;
    Screen::setSize(2340, 1080);
    GameObject* canvas = u.canvas();
    GameObject* stick = u.rect(canvas, "Stick", {0, 0}, {150, 150}, {240, 240});
    GameObject* fire = u.rect(canvas, "Fire", {1, 0}, {-150, 150}, {240, 240});
    u.ui->layout();
    float s = std::sqrt(2340.0f / 1920.0f);
    EXPECT_NEAR(UiWorld::centreOf(stick).x, 150 * s, 0.01f);
    EXPECT_NEAR(UiWorld::centreOf(fire).x, 2340 - 150 * s, 0.01f);
    EXPECT_NEAR(fire->getComponent<UiRect>()->screenRect().width(), 240 * s, 0.01f);
}

// The transform scale shrinks a rect and its children about the rect's pivot.
TEST(UiLayout, TransformScaleAboutPivotReachesChildren)
{
    UiWorld u;
    GameObject* canvas = u.canvas();
    GameObject* button = u.rect(canvas, "Button", {0, 0}, {100, 100}, {200, 100}, {0, 0});
    GameObject* label = u.rect(button, "Label", {1, 1}, {0, 0}, {40, 20}, {1, 1});
    button->transform().setLocalScale({0.5f, 0.5f, 1});
    u.ui->layout();
    expectBox(button->getComponent<UiRect>()->screenRect(), 100, 100, 200, 150, "button");
    // The label sat at the button's top-right corner (300, 200): it still does, at half size.
    expectBox(label->getComponent<UiRect>()->screenRect(), 180, 140, 200, 150, "label");
    EXPECT_NEAR(label->getComponent<UiRect>()->pixelScale().x, 0.5f, 1e-6f);
}

TEST(UiLayout, HiddenAndCanvaslessRectsAreNotPlaced)
{
    UiWorld u;
    GameObject* canvas = u.canvas();
    GameObject* shown = u.rect(canvas, "Shown", {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject* hidden = u.rect(canvas, "Hidden", {0.5f, 0.5f}, {0, 0}, {10, 10});
    GameObject* loose = u.rect(nullptr, "Loose", {0.5f, 0.5f}, {0, 0}, {10, 10});
    hidden->setActive(false);
    u.ui->layout();
    uint64_t pass = shown->getComponent<UiRect>()->layoutPass();
    EXPECT_GT(pass, 0u);
    EXPECT_NE(hidden->getComponent<UiRect>()->layoutPass(), pass);
    EXPECT_NE(loose->getComponent<UiRect>()->layoutPass(), pass);
}

TEST(UiLayout, ScreenDensityFallsBackTo160)
{
    Screen::reset();
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_FLOAT_EQ(Screen::dpi(), 160.0f);
    Screen::setDpi(420);
    EXPECT_FLOAT_EQ(Screen::dpi(), 420.0f);
    Screen::setSize(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    Screen::reset();
}
