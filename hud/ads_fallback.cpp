// Stand-in definitions of the ads facade for builds that do not have the front end's own yet. They are weak: the
// facade's real definitions replace them at link time wherever they exist. They follow the facade's rules (every
// third interstitial request shows placement 0; rewarded videos on placement 4) on the installed ad service.

#include "frontend/ads_utility.h"
#include "platform/core/log.h"
#include "platform/services/ads_service.h"
#include "platform/services/services.h"

#define MF_WEAK __attribute__((weak))

MF_WEAK void AdsUtility::showAd(int index)
{
    counter += 1;
    if (counter == 3) {
        counter = 0;
        index = 0;
    }
    mf::Services::ads().showInterstitial(index);
}

MF_WEAK void AdsUtility::showExitAd() { showAd(0); }
MF_WEAK void AdsUtility::showBanner() { mf::Services::ads().showBanner(0); }
MF_WEAK void AdsUtility::hideBanner() { mf::Services::ads().hideBanner(); }
MF_WEAK void AdsUtility::showBigBanner(BigBannerPosition) {}
MF_WEAK void AdsUtility::hideBigBanner() { mf::Services::ads().hideLargeBanner(); }

MF_WEAK void AdsUtility::showRewardedVideo()
{
    mf::AdsService& ads = mf::Services::ads();
    if (ads.isRewardedReady(4)) {
        ads.showRewarded(4);
    } else {
        mf::logInfo("AdsUtility: no rewarded video ready");
    }
    ads.preloadRewarded(4);
}
