/*
 * Drives the desktop ads through starting, preloading, showing and closing, and checks the
 * notifications they send. Most tests use AdsRig, where time is a number set by hand: at() moves
 * the clock and runs one update, while the listeners append to heard. The remaining tests go
 * through Services: one runs a World to show that overlays follow real time under a slowed game
 * clock, the other swaps fakes for the defaults and back.
 */
#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/services/desktop_ads.h"
#include "platform/services/services.h"
#include "service_test_util.h"
#include "support/fake_services.h"
#include "support/harness.h"

using namespace mf;
using svctest::LogCatcher;
using svctest::ManualClock;

namespace {

/// Desktop ads on a hand-driven clock, with every notification written down.
struct AdsRig {
    Object listener; // the notifications are class-wide; subscriptions end with the rig
    ManualClock clock;
    DesktopAds ads;
    std::vector<std::string> heard;

    // A notification becomes a word and its placement, so the order and number of calls can be
    // compared as one list.
    AdsRig()
    {
        ads.setRealClock(clock.fn());
        ads.initialized.addListener(&listener, [this] { heard.push_back("initialized"); });
        ads.rewardedCompleted.addListener(&listener,
                                          [this](int p) { heard.push_back("completed " + std::to_string(p)); });
        ads.rewardedClosedEarly.addListener(&listener,
                                            [this](int p) { heard.push_back("closedEarly " + std::to_string(p)); });
        ads.interstitialClosed.addListener(
            &listener, [this](int p) { heard.push_back("interstitialClosed " + std::to_string(p)); });
    }
    // The start is answered at the next update, so one is run here; the list is then cleared so
    // that tests compare only what follows.
    void start()
    {
        ads.initialize(true);
        ads.update();
        heard.clear();
    }
    // The clock moves first so that update sees the new time. Setting clock.now alone moves time
    // without an update, which the test of a late close relies on.
    void at(double t)
    {
        clock.now = t;
        ads.update();
    }
};

} // namespace

TEST(DesktopAds, NothingIsShownOrLoadedBeforeTheServicesStart)
{
    AdsRig rig;
    LogCatcher log;
    rig.ads.showInterstitial(5);
    rig.ads.showBanner(0);
    rig.ads.showLargeBanner(10, 20, 200, 300);
    rig.ads.preloadRewarded(4);
    rig.at(10);
    EXPECT_FALSE(rig.ads.isRewardedReady(4));
    EXPECT_FALSE(rig.ads.showRewarded(4));
    EXPECT_EQ(rig.ads.overlay(), DesktopAds::Overlay::None);
    EXPECT_FALSE(rig.ads.bannerShown());
    EXPECT_FALSE(rig.ads.largeBanner().has_value());
    EXPECT_FALSE(rig.ads.isInitialized());
    EXPECT_TRUE(rig.heard.empty());
    EXPECT_TRUE(log.has("before the ad services were started"));

    // The preload made before the start does not count afterwards either.
    rig.ads.initialize(false);
    rig.at(11);
    EXPECT_FALSE(rig.ads.isRewardedReady(4));
}

TEST(DesktopAds, StartIsAnsweredOnceAtTheNextUpdateAndKeepsTheFirstConsent)
{
    AdsRig rig;
    int callbacks = 0;
    rig.ads.initialize(false, [&] {
        ++callbacks;
        rig.ads.preloadRewarded(4); // what the consent dialog does on success
    });
    EXPECT_EQ(callbacks, 0) << "never answered inside initialize";
    EXPECT_FALSE(rig.ads.isInitialized());
    EXPECT_TRUE(rig.ads.isStarted());
    rig.at(0.1);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"initialized"}));
    EXPECT_TRUE(rig.ads.isInitialized());
    rig.at(0.2);
    EXPECT_EQ(callbacks, 1);
    // The preload began in the callback at 0.1, not when initialize was called, so its waiting
    // time runs from there.
    rig.at(0.1 + DesktopAds::kRewardedPreload);
    EXPECT_TRUE(rig.ads.isRewardedReady(4)) << "the preload made in the callback counts";

    // The game scene reloads and its consent object starts the services again, now with consent on.
    rig.ads.initialize(true, [&] { ++callbacks; });
    rig.at(2);
    // The second callback is answered too, while the changed consent is ignored: the false from
    // the first call stays.
    EXPECT_EQ(callbacks, 2);
    EXPECT_FALSE(rig.ads.consent()) << "consent given at the first start holds for the run";
}

TEST(DesktopAds, InterstitialCloseButtonAppearsAfterTwoRealSeconds)
{
    AdsRig rig;
    rig.start();
    rig.at(100);
    rig.ads.showInterstitial(3);
    ASSERT_EQ(rig.ads.overlay(), DesktopAds::Overlay::Interstitial);
    EXPECT_EQ(rig.ads.overlayPlacement(), 3);
    // Shown at 100, the ad can be closed from 102 on. At 101.99 it has been up for 1.99 seconds,
    // so pressing close is refused and changes nothing.
    for (double t : {100.0, 101.0, 101.99}) {
        rig.at(t);
        EXPECT_FALSE(rig.ads.closeAvailable()) << t;
        EXPECT_FALSE(rig.ads.pressClose()) << t;
        EXPECT_EQ(rig.ads.overlay(), DesktopAds::Overlay::Interstitial) << t;
    }
    rig.ads.showInterstitial(5); // refused while one is on screen
    EXPECT_EQ(rig.ads.overlayPlacement(), 3);
    rig.at(102);
    EXPECT_TRUE(rig.ads.closeAvailable());
    rig.at(500); // it never closes by itself
    EXPECT_EQ(rig.ads.overlay(), DesktopAds::Overlay::Interstitial);
    EXPECT_TRUE(rig.ads.pressClose());
    EXPECT_EQ(rig.ads.overlay(), DesktopAds::Overlay::None);
    EXPECT_FALSE(rig.ads.pressClose());
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"interstitialClosed 3"}));
}

TEST(DesktopAds, RewardedIsReadyAfterItsPreloadAndIsUsedUpByShowing)
{
    AdsRig rig;
    rig.start();
    rig.at(10);
    EXPECT_FALSE(rig.ads.isRewardedReady(4)) << "nothing preloaded";
    rig.ads.preloadRewarded(4);
    rig.at(11);
    rig.ads.preloadRewarded(4); // a second preload does not restart the first
    // The first preload began at 10 and takes 1.5 seconds, so it is ready at 11.5. Had the one at
    // 11 restarted it, the wait would last until 12.5.
    rig.at(11.49);
    EXPECT_FALSE(rig.ads.isRewardedReady(4));
    EXPECT_FALSE(rig.ads.showRewarded(4));
    rig.at(11.5);
    EXPECT_TRUE(rig.ads.isRewardedReady(4));
    EXPECT_FALSE(rig.ads.isRewardedReady(2)) << "ready per placement";
    ASSERT_TRUE(rig.ads.showRewarded(4));
    EXPECT_FALSE(rig.ads.isRewardedReady(4)) << "a video is watched once";
    rig.ads.preloadRewarded(4); // the facade preloads the next one at once
    // Preloaded again at 11.5, the next video is ready at 13, while the first one still plays
    // until 16.5. Being ready and having a free screen are separate conditions.
    rig.at(13.1);
    EXPECT_TRUE(rig.ads.isRewardedReady(4));
    EXPECT_FALSE(rig.ads.showRewarded(4)) << "one overlay at a time";
    EXPECT_TRUE(rig.ads.isRewardedReady(4)) << "a refused show keeps the video";
}

TEST(DesktopAds, RewardedRunsFiveSecondsAndNotifiesCompletionOnce)
{
    AdsRig rig;
    rig.start();
    rig.ads.preloadRewarded(4);
    rig.at(2);
    ASSERT_TRUE(rig.ads.showRewarded(4));
    struct Step {
        double t;
        int secondsLeft;
    };
    // The countdown rounds up: at 2.5 there are 4.5 seconds left, shown as 5, and at 5.2 there are
    // 1.8 left, shown as 2. It therefore does not show 0 while the video runs.
    for (Step s : {Step{2.0, 5}, Step{2.5, 5}, Step{3.0, 4}, Step{5.2, 2}, Step{6.99, 1}}) {
        rig.at(s.t);
        EXPECT_EQ(rig.ads.rewardedSecondsLeft(), s.secondsLeft) << s.t;
        EXPECT_EQ(rig.ads.overlay(), DesktopAds::Overlay::Rewarded) << s.t;
        EXPECT_TRUE(rig.ads.closeAvailable()) << "closable at any time";
    }
    EXPECT_TRUE(rig.heard.empty());
    rig.at(7);
    EXPECT_EQ(rig.ads.overlay(), DesktopAds::Overlay::None);
    // Updates after the end must not give the reward again.
    rig.at(8);
    rig.at(20);
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"completed 4"}));
}

TEST(DesktopAds, ClosingRewardedEarlyGivesNoReward)
{
    AdsRig rig;
    rig.start();
    rig.ads.preloadRewarded(4);
    rig.at(2);
    ASSERT_TRUE(rig.ads.showRewarded(4));
    rig.at(5);
    EXPECT_TRUE(rig.ads.pressClose());
    EXPECT_EQ(rig.ads.overlay(), DesktopAds::Overlay::None);
    // These times run past the natural end at 7, which must not turn the closed video into a
    // completed one.
    for (double t : {6.0, 7.0, 10.0}) rig.at(t);
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"closedEarly 4"}));
}

TEST(DesktopAds, CloseThatArrivesAfterTheEndStillRewards)
{
    AdsRig rig;
    rig.start();
    rig.ads.preloadRewarded(1);
    rig.at(2);
    ASSERT_TRUE(rig.ads.showRewarded(1));
    rig.clock.now = 7.5; // the countdown ran out, but no update saw it before the press
    // The video was shown at 2, so 5.5 seconds have passed. The press itself has to compare the
    // clock with the end and report completion, not an early close, and the update after it must
    // add no second notice.
    EXPECT_TRUE(rig.ads.pressClose());
    rig.at(8);
    EXPECT_EQ(rig.heard, (std::vector<std::string>{"completed 1"}));
}

TEST(DesktopAds, BannersKeepTheirPlacementAndGeometry)
{
    AdsRig rig;
    LogCatcher log;
    rig.start();
    rig.ads.showBanner(0);
    EXPECT_TRUE(rig.ads.bannerShown());
    EXPECT_EQ(rig.ads.bannerPlacement(), 0);
    rig.ads.hideBanner();
    EXPECT_FALSE(rig.ads.bannerShown());

    rig.ads.showLargeBanner(42, 120, 213, 240);
    ASSERT_TRUE(rig.ads.largeBanner().has_value());
    EXPECT_EQ(*rig.ads.largeBanner(), (BannerRect{42, 120, 213, 240}));
    rig.ads.showLargeBanner(0, 0, 0, 240); // no area: refused, the old one stays
    EXPECT_EQ(*rig.ads.largeBanner(), (BannerRect{42, 120, 213, 240}));
    EXPECT_TRUE(log.has("has no area"));
    rig.ads.hideLargeBanner();
    EXPECT_FALSE(rig.ads.largeBanner().has_value());
}

TEST(DesktopAds, OverlaysRunOnRealTimeWhileTheGameIsPaused)
{
    mftest::ScopedServices services;
    mftest::World w(1.0 / 60.0);
    w.engine().addSystem<ServicesSystem>();
    DesktopAds* ads = Services::desktopAds();
    ASSERT_NE(ads, nullptr);
    int completed = 0;
    Object listener;
    AdsService::rewardedCompleted.addListener(&listener, [&](int) { ++completed; });

    ads->initialize(true, [&] { ads->preloadRewarded(4); });
    w.frames(1);
    ASSERT_TRUE(ads->isInitialized());
    // Game time now runs at a hundred-thousandth of its normal rate. The 6.7 seconds up to the
    // check below add about 0.00007 to the first frame's 1/60, so it stays near 0.017, well under
    // 0.1.
    Time::setTimeScale(1e-5f); // the pause dialog
    w.runFor(1.6);
    ASSERT_TRUE(ads->isRewardedReady(4));
    ASSERT_TRUE(ads->showRewarded(4));
    // 4.9 seconds fall short of the five-second video and the next 0.2 go past its end. The same
    // pattern, 1.9 and then 0.2, brackets the two-second close delay further down.
    w.runFor(4.9);
    EXPECT_EQ(completed, 0);
    w.runFor(0.2);
    EXPECT_EQ(completed, 1);
    EXPECT_LT(Time::time(), 0.1) << "game time hardly moved";

    ads->showInterstitial(3);
    w.runFor(1.9);
    EXPECT_FALSE(ads->closeAvailable());
    w.runFor(0.2);
    EXPECT_TRUE(ads->closeAvailable());
}

TEST(Services, InstalledFakesReplaceTheDefaultsUntilRemoved)
{
    mftest::ScopedServices services;
    mftest::FakeAds fake;
    Services::setAds(&fake);
    EXPECT_EQ(&Services::ads(), &fake);
    // With a fake installed there are no desktop ads to return, so code that asks for them must
    // expect null.
    EXPECT_EQ(Services::desktopAds(), nullptr);
    Services::ads().showInterstitial(5);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"interstitial 5"}));
    // Null here means back to the default, not no service at all.
    Services::setAds(nullptr);
    EXPECT_NE(Services::desktopAds(), nullptr);

    mftest::FakeWallClock clock;
    clock.setUtc(2024, 3, 1, 12);
    Services::setClock(&clock);
    EXPECT_EQ(Services::clock().nowUtc(), clock.utc);
}
