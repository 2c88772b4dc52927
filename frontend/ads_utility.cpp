/*
 * Passes the game's ad requests on to the ad service and its companion, with all state held in
 * statics. Each show or hide call first runs hookServices, so the completion listener is in place
 * before a rewarded video can be shown from here. Interstitials go through showAd, whose counter
 * changes the placement at intervals.
 */
#include "frontend/ads_utility.h"

#include "platform/services/services.h"
#include "platform/ui/screen.h"

void AdsUtility::hookServices()
{
    if (hooked_) return;
    // Set once and not cleared here: a second listener would raise RewardedVideoCompleted twice
    // for one video.
    hooked_ = true;
    // A listener with no owner lives as long as the process, like the facade itself.
    mf::AdsService::rewardedCompleted.addListener(nullptr, [](int) { RewardedVideoCompleted.raise(); });
}

void AdsUtility::showAd(int index)
{
    hookServices();
    // Starting from 0, three calls with index 2 show placements 2, 2 and 0. Exit ads advance the
    // same counter, because showExitAd calls showAd.
    counter += 1;
    if (counter >= 3) {
        counter = 0;
        mf::Services::ads().showInterstitial(0);
    } else {
        mf::Services::ads().showInterstitial(index);
    }
}

void AdsUtility::showExitAd()
{
    hookServices();
    mf::Services::companion().showExitDialog();
    showAd(0);
}

void AdsUtility::showBanner()
{
    hookServices();
    mf::Services::ads().showBanner(0);
}

void AdsUtility::hideBanner()
{
    hookServices();
    mf::Services::ads().hideBanner();
}

mf::BannerRect AdsUtility::bigBannerRect(BigBannerPosition position)
{
    // The screen in density-independent units: pixels / (dpi / 160), truncated.
    float density = mf::Screen::dpi() / 160.0f;
    // A 1920 x 1080 screen at 320 dpi has density 2, so w is 960 and h is 540. The banner is 320 x
    // 270 with y at 135; x is 48 on the left and 592 on the right.
    int w = int(float(mf::Screen::width()) / density);
    int h = int(float(mf::Screen::height()) / density);
    mf::BannerRect r;
    r.width = w / 3;
    r.height = int(float(h) * 0.5f);
    switch (position) {
    case BigBannerPosition::Left:
        r.x = w / 20;
        r.y = h / 2 - r.height / 2;
        break;
    case BigBannerPosition::Right:
        r.x = w - w / 20 - r.width;
        r.y = h / 2 - r.height / 2;
        break;
    default:
        r.x = r.y = 0;
        break;
    }
    return r;
}

void AdsUtility::showBigBanner(BigBannerPosition position)
{
    hookServices();
    mf::BannerRect r = bigBannerRect(position);
    mf::Services::ads().showLargeBanner(r.x, r.y, r.width, r.height);
}

void AdsUtility::hideBigBanner()
{
    hookServices();
    mf::Services::ads().hideLargeBanner();
}

void AdsUtility::showRewardedVideo()
{
    hookServices();
    mf::AdsService& ads = mf::Services::ads();
    if (ads.isRewardedReady(kRewardedPlacement)) {
        ads.showRewarded(kRewardedPlacement);
        ads.preloadRewarded(kRewardedPlacement);
    } else {
        ads.preloadRewarded(kRewardedPlacement);
        mf::Services::companion().showToast(kNoVideoToast);
    }
}
