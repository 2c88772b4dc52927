/*
 * Builds the UI draw list for small scenes and measures the triangles in it, without rendering any
 * pixels. Most checks sum the whole list into one box, area and colour, so whatever is not being
 * tested must be hidden, transparent or empty at that moment. The screen is 1920 by 1080 with y
 * pointing up, which puts the middle of a centred rect at (960, 540). Other checks look at the
 * batches, the vertices or the logged warnings.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/scale_pulse.h"
#include "platform/ui/ui_font.h"
#include "ui_fixture.h"

using namespace mf;
using uitest::UiWorld;
using uitest::WarningLog;

namespace {

// The box starts inside out, so the first vertex replaces all four limits. An empty list leaves it
// that way, with an area of 0.
struct Shape {
    UiBox bounds{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    float area = 0;
    int triangles = 0;
    uint8_t rgba[4] = {0, 0, 0, 0};
};

// Everything the list draws, summed up (the list of one widget).
Shape measure(const UiDrawList& l)
{
    Shape s;
    for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
        const UiVertex& a = l.vertices[l.indices[i]];
        const UiVertex& b = l.vertices[l.indices[i + 1]];
        const UiVertex& c = l.vertices[l.indices[i + 2]];
        // Half the cross product of two edges is the triangle's area, and fabs makes the winding
        // irrelevant. Triangles that overlap count twice, so the sum equals the visible area only
        // for shapes that do not cover themselves.
        s.area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        ++s.triangles;
        for (const UiVertex* v : {&a, &b, &c}) {
            s.bounds.min.x = std::min(s.bounds.min.x, v->x), s.bounds.max.x = std::max(s.bounds.max.x, v->x);
            s.bounds.min.y = std::min(s.bounds.min.y, v->y), s.bounds.max.y = std::max(s.bounds.max.y, v->y);
        }
        // Each triangle overwrites the colour, so the result is that of the last one drawn.
        std::copy_n(&a.r, 4, s.rgba);
    }
    return s;
}

} // namespace

TEST(UiDraw, FillAmountClampsToTheUnitRange)
{
    Image img;
    // NaN is worth a row of its own because it fails every comparison, so a clamp made of
    // comparisons can let it through. It has to come out as 0.
    struct Case {
        float in, out;
    } cases[] = {{0.4f, 0.4f}, {-0.5f, 0}, {1.5f, 1}, {0, 0}, {1, 1}, {NAN, 0}, {INFINITY, 1}};
    for (auto& k : cases) {
        img.setFillAmount(k.in);
        EXPECT_FLOAT_EQ(img.fillAmount(), k.out) << k.in;
    }
}

// A 400×200 bar at (760..1160, 440..640) filled in each way.
TEST(UiDraw, FillShapes)
{
    UiWorld u;
    GameObject* canvas = u.canvas();
    GameObject* bar = u.panel(canvas, "Bar", {0, 0}, {400, 200});
    GameObject* square = u.panel(canvas, "Square", {0, 300}, {200, 200}); // 860..1060, 740..940
    Image* img = bar->getComponent<Image>();
    Image* sq = square->getComponent<Image>();
    sq->fillMethod = FillMethod::Radial360;
    // The square stays empty while the bar is measured, or it would add to the box and the area.
    sq->setFillAmount(0);
    // Origin 0 fills from the left or the bottom and origin 1 from the right or the top.
    // Horizontal from origin 1 at 0.25 covers the last 100 of 400, so 1060 to 1160; vertical from
    // origin 1 at 0.1 covers the top 20 of 200, so 620 to 640. With method None the amount of 0.3
    // is ignored.
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        UiBox bounds;
    } cases[] = {
        {FillMethod::None, 0, 0.3f, {{760, 440}, {1160, 640}}},
        {FillMethod::Horizontal, 0, 0.25f, {{760, 440}, {860, 640}}},
        {FillMethod::Horizontal, 1, 0.25f, {{1060, 440}, {1160, 640}}},
        {FillMethod::Vertical, 0, 0.5f, {{760, 440}, {1160, 540}}},
        {FillMethod::Vertical, 1, 0.1f, {{760, 620}, {1160, 640}}},
        {FillMethod::Horizontal, 0, 1.0f, {{760, 440}, {1160, 640}}},
    };
    for (auto& k : cases) {
        img->fillMethod = k.method;
        img->fillOrigin = k.origin;
        img->setFillAmount(k.amount);
        Shape s = measure(u.ui->buildDrawList());
        std::string what = "method " + std::to_string(int(k.method)) + " origin " + std::to_string(k.origin);
        EXPECT_NEAR(s.bounds.min.x, k.bounds.min.x, 0.01f) << what;
        EXPECT_NEAR(s.bounds.max.x, k.bounds.max.x, 0.01f) << what;
        EXPECT_NEAR(s.bounds.min.y, k.bounds.min.y, 0.01f) << what;
        EXPECT_NEAR(s.bounds.max.y, k.bounds.max.y, 0.01f) << what;
        EXPECT_NEAR(s.area, k.bounds.width() * k.bounds.height(), 0.5f) << what;
    }
    img->setFillAmount(0);
    EXPECT_TRUE(u.ui->buildDrawList().empty()) << "an empty bar draws nothing";

    // Radial: from the top, clockwise, an eighth of a turn covers an eighth of the square, on its top right.
    img->fillMethod = FillMethod::None;
    // The bar is now hidden through its alpha, because with method None an amount of 0 would no
    // longer empty it.
    img->color.a = 0;
    sq->fillOrigin = 2;
    // The square is 200 wide with its centre at (960, 840) and an area of 40000. An eighth of a
    // turn from the top reaches the corner (1060, 940): a triangle of 5000. A quarter has the same
    // box but twice the area, so box and area are both checked. At 0.875 only the triangle left of
    // the top is missing, and the box is already the full square.
    struct Radial {
        float amount;
        bool clockwise;
        float areaFraction;
        UiBox bounds;
    } radial[] = {
        {0.125f, true, 0.125f, {{960, 840}, {1060, 940}}}, {0.25f, true, 0.25f, {{960, 840}, {1060, 940}}},
        {0.25f, false, 0.25f, {{860, 840}, {960, 940}}},   {0.5f, true, 0.5f, {{960, 740}, {1060, 940}}},
        {0.875f, true, 0.875f, {{860, 740}, {1060, 940}}},
    };
    for (auto& k : radial) {
        sq->setFillAmount(k.amount);
        sq->fillClockwise = k.clockwise;
        Shape s = measure(u.ui->buildDrawList());
        std::string what = "radial " + std::to_string(k.amount) + (k.clockwise ? " cw" : " ccw");
        EXPECT_NEAR(s.area, 40000 * k.areaFraction, 1.0f) << what;
        EXPECT_NEAR(s.bounds.min.x, k.bounds.min.x, 0.01f) << what;
        EXPECT_NEAR(s.bounds.max.x, k.bounds.max.x, 0.01f) << what;
        EXPECT_NEAR(s.bounds.min.y, k.bounds.min.y, 0.01f) << what;
        EXPECT_NEAR(s.bounds.max.y, k.bounds.max.y, 0.01f) << what;
    }
}

TEST(UiDraw, ColoursAlphaAndControlTints)
{
    UiWorld u;
    GameObject* canvas = u.canvas();
    GameObject* fade = u.panel(canvas, "Fade", {0, 0}, {100, 100}, {1, 0, 0, 0.5f});
    Shape s = measure(u.ui->buildDrawList());
    EXPECT_EQ(s.rgba[0], 255);
    EXPECT_EQ(s.rgba[1], 0);
    // 0.5 of 255 is 127.5, which is rounded up to 128.
    EXPECT_EQ(s.rgba[3], 128);
    fade->getComponent<Image>()->setAlpha(0);
    EXPECT_TRUE(u.ui->buildDrawList().empty()) << "a faded-out layer draws nothing";
    // Hidden so that the colour measured from here on comes from the button.
    fade->setActive(false);

    Button* b = u.button(canvas, "Rocket", {0, 0}, {100, 100}, nullptr, "");
    b->gameObject().getComponent<Image>()->color = {0.5f, 1, 1, 1};
    s = measure(u.ui->buildDrawList());
    EXPECT_EQ(s.rgba[0], 128) << "normal: its own colour";
    b->interactable = false;
    // The tint multiplies the image's own colour: red is 0.5 × 0.6 × 255 = 76.5, rounded to 77,
    // and alpha is 0.5 × 255, rounded to 128.
    s = measure(u.ui->buildDrawList());
    // Dimmed: multiplied by the disabled colour (0.6, 0.6, 0.6, 0.5).
    EXPECT_EQ(s.rgba[0], 77);
    EXPECT_EQ(s.rgba[1], 153);
    EXPECT_EQ(s.rgba[3], 128);
    // Its label and key cap dim with it; pressed, only its own image darkens.
    GameObject* label = u.rect(&b->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {10, 10});
    label->addComponent<Image>()->color = {1, 1, 1, 1};
    // With the button's own image transparent, the label is the only thing drawn, so the colour
    // read next is the label's.
    b->gameObject().getComponent<Image>()->color.a = 0;
    s = measure(u.ui->buildDrawList());
    EXPECT_EQ(s.rgba[0], 153);
    EXPECT_EQ(s.rgba[3], 128);
    b->gameObject().getComponent<Image>()->color = {0.5f, 1, 1, 1};
    // The label is hidden again so that the pressed colour is read from the button's image.
    label->setActive(false);
    b->interactable = true;
    ASSERT_TRUE(u.ui->press(&b->gameObject()));
    s = measure(u.ui->buildDrawList());
    // 0.78 × 255 is 198.9, which is stored as 199.
    EXPECT_EQ(s.rgba[1], 199) << "pressed: 0.78";
    ASSERT_TRUE(u.ui->release(&b->gameObject()));
}

TEST(UiDraw, WholeScreensBatchIntoOneTextureRun)
{
    UiWorld u;
    GameObject* low = u.canvas("Low", 0);
    GameObject* high = u.canvas("High", 1);
    u.panel(low, "Panel", {0, 0}, {600, 400}, {0, 0, 0, 0.7f});
    GameObject* title = u.rect(low, "Title", {0.5f, 0.5f}, {0, 150}, {600, 100});
    auto* t = title->addComponent<Text>();
    t->text = "Level complete";
    t->bold = true;
    u.panel(high, "Badge", {0, 0}, {100, 100});
    const UiDrawList& one = u.ui->buildDrawList();
    // A plain panel, text and a panel on a second canvas all end up in one batch, so neither the
    // kind of widget nor the change of canvas may break a run.
    ASSERT_EQ(one.batches.size(), 1u) << "panels and glyphs share the atlas";
    EXPECT_EQ(one.batches[0].texture, &UiFonts::instance().atlas());
    EXPECT_EQ(one.batches[0].indexCount, one.indices.size());
    EXPECT_EQ(one.width, 1920);

    // A textured image between atlas draws splits the run; two in a row with the same texture share one.
    auto tex = std::make_shared<UiTexture>("coin", 2, 2, std::vector<uint8_t>(16, 255));
    GameObject* coin = u.panel(low, "Coin", {-100, 0}, {50, 50});
    coin->getComponent<Image>()->texture = tex;
    GameObject* coin2 = u.panel(low, "Coin2", {100, 0}, {50, 50});
    coin2->getComponent<Image>()->texture = tex;
    const UiDrawList& three = u.ui->buildDrawList();
    // The runs are the panel and title from the atlas, the two coins, and then the badge, which
    // comes last because its canvas is ordered above the other.
    ASSERT_EQ(three.batches.size(), 3u);
    EXPECT_EQ(three.batches[1].texture, tex.get());
    // Two images of two triangles each make 12 indices.
    EXPECT_EQ(three.batches[1].indexCount, 12u);
    // The batches must follow one another without a gap or overlap and together use up the whole
    // index list.
    uint32_t total = 0;
    for (auto& b : three.batches) {
        EXPECT_EQ(b.firstIndex, total);
        total += b.indexCount;
    }
    EXPECT_EQ(total, three.indices.size());
    for (uint32_t i : three.indices) EXPECT_LT(i, three.vertices.size());
}

TEST(UiDraw, PreserveAspectCentresTheTexture)
{
    UiWorld u;
    GameObject* canvas = u.canvas();
    GameObject* pic = u.panel(canvas, "Pic", {0, 0}, {400, 100});
    Image* img = pic->getComponent<Image>();
    // An 8 by 8 texture with four bytes per pixel needs 256 bytes.
    img->texture = std::make_shared<UiTexture>("square", 8, 8, std::vector<uint8_t>(256, 255));
    img->preserveAspect = true;
    Shape s = measure(u.ui->buildDrawList());
    // A square texture in a 400 by 100 rect is limited by the height: it is drawn 100 by 100
    // around x 960, so from 910 to 1010.
    EXPECT_NEAR(s.bounds.min.x, 910, 0.01f);
    EXPECT_NEAR(s.bounds.max.x, 1010, 0.01f);
    EXPECT_NEAR(s.area, 10000, 0.5f);
    // The texture's top row is drawn at the top of the rect.
    const UiDrawList& l = u.ui->drawList();
    // The texture's v grows downwards while the screen's y grows upwards, so vertices above the
    // middle have v 0 and those below have 1.
    for (const UiVertex& v : l.vertices) EXPECT_NEAR(v.v, v.y > 540 ? 0.0f : 1.0f, 1e-6f);
}

TEST(UiDraw, MaskClipsGeometry)
{
    UiWorld u;
    GameObject* canvas = u.canvas();
    GameObject* view = u.rect(canvas, "View", {0.5f, 0.5f}, {0, 0}, {100, 100});
    view->addComponent<UiMask>();
    // The view spans 910 to 1010 and the item 960 to 1060. What is left after clipping is 50 by
    // 100, an area of 5000.
    u.panel(view, "Item", {50, 0}, {100, 100}); // half outside on the right
    Shape s = measure(u.ui->buildDrawList());
    EXPECT_NEAR(s.bounds.max.x, 1010, 0.01f);
    EXPECT_NEAR(s.area, 5000, 0.5f);
}

TEST(UiDraw, TextWrapsAlignsAndScalesWithTheScreen)
{
    UiWorld u;
    ASSERT_TRUE(UiFonts::instance().available(false)) << "DejaVu Sans from fonts-dejavu-core";
    GameObject* canvas = u.canvas();
    GameObject* box = u.rect(canvas, "Box", {0.5f, 0.5f}, {0, 0}, {600, 400});
    auto* t = box->addComponent<Text>();
    t->fontSize = 40;
    t->text = "Go";
    t->alignment = TextAlignment::MiddleCenter;
    Shape one = measure(u.ui->buildDrawList());
    // Each glyph is one rectangle of two triangles.
    EXPECT_EQ(one.triangles, 4) << "two glyphs";
    // The box is that of the drawn letters, which need not be centred on their line, so the
    // vertical tolerance is wider than the horizontal one.
    EXPECT_NEAR(one.bounds.center().x, 960, 3.0f);
    EXPECT_NEAR(one.bounds.center().y, 540, 12.0f);
    EXPECT_GT(one.bounds.height(), 20);
    EXPECT_LT(one.bounds.height(), 45);

    t->text = "The timer drains while the mission runs and fails it when empty";
    Shape wrapped = measure(u.ui->buildDrawList());
    // The rect runs from 660 to 1260, and half a pixel is allowed on either side.
    EXPECT_LE(wrapped.bounds.max.x, 1260.5f) << "kept inside the rect";
    EXPECT_GE(wrapped.bounds.min.x, 659.5f);
    EXPECT_GT(wrapped.bounds.height(), 90) << "more than two lines";
    // Without wrapping the same text must stay on one line and run past the 600 wide rect, which
    // shows that the rect alone does not limit it.
    t->wrap = false;
    Shape overflow = measure(u.ui->buildDrawList());
    EXPECT_GT(overflow.bounds.width(), 600);
    EXPECT_LT(overflow.bounds.height(), 50);
    t->wrap = true;

    t->text = "Go";
    // Measured with the regular weight, because the bold and half-size checks below both compare
    // against this width.
    t->alignment = TextAlignment::UpperLeft;
    Shape left = measure(u.ui->buildDrawList());
    EXPECT_NEAR(left.bounds.min.x, 660, 4.0f);
    EXPECT_NEAR(left.bounds.max.y, 740, 12.0f);
    t->bold = true;
    Shape bold = measure(u.ui->buildDrawList());
    EXPECT_GT(bold.bounds.width(), left.bounds.width()) << "the bold weight is wider";

    // Half the screen: glyphs are rasterised at half the size.
    Screen::setSize(960, 540);
    // Back to the regular weight, so that the screen size is the only difference from the earlier
    // measurement.
    t->bold = false;
    Shape small = measure(u.ui->buildDrawList());
    EXPECT_NEAR(small.bounds.width(), left.bounds.width() * 0.5f, 2.0f);
    EXPECT_GT(t->preferredSize().x, 0);
}

TEST(UiDraw, MissingFontFallsBackWithOneWarning)
{
    UiWorld u;
    WarningLog log;
    UiFonts::instance().setFontFiles("/nonexistent/Regular.ttf", "/nonexistent/Bold.ttf");
    GameObject* canvas = u.canvas();
    GameObject* box = u.rect(canvas, "Box", {0.5f, 0.5f}, {0, 0}, {600, 400});
    auto* t = box->addComponent<Text>();
    t->text = "3/10";
    Shape s = measure(u.ui->buildDrawList());
    // A second text with a new character asks the missing font again; the warning must still be
    // logged just once.
    t->text = "4/10";
    u.ui->buildDrawList();
    // The fonts are shared by the whole process, so the default files are put back before the
    // checks for the sake of later tests.
    UiFonts::instance().useDefaultFontFiles();
    // Four characters drawn as one rectangle each would give 8 triangles, so more than 8 means
    // several bars per character.
    EXPECT_GT(s.triangles, 8) << "the fallback draws bars";
    EXPECT_EQ(log.count("/nonexistent/Regular.ttf"), 1) << ::testing::PrintToString(log.lines);
    EXPECT_EQ(log.count("/nonexistent/Bold.ttf"), 0) << "the bold weight was never asked for";
}

// The attention pulse runs on real time, so it keeps going while the pause dialog slows game time to a crawl.
TEST(UiDraw, ScalePulseSwingsOnRealTimeAndStops)
{
    UiWorld u(0.05);
    GameObject* canvas = u.canvas();
    GameObject* buy = u.panel(canvas, "Buy", {0, 0}, {200, 100});
    // The button has a scale of its own that is not 1, which shows that the pulse multiplies it
    // and later restores it, instead of writing absolute values.
    buy->transform().setLocalScale({0.8f, 0.8f, 0.8f});
    auto* p = buy->addComponent<ScalePulse>();
    p->minScale = 1.0f;
    p->maxScale = 1.2f;
    p->period = 1.0f;
    // Game time nearly stands still here, so a pulse that ran on it would hardly move during the
    // test.
    Time::setTimeScale(1e-5f);
    p->play();
    EXPECT_TRUE(p->isPlaying());
    float lo = 10, hi = 0;
    // The tenth frame falls on 0.5 seconds, the top of the swing, where the scale is 0.8 × 1.2 =
    // 0.96.
    for (int i = 0; i < 19; ++i) { // 0.05 s to 0.95 s into the first period
        u.world.frames(1);
        float s = buy->transform().localScale().x;
        lo = std::min(lo, s), hi = std::max(hi, s);
    }
    EXPECT_NEAR(hi, 0.8f * 1.2f, 1e-4f) << "halfway through the period it is at the top";
    // The frames never land on the exact bottom. The lowest one seen is 0.05 seconds from it,
    // where the cosine swing has risen by about 0.024 of its range, giving roughly 0.8039.
    EXPECT_NEAR(lo, 0.8f * 1.0f + 0.8f * 0.2f * (0.5f - 0.5f * std::cos(2 * kPi * 0.05f)), 1e-4f);
    u.ui->layout();
    // At its own scale of 0.8 the 200 wide panel measures 160, so anything above that comes from
    // the pulse.
    EXPECT_GT(buy->getComponent<UiRect>()->screenRect().width(), 160.0f) << "the layout follows the scale";
    buy->setActive(false);
    EXPECT_FLOAT_EQ(buy->transform().localScale().x, 0.8f) << "hidden: back to its own scale";
    buy->setActive(true);
    // A few frames are needed because the bottom of the swing equals the button's own scale, where
    // a running pulse could not be told from a stopped one.
    u.world.frames(3);
    EXPECT_NE(buy->transform().localScale().x, 0.8f) << "shown again: still pulsing";
    p->stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FLOAT_EQ(buy->transform().localScale().x, 0.8f);
    // Further frames prove that a stopped pulse leaves the scale alone and does not just reset it
    // once.
    u.world.frames(3);
    EXPECT_FLOAT_EQ(buy->transform().localScale().x, 0.8f);
    // The time scale is global, so it is put back for the tests that follow.
    Time::setTimeScale(1);
}
