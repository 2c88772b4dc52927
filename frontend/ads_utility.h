#pragma once
// The game's facade over the ad mediation and its native companion.

#include "platform/core/event.h"

enum class BigBannerPosition : int32_t { Left = 0, Right = 1 };

class AdsUtility {
public:
    /// Raised when a rewarded video was watched to the end.
    static inline mf::Event<> RewardedVideoCompleted;

    static void showAd(int index);
    static void showExitAd();
    static void showBanner();
    static void hideBanner();
    static void showBigBanner(BigBannerPosition position);
    static void hideBigBanner();
    static void showRewardedVideo();

    /// The interstitial request counter (every third request shows placement 0).
    static inline int counter = 0;
};
