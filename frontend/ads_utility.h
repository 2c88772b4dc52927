#pragma once
// The game's facade over the ad mediation and its native companion.

#include "platform/core/event.h"
#include "platform/services/ads_service.h"

enum class BigBannerPosition : int32_t { Left = 0, Right = 1 };

class AdsUtility {
public:
    /// Raised when a rewarded video was watched to the end.
    static inline mf::Event<> RewardedVideoCompleted;

    /// The placement rewarded videos use.
    static constexpr int kRewardedPlacement = 4;
    /// The message shown when no rewarded video is ready.
    static constexpr const char* kNoVideoToast = "No Video is Availble, Please Try Later.";

    /// Every third request shows placement 0, the others the placement asked for.
    static void showAd(int index);
    /// The companion's exit dialog, then an interstitial request for placement 0.
    static void showExitAd();
    static void showBanner();
    static void hideBanner();
    static void showBigBanner(BigBannerPosition position);
    static void hideBigBanner();
    /// Shows the loaded rewarded video (and loads the next), or loads one and tells the player to try later.
    static void showRewardedVideo();

    /// The large-banner rectangle for a position, in density-independent units from the screen's size and dpi.
    static mf::BannerRect bigBannerRect(BigBannerPosition position);
    /// Subscribes RewardedVideoCompleted to the ad services' completion notice (once per process; every call of
    /// the facade does it, so nothing else needs to).
    static void hookServices();

    /// The interstitial request counter (every third request shows placement 0).
    static inline int counter = 0;

private:
    static inline bool hooked_ = false;
};
