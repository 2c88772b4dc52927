#pragma once
// The daily reward's clock: a running total of the time since the last award became due, kept across app runs,
// and the moment 24 hours have gathered. Measures when its scene comes up and saves when the app quits or goes to
// the background. An award that falls due stays due (in the store) until it is claimed on the main menu.

#include <cstdint>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

class DailyRewardManager : public mf::Behaviour {
public:
    using ClaimReward = void();
    /// Raised one second after an award was found due, for whoever shows the award panel.
    static inline mf::Event<> OnClaimReward;
    static inline mf::Ref<DailyRewardManager> instance;

    /// Binary form of the moment of the last measurement.
    int64_t currentDate = 0;
    /// Binary form of the moment it was measured against.
    int64_t oldDate = 0;

    /// The stored keys (two of them spelled as they are stored).
    static constexpr const char* kSysStringKey = "sysString";
    static constexpr const char* kDifferenceKey = "differnce";
    /// 1 while an award is due and not yet claimed.
    static constexpr const char* kAwardDueKey = "DailyAwardDue";
    /// Coins one award is worth.
    static constexpr int kAwardCoins = 50;

    /// Waits one second, then raises OnClaimReward when it has subscribers.
    mf::Routine ShowDailyAward();
    /// Starts ShowDailyAward unless it is already running.
    void RequestDailyAward();
    /// The measurement the scene's coming up runs; also callable from scripts.
    void MeasureTime();
    /// Adds the time since the last measurement and stores both values.
    void SaveTime();

    /// Whether an award is due and unclaimed.
    static bool awardDue();
    /// Grants a due award's coins and clears it (the award panel's claim).
    static void claimAward();

    /// UTC moment up to which GameConstants::difference has been counted in this app run. Every span of time is
    /// added once: a reload of the scene only adds the time since the previous measurement.
    static inline int64_t countedUntil = 0;

protected:
    void awake() override;
    void onApplicationQuit() override;
    void onApplicationPause(bool paused) override;

private:
    void store(int64_t nowUtc);
};
