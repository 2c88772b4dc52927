#pragma once
// The ad services the game's ads facade sits on: interstitials by placement, a standard banner, a large banner at
// a given rectangle, and rewarded videos with a ready check and a completion notification. Nothing is shown before
// `initialize` ran (the consent dialog starts the services). Desktop: DesktopAds; tests: FakeAds
// (tests/support/fake_services.h).

#include <functional>

#include "platform/core/event.h"

namespace mf {

/// A large-banner rectangle in density-independent units (pixels / (dpi / 160)), origin at the screen's top left.
struct BannerRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const BannerRect&) const = default;
};

class AdsService {
public:
    virtual ~AdsService() = default;

    /// Starts the services with the player's consent flag. `onInitialized` runs once the start succeeded (never
    /// inside this call) and `initialized` is raised then. A later call (the consent object runs on every load of
    /// the game scene) is answered the same way; the consent flag of the first call holds for the whole run.
    virtual void initialize(bool consent, std::function<void()> onInitialized = {}) = 0;
    /// Whether the start has succeeded.
    virtual bool isInitialized() const = 0;

    /// Shows a full-screen interstitial for `placement`.
    virtual void showInterstitial(int placement) = 0;
    /// Shows the standard banner strip for `placement`.
    virtual void showBanner(int placement) = 0;
    virtual void hideBanner() = 0;
    /// Shows the large banner in the rectangle given in density-independent units.
    virtual void showLargeBanner(int x, int y, int width, int height) = 0;
    virtual void hideLargeBanner() = 0;

    /// Starts loading a rewarded video for `placement`.
    virtual void preloadRewarded(int placement) = 0;
    /// Whether a loaded rewarded video for `placement` can be shown now.
    virtual bool isRewardedReady(int placement) const = 0;
    /// Shows the loaded video for `placement` (using it up). False, with a log line, when none is ready.
    virtual bool showRewarded(int placement) = 0;

    /// Advances timers and delivers notifications (once per frame, on real time).
    virtual void update() {}

    // Notifications are class-wide, like the game's own events: whichever implementation is installed raises
    // them, so a subscriber does not depend on which one that is (tests install a fake).

    /// The start succeeded.
    static inline Event<> initialized;
    /// A rewarded video for the placement was watched to the end: give the reward.
    static inline Event<int> rewardedCompleted;
    /// A rewarded video for the placement was closed before its end: no reward.
    static inline Event<int> rewardedClosedEarly;
    /// An interstitial for the placement was closed.
    static inline Event<int> interstitialClosed;
};

} // namespace mf
