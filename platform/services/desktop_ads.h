#pragma once
// The ad services on desktop, made of the game's own overlays so every ad path can be seen and tested:
//   interstitial  a full-screen "house ad" whose close button appears after 2 s
//   banner        a placeholder strip at the bottom of the screen
//   large banner  a placeholder rectangle at the requested geometry
//   rewarded      a full-screen "video" counting down 5 s; at the end the reward is given and it closes; its close
//                 button ends it early without a reward
// A rewarded video is ready 1.5 s after its preload. One full-screen overlay at a time: a request while one is up
// is refused. Every timer runs on real time (Time::unscaledTime()), so overlays work while the game is paused.
// This class keeps only the state; overlay_layout.h turns it into rectangles and texts for drawing.

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/services/ads_service.h"

namespace mf {

class DesktopAds : public AdsService {
public:
    /// Real seconds before the interstitial's close button appears.
    static constexpr double kInterstitialCloseDelay = 2.0;
    /// Real seconds a rewarded video runs.
    static constexpr double kRewardedLength = 5.0;
    /// Real seconds a rewarded preload takes.
    static constexpr double kRewardedPreload = 1.5;

    enum class Overlay { None, Interstitial, Rewarded };

    DesktopAds();

    void initialize(bool consent, std::function<void()> onInitialized = {}) override;
    bool isInitialized() const override { return initialized_; }
    void showInterstitial(int placement) override;
    void showBanner(int placement) override;
    void hideBanner() override;
    void showLargeBanner(int x, int y, int width, int height) override;
    void hideLargeBanner() override;
    void preloadRewarded(int placement) override;
    bool isRewardedReady(int placement) const override;
    bool showRewarded(int placement) override;
    void update() override;

    /// Whether initialize has been called (the notification may still be on its way).
    bool isStarted() const { return started_; }
    /// The consent flag the services were started with.
    bool consent() const { return consent_; }

    /// The full-screen overlay on screen.
    Overlay overlay() const { return overlay_; }
    /// Its placement (-1 without an overlay).
    int overlayPlacement() const { return overlay_ == Overlay::None ? -1 : overlayPlacement_; }
    /// Real seconds since the overlay opened.
    double overlaySeconds() const;
    /// Whether the overlay's close button is on screen (and pressing it does something).
    bool closeAvailable() const;
    /// Whole seconds left on the rewarded countdown, rounded up (0 without a rewarded video).
    int rewardedSecondsLeft() const;
    /// The overlay's close button. False when there is no overlay or its button is not on screen yet.
    bool pressClose();

    bool bannerShown() const { return bannerShown_; }
    int bannerPlacement() const { return bannerPlacement_; }
    std::optional<BannerRect> largeBanner() const { return largeBanner_; }

    /// Where real time comes from (default: Time::unscaledTime()).
    void setRealClock(std::function<double()> clock) { now_ = std::move(clock); }

private:
    bool usable(const char* what) const;
    void finishRewarded(bool completed);

    std::function<double()> now_;
    std::vector<std::function<void()>> pendingInit_;
    std::map<int, double> rewardedReadyAt_; ///< placement → real time its preload is done
    std::optional<BannerRect> largeBanner_;
    Overlay overlay_ = Overlay::None;
    int overlayPlacement_ = 0;
    double overlayOpenedAt_ = 0;
    int bannerPlacement_ = 0;
    bool initPending_ = false;
    bool started_ = false, initialized_ = false, consent_ = false, bannerShown_ = false;
};

} // namespace mf
