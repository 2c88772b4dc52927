#include "platform/services/desktop_ads.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mf {

namespace {
// Timers compare against sums of float frame steps; a hair of slack keeps "after 2 s" from landing a frame late.
constexpr double kSlack = 1e-6;
} // namespace

DesktopAds::DesktopAds() : now_([] { return Time::unscaledTime(); }) {}

void DesktopAds::initialize(bool consent, std::function<void()> onInitialized)
{
    if (!started_) {
        started_ = true;
        consent_ = consent;
        logInfo("ads: starting with consent ", consent ? "on" : "off");
    } else if (consent != consent_) {
        logInfo("ads: already started with consent ", consent_ ? "on" : "off", "; the new flag waits for the next run");
    }
    // Answered at the next update, like a real start that completes in the background, so a caller may subscribe
    // after starting and still hear about it.
    initPending_ = true;
    if (onInitialized) pendingInit_.push_back(std::move(onInitialized));
}

bool DesktopAds::usable(const char* what) const
{
    if (started_) return true;
    logWarning("ads: ", what, " requested before the ad services were started; ignored");
    return false;
}

void DesktopAds::showInterstitial(int placement)
{
    if (!usable("interstitial")) return;
    if (overlay_ != Overlay::None) {
        logInfo("ads: interstitial ", placement, " refused, an ad is already on screen");
        return;
    }
    overlay_ = Overlay::Interstitial;
    overlayPlacement_ = placement;
    overlayOpenedAt_ = now_();
    logInfo("ads: interstitial ", placement, " shown");
}

void DesktopAds::showBanner(int placement)
{
    if (!usable("banner")) return;
    bannerShown_ = true;
    bannerPlacement_ = placement;
}

void DesktopAds::hideBanner() { bannerShown_ = false; }

void DesktopAds::showLargeBanner(int x, int y, int width, int height)
{
    if (!usable("large banner")) return;
    if (width <= 0 || height <= 0) {
        logWarning("ads: large banner ", width, "x", height, " at ", x, ",", y, " has no area; not shown");
        return;
    }
    largeBanner_ = BannerRect{x, y, width, height};
}

void DesktopAds::hideLargeBanner() { largeBanner_.reset(); }

void DesktopAds::preloadRewarded(int placement)
{
    if (!usable("rewarded preload")) return;
    // A preload already under way (or done) keeps its time.
    rewardedReadyAt_.try_emplace(placement, now_() + kRewardedPreload);
}

bool DesktopAds::isRewardedReady(int placement) const
{
    if (!started_) return false;
    auto it = rewardedReadyAt_.find(placement);
    return it != rewardedReadyAt_.end() && now_() + kSlack >= it->second;
}

bool DesktopAds::showRewarded(int placement)
{
    if (!usable("rewarded video")) return false;
    if (!isRewardedReady(placement)) {
        logInfo("ads: no rewarded video ready for placement ", placement);
        return false;
    }
    if (overlay_ != Overlay::None) {
        logInfo("ads: rewarded video ", placement, " refused, an ad is already on screen");
        return false;
    }
    rewardedReadyAt_.erase(placement); // a video is watched once; the next one needs its own preload
    overlay_ = Overlay::Rewarded;
    overlayPlacement_ = placement;
    overlayOpenedAt_ = now_();
    logInfo("ads: rewarded video ", placement, " shown");
    return true;
}

double DesktopAds::overlaySeconds() const { return overlay_ == Overlay::None ? 0 : now_() - overlayOpenedAt_; }

bool DesktopAds::closeAvailable() const
{
    switch (overlay_) {
    case Overlay::Interstitial:
        return overlaySeconds() + kSlack >= kInterstitialCloseDelay;
    case Overlay::Rewarded:
        return true;
    case Overlay::None:
        return false;
    }
    return false;
}

int DesktopAds::rewardedSecondsLeft() const
{
    if (overlay_ != Overlay::Rewarded) return 0;
    double left = kRewardedLength - overlaySeconds();
    return left <= kSlack ? 0 : int(std::ceil(left - kSlack));
}

bool DesktopAds::pressClose()
{
    if (!closeAvailable()) return false;
    if (overlay_ == Overlay::Interstitial) {
        int placement = overlayPlacement_;
        overlay_ = Overlay::None;
        logInfo("ads: interstitial ", placement, " closed");
        interstitialClosed.raise(placement);
        return true;
    }
    // A close that arrives after the countdown ran out (before this frame's update saw it) still earns the reward.
    finishRewarded(overlaySeconds() + kSlack >= kRewardedLength);
    return true;
}

void DesktopAds::finishRewarded(bool completed)
{
    int placement = overlayPlacement_;
    overlay_ = Overlay::None;
    if (completed) {
        logInfo("ads: rewarded video ", placement, " watched to the end");
        rewardedCompleted.raise(placement);
    } else {
        logInfo("ads: rewarded video ", placement, " closed early; no reward");
        rewardedClosedEarly.raise(placement);
    }
}

void DesktopAds::update()
{
    if (initPending_) {
        // Handlers may start the services again or preload; work on a copy.
        auto callbacks = std::move(pendingInit_);
        pendingInit_.clear();
        initPending_ = false;
        initialized_ = true;
        for (auto& cb : callbacks) cb();
        initialized.raise();
    }
    if (overlay_ == Overlay::Rewarded && overlaySeconds() + kSlack >= kRewardedLength) finishRewarded(true);
}

} // namespace mf
