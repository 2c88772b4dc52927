#include "frontend/daily_reward_manager.h"

#include <algorithm>

#include "frontend/daily_reward_time.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/services/services.h"
#include "platform/services/store.h"
#include "state/game_constants.h"
#include "state/my_player_prefs.h"

namespace {

// A stored moment, or nothing (logged) when the key holds something that is not one.
std::optional<int64_t> storedMoment(const mf::WallClock& clock)
{
    if (!mf::Prefs::hasKey(DailyRewardManager::kSysStringKey)) return std::nullopt;
    std::string text = mf::Prefs::getString(DailyRewardManager::kSysStringKey);
    std::optional<int64_t> binary = dailytime::parseInt64(text);
    std::optional<int64_t> utc;
    if (binary) utc = dailytime::utcFromBinary(*binary, clock.utcOffsetSeconds());
    if (!utc) mf::logWarning("Daily reward: stored \"sysString\" \"", text, "\" is not a date-time; ignored");
    return utc;
}

std::optional<int64_t> storedSpan()
{
    if (!mf::Prefs::hasKey(DailyRewardManager::kDifferenceKey)) return std::nullopt;
    std::string text = mf::Prefs::getString(DailyRewardManager::kDifferenceKey);
    std::optional<int64_t> span = dailytime::parseSpan(text);
    if (!span) mf::logWarning("Daily reward: stored \"differnce\" \"", text, "\" is not a time span; ignored");
    return span;
}

// Time that runs backwards (a clock set back) counts as none rather than eating into the total.
int64_t forward(int64_t from, int64_t to) { return std::max<int64_t>(0, to - from); }

int64_t addSpan(int64_t a, int64_t b)
{
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

} // namespace

void DailyRewardManager::awake()
{
    if (!instance) instance = this;
    MeasureTime();
}

void DailyRewardManager::MeasureTime()
{
    if (mf::Prefs::getInt(MyPlayerPrefs::playingForTheFirstTime, 0) == 0)
        mf::Prefs::setInt(MyPlayerPrefs::playingForTheFirstTime, 1);

    const mf::WallClock& clock = mf::Services::clock();
    int64_t now = clock.nowUtc();
    int64_t old;
    if (!GameConstants::adjustTimer) {
        // First measurement of this app run: the total stored at the last save, plus the time since that save.
        GameConstants::adjustTimer = true;
        GameConstants::gameStartTime = dailytime::toBinaryLocal(now);
        old = storedMoment(clock).value_or(now);
        GameConstants::difference = addSpan(storedSpan().value_or(0), forward(old, now));
    } else {
        // A later load of the scene in the same run: only the time since the previous measurement is new.
        old = countedUntil;
        GameConstants::difference = addSpan(GameConstants::difference, forward(old, now));
    }
    countedUntil = now;
    currentDate = dailytime::toBinaryLocal(now);
    oldDate = dailytime::toBinaryLocal(old);

    mf::logInfo("Daily reward: ", (GameConstants::difference % dailytime::kTicksPerDay) / dailytime::kTicksPerHour,
                " hours");
    if (GameConstants::difference >= 24 * dailytime::kTicksPerHour) {
        mf::logInfo("Claim Reward");
        GameConstants::difference = 0;
        // Due until claimed: a measurement during a mission load keeps it for the next main menu.
        mf::Prefs::setInt(kAwardDueKey, 1);
    }
    // Storing at every measurement keeps the count right when the app is killed without a quit notice.
    store(now);
    if (awardDue()) RequestDailyAward();
}

void DailyRewardManager::SaveTime()
{
    if (!GameConstants::adjustTimer) return; // nothing measured in this run yet
    int64_t now = mf::Services::clock().nowUtc();
    GameConstants::difference = addSpan(GameConstants::difference, forward(countedUntil, now));
    countedUntil = now;
    mf::logInfo("Daily reward: ", dailytime::formatSpan(GameConstants::difference));
    store(now);
}

void DailyRewardManager::store(int64_t nowUtc)
{
    mf::Prefs::setString(kSysStringKey, std::to_string(dailytime::toBinaryLocal(nowUtc)));
    mf::Prefs::setString(kDifferenceKey, dailytime::formatSpan(GameConstants::difference));
}

void DailyRewardManager::onApplicationQuit() { SaveTime(); }

void DailyRewardManager::onApplicationPause(bool paused)
{
    if (paused) SaveTime();
}

mf::Routine DailyRewardManager::ShowDailyAward()
{
    co_await mf::wait(1.0);
    if (OnClaimReward.hasSubscribers()) OnClaimReward.raise();
}

void DailyRewardManager::RequestDailyAward()
{
    if (isRoutineRunning("ShowDailyAward")) return;
    startRoutine("ShowDailyAward", ShowDailyAward());
}

bool DailyRewardManager::awardDue() { return mf::Prefs::getInt(kAwardDueKey, 0) == 1; }

void DailyRewardManager::claimAward()
{
    mf::Prefs::setInt(MyPlayerPrefs::coins, mf::Prefs::getInt(MyPlayerPrefs::coins, 0) + kAwardCoins);
    mf::Prefs::setInt(kAwardDueKey, 0);
}

MF_REGISTER(DailyRewardManager)
{
    t.field("currentDate", &DailyRewardManager::currentDate);
    t.field("oldDate", &DailyRewardManager::oldDate);
    t.method("ShowDailyAward", &DailyRewardManager::ShowDailyAward);
    t.method("RequestDailyAward", &DailyRewardManager::RequestDailyAward);
    t.method("MeasureTime", &DailyRewardManager::MeasureTime);
    t.method("SaveTime", &DailyRewardManager::SaveTime);
}
