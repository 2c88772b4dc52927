/*
 * Checks the ad facade through the calls that reach the recording ad service of FrontWorld. Each
 * test builds a fresh FrontWorld, which sets the static request counter back to 0, so the expected
 * sequences hold in whatever order the tests run. The rewarded video test follows the whole path:
 * the request, the end of the video, then the completion event seen by a recorder.
 */
#include <gtest/gtest.h>

#include "frontend/ads_utility.h"
#include "frontend_fixture.h"

using fetest::FrontWorld;

TEST(AdsUtility, EveryThirdInterstitialRequestShowsPlacementZero)
{
    FrontWorld f;
    for (int i = 0; i < 7; ++i) AdsUtility::showAd(5);
    // The third and sixth calls go out with placement 0 in place of 5. Seven requests leave the
    // counter at 1, as a count that starts again after each third request would.
    EXPECT_EQ(f.ads.calls,
              (std::vector<std::string>{"interstitial 5", "interstitial 5", "interstitial 0", "interstitial 5",
                                        "interstitial 5", "interstitial 0", "interstitial 5"}));
    EXPECT_EQ(AdsUtility::counter, 1);
}

TEST(AdsUtility, ExitAdAsksForTheExitDialogThenCountsAsARequest)
{
    FrontWorld f;
    AdsUtility::showAd(3);
    // Goes out with placement 0 although it is only the second request, and still moves the count
    // on.
    AdsUtility::showExitAd();
    EXPECT_TRUE(mf::Services::companion().isExitDialogShown());
    EXPECT_EQ(f.ads.calls, (std::vector<std::string>{"interstitial 3", "interstitial 0"}));
    AdsUtility::showAd(2); // the third request
    EXPECT_EQ(f.ads.calls.back(), "interstitial 0");
}

TEST(AdsUtility, LargeBannerGeometryIsInDensityIndependentUnits)
{
    FrontWorld f;
    // At 160 dpi a unit is one pixel: the width is 1920 / 3 = 640, the height 1080 / 2 = 540, the
    // top (1080 - 540) / 2 = 270 and the side margin 5% of 1920 = 96. On the right, x is 1920 -
    // 640 - 96 = 1184. A position outside the enum keeps the size but sits at 0, 0.
    struct Case {
        int w, h;
        float dpi;
        BigBannerPosition pos;
        mf::BannerRect expected;
    } cases[] = {
        {1920, 1080, 160, BigBannerPosition::Left, {96, 270, 640, 540}},
        {1920, 1080, 160, BigBannerPosition::Right, {1184, 270, 640, 540}},
        {1920, 1080, 320, BigBannerPosition::Left, {48, 135, 320, 270}},
        // A 19.5:9 phone at 420 dpi: 891 x 411 units, every step truncated.
        {2340, 1080, 420, BigBannerPosition::Left, {44, 103, 297, 205}},
        {2340, 1080, 420, BigBannerPosition::Right, {550, 103, 297, 205}},
        {1280, 720, 0, BigBannerPosition::Right, {790, 180, 426, 360}}, // unknown density counts as 160
        {1920, 1080, 160, static_cast<BigBannerPosition>(7), {0, 0, 640, 540}},
    };
    for (const Case& c : cases) {
        mf::Screen::setSize(c.w, c.h);
        mf::Screen::setDpi(c.dpi);
        mf::BannerRect r = AdsUtility::bigBannerRect(c.pos);
        EXPECT_EQ(r, c.expected) << c.w << "x" << c.h << " at " << c.dpi << " dpi, position " << int(c.pos) << ": got "
                                 << r.x << " " << r.y << " " << r.width << " " << r.height;
    }
    // Set again so that the rectangle sent to the service does not depend on which case ran last.
    mf::Screen::setSize(1920, 1080);
    mf::Screen::setDpi(160);
    AdsUtility::showBigBanner(BigBannerPosition::Left);
    AdsUtility::hideBigBanner();
    EXPECT_EQ(f.ads.calls, (std::vector<std::string>{"largeBanner 96 270 640 540", "hideLargeBanner"}));
}

TEST(AdsUtility, RewardedVideoShowsWhenReadyElseLoadsOneAndSaysTryLater)
{
    FrontWorld f;
    mftest::EventRecorder rec;
    rec.watch("RewardedVideoCompleted", AdsUtility::RewardedVideoCompleted);

    AdsUtility::showRewardedVideo();
    EXPECT_EQ(f.ads.calls, (std::vector<std::string>{"preloadRewarded 4"}));
    EXPECT_EQ(mf::Services::companion().currentToast(), "No Video is Availble, Please Try Later.");

    f.ads.calls.clear();
    f.ads.ready[4] = true;
    AdsUtility::showRewardedVideo();
    // Showing a video also requests the next one, so the preload follows within the same call.
    EXPECT_EQ(f.ads.calls, (std::vector<std::string>{"showRewarded 4", "preloadRewarded 4"}));
    EXPECT_TRUE(rec.order().empty()) << "nothing is due before the video ends";
    f.ads.finishRewarded();
    EXPECT_EQ(rec.count("RewardedVideoCompleted"), 1u);

    // A video closed early gives nothing.
    f.ads.ready[4] = true;
    AdsUtility::showRewardedVideo();
    f.ads.closeRewardedEarly();
    EXPECT_EQ(rec.count("RewardedVideoCompleted"), 1u);

    // However often the facade is used, one completion is one event.
    for (int i = 0; i < 3; ++i) AdsUtility::hookServices();
    f.ads.ready[4] = true;
    AdsUtility::showRewardedVideo();
    f.ads.finishRewarded();
    // The count goes from 1 to 2. If each extra hook had added a listener, one finished video
    // would have pushed it further.
    EXPECT_EQ(rec.count("RewardedVideoCompleted"), 2u);
}
