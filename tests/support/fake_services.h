#pragma once
// Fakes of the platform services for tests: a recording ads service and a settable wall clock. Install them with
// ScopedServices, which puts the defaults back (fresh) when the test ends.

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/services/ads_service.h"
#include "platform/services/services.h"
#include "platform/services/wall_clock.h"

namespace mftest {

/// Records every call as one line ("interstitial 5", "largeBanner 42 120 213 240") and lets the test decide when
/// the start succeeds, which rewarded videos are ready and how a shown video ends.
class FakeAds : public mf::AdsService {
public:
    std::vector<std::string> calls;
    bool started = false, consent = false, initializedFlag = false;
    /// Placements with a rewarded video ready; preloadRewarded adds to it when readyOnPreload is set.
    std::map<int, bool> ready;
    bool readyOnPreload = false;
    /// The placement of the rewarded video on screen (-1: none).
    int showingRewarded = -1;

    void initialize(bool c, std::function<void()> onInitialized = {}) override
    {
        calls.push_back(std::string("initialize consent=") + (c ? "1" : "0"));
        if (!started) consent = c;
        started = true;
        if (onInitialized) pendingInit_.push_back(std::move(onInitialized));
    }
    bool isInitialized() const override { return initializedFlag; }
    void showInterstitial(int p) override { calls.push_back("interstitial " + std::to_string(p)); }
    void showBanner(int p) override { calls.push_back("banner " + std::to_string(p)); }
    void hideBanner() override { calls.push_back("hideBanner"); }
    void showLargeBanner(int x, int y, int w, int h) override
    {
        calls.push_back("largeBanner " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                        std::to_string(h));
    }
    void hideLargeBanner() override { calls.push_back("hideLargeBanner"); }
    void preloadRewarded(int p) override
    {
        calls.push_back("preloadRewarded " + std::to_string(p));
        if (readyOnPreload) ready[p] = true;
    }
    bool isRewardedReady(int p) const override
    {
        auto it = ready.find(p);
        return it != ready.end() && it->second;
    }
    bool showRewarded(int p) override
    {
        calls.push_back("showRewarded " + std::to_string(p));
        if (!isRewardedReady(p)) return false;
        ready[p] = false;
        showingRewarded = p;
        return true;
    }

    /// The start succeeds: runs the pending callbacks and raises `initialized`.
    void completeInitialization()
    {
        initializedFlag = true;
        auto cbs = std::move(pendingInit_);
        pendingInit_.clear();
        for (auto& cb : cbs) cb();
        initialized.raise();
    }
    /// The rewarded video on screen plays to its end.
    void finishRewarded()
    {
        int p = showingRewarded;
        showingRewarded = -1;
        if (p >= 0) rewardedCompleted.raise(p);
    }
    /// The rewarded video on screen is closed early.
    void closeRewardedEarly()
    {
        int p = showingRewarded;
        showingRewarded = -1;
        if (p >= 0) rewardedClosedEarly.raise(p);
    }
    /// Whether `line` was recorded.
    bool called(const std::string& line) const
    {
        for (auto& c : calls)
            if (c == line) return true;
        return false;
    }

private:
    std::vector<std::function<void()>> pendingInit_;
};

/// A wall clock that reads what the test set: UTC ticks and a fixed local offset.
class FakeWallClock : public mf::WallClock {
public:
    int64_t utc = mf::kUnixEpochTicks;
    int64_t offsetSeconds = 0;

    int64_t nowUtc() const override { return utc; }
    int64_t utcOffsetSeconds(int64_t) const override { return offsetSeconds; }

    /// Sets the UTC time to a calendar moment.
    void setUtc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0)
    {
        using namespace std::chrono;
        auto d = sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
        int64_t secs = int64_t(d.time_since_epoch().count()) * 86400 + hour * 3600 + minute * 60 + second;
        utc = mf::kUnixEpochTicks + secs * mf::kTicksPerSecond;
    }
    void advanceSeconds(double s) { utc += int64_t(s * double(mf::kTicksPerSecond)); }
};

/// Fresh default services for the test's duration, with optional fakes installed; all removed at the end.
class ScopedServices {
public:
    ScopedServices() { mf::Services::reset(); }
    ~ScopedServices() { mf::Services::reset(); }
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;
};

} // namespace mftest
