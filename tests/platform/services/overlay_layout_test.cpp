/*
 * Drives the ad and companion services with a hand-moved clock and checks the overlay elements
 * laid out from their state. A test changes a service or the clock, asks for a new layout and
 * looks elements up by id. Button actions are run against the same services, so both the drawing
 * and its effect are covered. Several tests repeat this on landscape, portrait and very small
 * screens.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/services/desktop_ads.h"
#include "platform/services/native_companion.h"
#include "platform/services/overlay_layout.h"
#include "service_test_util.h"
#include "support/harness.h"

using namespace mf;

namespace {

struct Screen {
    float w, h;
};

// An element without any width or height fails too, so passing also means there is something to
// see. The small slack on the far edges absorbs float rounding in the sums; the near edges get
// none.
bool inside(const OverlayElement& e, Screen s)
{
    return e.x >= 0 && e.y >= 0 && e.width > 0 && e.height > 0 && e.x + e.width <= s.w + 1e-3f &&
           e.y + e.height <= s.h + 1e-3f;
}

// The comparisons are strict, so boxes that share just an edge do not overlap: with a at 0 to 10
// and b at 10 to 20, the test 10 < 10 fails.
bool overlaps(const OverlayElement& a, const OverlayElement& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The services get a function that holds the clock's address. The clock is therefore declared
// first, so that it is destroyed last, and a rig must not be copied, as the copy's services would
// go on reading the first rig's clock.
struct LayoutRig {
    svctest::ManualClock clock;
    DesktopAds ads;
    NativeCompanion companion;
    LayoutRig()
    {
        ads.setRealClock(clock.fn());
        companion.setRealClock(clock.fn());
        ads.initialize(true);
        ads.update();
    }
    std::vector<OverlayElement> layout(Screen s) { return layoutOverlays(&ads, &companion, s.w, s.h); }
};

const Screen kScreens[] = {{640, 360}, {360, 640}, {1280, 720}, {300, 200}};

} // namespace

TEST(OverlayLayout, NothingOnScreenWithoutRequests)
{
    LayoutRig rig;
    EXPECT_TRUE(rig.layout({640, 360}).empty());
    // Null services are allowed and count as having nothing to show.
    EXPECT_TRUE(layoutOverlays(nullptr, nullptr, 640, 360).empty());
}

TEST(OverlayLayout, InterstitialCloseButtonIsLaidOutOnlyOnceAvailable)
{
    for (Screen s : kScreens) {
        LayoutRig rig;
        rig.ads.showInterstitial(3);
        auto before = rig.layout(s);
        ASSERT_NE(findOverlayElement(before, "ads.interstitial.backdrop"), nullptr);
        EXPECT_EQ(findOverlayElement(before, "ads.interstitial.close"), nullptr);
        // Until the close button exists, no element carries an action, so a press cannot end the
        // ad early.
        for (auto& e : before) EXPECT_EQ(e.action, OverlayAction::None) << e.id;

        // No update is called here: moving the clock is enough for the next layout to contain the
        // button.
        rig.clock.now = 2;
        auto after = rig.layout(s);
        const OverlayElement* close = findOverlayElement(after, "ads.interstitial.close");
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(inside(*close, s)) << s.w << "x" << s.h;
        EXPECT_EQ(close->action, OverlayAction::CloseAd);
        EXPECT_TRUE(runOverlayAction(close->action, &rig.ads, &rig.companion));
        // Closing removes the backdrop as well as the button, which leaves nothing of the ad on
        // the screen.
        EXPECT_TRUE(rig.layout(s).empty());
    }
}

TEST(OverlayLayout, RewardedShowsItsCountdownAndProgress)
{
    LayoutRig rig;
    rig.ads.preloadRewarded(4);
    // The preload was requested at time 0 and the ad can be shown by time 2. The countdown starts
    // at the show, not at the preload.
    rig.clock.now = 2;
    ASSERT_TRUE(rig.ads.showRewarded(4));
    Screen s{640, 360};
    auto start = rig.layout(s);
    EXPECT_EQ(findOverlayElement(start, "ads.rewarded.countdown")->text, "Reward in 5");
    EXPECT_FLOAT_EQ(findOverlayElement(start, "ads.rewarded.progress")->width, 0);
    // Unlike the interstitial, the rewarded ad has its close button from the first moment.
    ASSERT_NE(findOverlayElement(start, "ads.rewarded.close"), nullptr);
    // This is 2.5 seconds into a countdown of 5: the bar has covered half its track, and the 2.5
    // seconds left are rounded up to 3 in the text.
    rig.clock.now = 4.5;
    auto mid = rig.layout(s);
    EXPECT_EQ(findOverlayElement(mid, "ads.rewarded.countdown")->text, "Reward in 3");
    EXPECT_NEAR(findOverlayElement(mid, "ads.rewarded.progress")->width,
                findOverlayElement(mid, "ads.rewarded.track")->width * 0.5f, 1e-3f);
    EXPECT_TRUE(inside(*findOverlayElement(mid, "ads.rewarded.close"), s));
}

TEST(OverlayLayout, BannersUseTheRequestedGeometry)
{
    LayoutRig rig;
    rig.ads.showBanner(0);
    rig.ads.showLargeBanner(32, 90, 213, 180);
    Screen s{640, 360};
    auto els = rig.layout(s);
    const OverlayElement* big = findOverlayElement(els, "ads.largeBanner");
    ASSERT_NE(big, nullptr);
    // The large banner's numbers come back unchanged on this screen, in the order x, y, width,
    // height.
    EXPECT_EQ(big->x, 32);
    EXPECT_EQ(big->y, 90);
    EXPECT_EQ(big->width, 213);
    EXPECT_EQ(big->height, 180);
    const OverlayElement* strip = findOverlayElement(els, "ads.banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(inside(*strip, s));
    EXPECT_FLOAT_EQ(strip->y + strip->height, s.h) << "the strip sits on the bottom edge";
}

TEST(OverlayLayout, ExitDialogButtonsSitInTheirPanelAndCarryTheChoice)
{
    for (Screen s : kScreens) {
        // The world supplies the engine whose quit flag is checked below. A new one for each
        // screen keeps the flag raised in one round from reaching the next.
        mftest::World w;
        LayoutRig rig;
        rig.companion.showExitDialog();
        auto els = rig.layout(s);
        const OverlayElement* panel = findOverlayElement(els, "companion.exit.panel");
        const OverlayElement* quit = findOverlayElement(els, "companion.exit.quit");
        const OverlayElement* stay = findOverlayElement(els, "companion.exit.stay");
        ASSERT_TRUE(panel && quit && stay);
        for (auto* e : {panel, quit, stay}) EXPECT_TRUE(inside(*e, s)) << e->id << " on " << s.w << "x" << s.h;
        EXPECT_FALSE(overlaps(*quit, *stay));
        EXPECT_EQ(quit->action, OverlayAction::Quit);
        EXPECT_EQ(stay->action, OverlayAction::Stay);

        // Staying closes the dialog, so the Quit that follows finds nothing to answer, returns
        // false and must leave the engine running. The dialog has to be shown again before Quit
        // counts.
        EXPECT_TRUE(runOverlayAction(OverlayAction::Stay, &rig.ads, &rig.companion));
        EXPECT_FALSE(w.engine().quitRequested());
        EXPECT_FALSE(runOverlayAction(OverlayAction::Quit, &rig.ads, &rig.companion)) << "dialog already closed";
        rig.companion.showExitDialog();
        EXPECT_TRUE(runOverlayAction(OverlayAction::Quit, &rig.ads, &rig.companion));
        EXPECT_TRUE(w.engine().quitRequested());
    }
}

TEST(OverlayLayout, ToastStaysOnScreenForLongTexts)
{
    for (Screen s : kScreens) {
        LayoutRig rig;
        // The text has no spaces, so breaking between words cannot make it fit the narrow screens.
        rig.companion.showToast(std::string(300, 'x'));
        auto els = rig.layout(s);
        const OverlayElement* toast = findOverlayElement(els, "companion.toast");
        ASSERT_NE(toast, nullptr);
        EXPECT_TRUE(inside(*toast, s)) << s.w << "x" << s.h;
        rig.clock.now = 2;
        EXPECT_EQ(findOverlayElement(rig.layout(s), "companion.toast"), nullptr);
    }
}

TEST(OverlayLayout, EveryLaidOutIdIsKnownAndInDrawingOrder)
{
    LayoutRig rig;
    rig.ads.showBanner(0);
    rig.ads.showLargeBanner(1, 1, 100, 100);
    rig.companion.showExitDialog();
    rig.companion.showToast("hello");
    // The position of an id in the known list is its drawing order. Positions must rise strictly,
    // which also catches an id laid out twice; starting from -1 lets position 0 pass. A failed
    // ASSERT leaves just this lambda, not the test.
    auto check = [&](const std::vector<OverlayElement>& els) {
        const auto& ids = overlayElementIds();
        long last = -1;
        for (auto& e : els) {
            auto it = std::find(ids.begin(), ids.end(), e.id);
            ASSERT_NE(it, ids.end()) << e.id;
            EXPECT_GT(it - ids.begin(), last) << e.id << " is drawn out of order";
            last = it - ids.begin();
        }
    };
    rig.ads.showInterstitial(3);
    rig.clock.now = 3;
    check(rig.layout({640, 360}));
    // The interstitial is closed before the rewarded ad is shown, so two passes are needed to see
    // the elements of both.
    rig.ads.pressClose();
    rig.ads.preloadRewarded(4);
    rig.clock.now = 5;
    ASSERT_TRUE(rig.ads.showRewarded(4));
    // The first toast dates from time 0, so a new one is shown for this pass at time 5.
    rig.companion.showToast("again");
    check(rig.layout({640, 360}));
}

TEST(OverlayLayout, PressesGoToTheFrontMostButtonAndNotThroughTheExitDialog)
{
    LayoutRig rig;
    rig.ads.showInterstitial(0); // the exit ad: dialog and interstitial together
    rig.clock.now = 2.5;
    Screen s{640, 360};
    auto alone = rig.layout(s);
    const OverlayElement* close = findOverlayElement(alone, "ads.interstitial.close");
    ASSERT_NE(close, nullptr);
    float cx = close->x + close->width / 2, cy = close->y + close->height / 2;
    // The button is returned as a pointer into the list that was passed in, so comparing addresses
    // works, and the list must outlive the pointer.
    EXPECT_EQ(overlayButtonAt(alone, cx, cy), findOverlayElement(alone, "ads.interstitial.close"));
    // The bottom left corner has only the backdrop under it, which is not a button.
    EXPECT_EQ(overlayButtonAt(alone, 5, s.h - 5), nullptr);
    EXPECT_TRUE(overlayIsModal(alone));

    rig.companion.showExitDialog();
    auto both = rig.layout(s);
    // The point is still the centre of the ad's close button, taken from the layout made before
    // the dialog opened.
    EXPECT_EQ(overlayButtonAt(both, cx, cy), nullptr) << "the dialog's shade covers the ad";
    const OverlayElement* stay = findOverlayElement(both, "companion.exit.stay");
    EXPECT_EQ(overlayButtonAt(both, stay->x + 1, stay->y + 1), stay);

    // A separate rig, so neither the ad nor the dialog above can make this layout modal.
    LayoutRig quiet;
    quiet.ads.showBanner(0);
    quiet.companion.showToast("hi");
    EXPECT_FALSE(overlayIsModal(quiet.layout(s)));
}
