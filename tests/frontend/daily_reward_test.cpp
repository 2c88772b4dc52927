#include <gtest/gtest.h>

#include "frontend/daily_award_handler.h"
#include "frontend/daily_reward_manager.h"
#include "frontend/daily_reward_time.h"
#include "frontend_fixture.h"
#include "state/my_player_prefs.h"

using dailytime::kTicksPerHour;
using dailytime::kTicksPerSecond;
using fetest::FrontWorld;
using mf::Prefs;

namespace {

constexpr int64_t kMinute = 60 * kTicksPerSecond;

// One load of the game scene: a new manager measures as it comes up.
DailyRewardManager* load(FrontWorld& f)
{
    mf::GameObject* o = f.object("DailyRewardManager");
    return o->addComponent<DailyRewardManager>();
}

void storeLastSave(const FrontWorld& f, int64_t agoTicks, const std::string& total)
{
    Prefs::setString("sysString", std::to_string(dailytime::toBinaryLocal(f.clock.utc - agoTicks)));
    Prefs::setString("differnce", total);
}

int64_t storedTotal() { return dailytime::parseSpan(Prefs::getString("differnce")).value_or(-1); }

} // namespace

TEST(DailyReward, FirstRunCountsNothingAndStoresBothValues)
{
    FrontWorld f;
    load(f);
    EXPECT_EQ(GameConstants::difference, 0);
    EXPECT_TRUE(GameConstants::adjustTimer);
    EXPECT_EQ(GameConstants::gameStartTime, dailytime::toBinaryLocal(f.clock.utc));
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::playingForTheFirstTime), 1);
    EXPECT_FALSE(DailyRewardManager::awardDue());
    EXPECT_EQ(Prefs::getString("differnce"), "00:00:00");
    EXPECT_EQ(dailytime::parseInt64(Prefs::getString("sysString")), dailytime::toBinaryLocal(f.clock.utc));
    EXPECT_EQ(f.log.count("Claim Reward"), 0);
}

TEST(DailyReward, TheAwardFallsDueAtTwentyFourHoursCountedWhole)
{
    struct Case {
        const char* stored;
        int64_t closedFor;
        bool due;
    } cases[] = {
        {"23:00:00", 2 * kTicksPerHour, true},
        {"23:00:00", 59 * kMinute, false},
        {"1.02:00:00", 0, true}, // its hours component is only 2
        {"23:59:59.9999999", 1, true},
        {"-1.00:00:00", 30 * kTicksPerHour, false},
    };
    for (const Case& c : cases) {
        FrontWorld f;
        storeLastSave(f, c.closedFor, c.stored);
        load(f);
        EXPECT_EQ(DailyRewardManager::awardDue(), c.due) << c.stored;
        EXPECT_EQ(f.log.count("Claim Reward"), c.due ? 1 : 0) << c.stored;
        if (c.due) {
            EXPECT_EQ(GameConstants::difference, 0) << "the total starts again at once";
        } else {
            EXPECT_EQ(GameConstants::difference, *dailytime::parseSpan(c.stored) + c.closedFor) << c.stored;
        }
    }
}

TEST(DailyReward, EverySpanIsCountedOnceAcrossReloadsAndRuns)
{
    FrontWorld f;
    storeLastSave(f, 1 * kTicksPerHour, "02:00:00"); // closed for an hour, two hours gathered before
    load(f);
    int64_t start = GameConstants::gameStartTime;
    EXPECT_EQ(GameConstants::difference, 3 * kTicksPerHour);

    // Three reloads of the game scene an hour apart, then the app quits an hour later: four hours of play.
    DailyRewardManager* last = nullptr;
    for (int i = 0; i < 3; ++i) {
        f.clock.advanceSeconds(3600);
        last = load(f);
    }
    EXPECT_EQ(GameConstants::difference, 6 * kTicksPerHour);
    EXPECT_EQ(GameConstants::gameStartTime, start) << "taken once per run";
    f.clock.advanceSeconds(3600);
    mf::BehaviourHooks::applicationQuit(*last);
    EXPECT_EQ(storedTotal(), 7 * kTicksPerHour);
    mf::BehaviourHooks::applicationQuit(*last); // a second notice adds nothing
    EXPECT_EQ(storedTotal(), 7 * kTicksPerHour);

    // The next run, two hours later: the closed time is added once more.
    GameConstants::reset();
    f.clock.advanceSeconds(7200);
    load(f);
    EXPECT_EQ(GameConstants::difference, 9 * kTicksPerHour);
}

TEST(DailyReward, AKilledAppLosesNoTimeAndGoingToTheBackgroundSaves)
{
    FrontWorld f;
    storeLastSave(f, 0, "10:00:00");
    load(f);
    f.clock.advanceSeconds(1800);
    f.world.engine().applicationPause(true);
    EXPECT_EQ(storedTotal(), 10 * kTicksPerHour + 30 * kMinute);

    // Killed an hour later with no notice; the next launch counts from the last save.
    f.clock.advanceSeconds(3600);
    GameConstants::reset();
    f.clock.advanceSeconds(3600);
    load(f);
    EXPECT_EQ(GameConstants::difference, 12 * kTicksPerHour + 30 * kMinute);
}

TEST(DailyReward, StoredValuesThatDoNotParseAreLoggedAndTreatedAsAbsent)
{
    FrontWorld f;
    Prefs::setString("sysString", "yesterday");
    Prefs::setString("differnce", "25 hours");
    load(f);
    EXPECT_EQ(GameConstants::difference, 0);
    EXPECT_FALSE(DailyRewardManager::awardDue());
    EXPECT_EQ(f.log.count("\"sysString\" \"yesterday\" is not a date-time"), 1);
    EXPECT_EQ(f.log.count("\"differnce\" \"25 hours\" is not a time span"), 1);
    EXPECT_EQ(Prefs::getString("differnce"), "00:00:00") << "replaced by a good value";
}

TEST(DailyReward, DatesOfOtherWritersCount)
{
    // Another program wrote the last save as a UTC date and as a plain wall-clock date.
    constexpr int64_t kUtcKind = int64_t(0x4000'0000'0000'0000ull);
    for (bool utcKind : {true, false}) {
        FrontWorld f;
        f.clock.offsetSeconds = 3 * 3600;
        int64_t lastSave = f.clock.utc - 5 * kTicksPerHour;
        int64_t binary = utcKind ? (lastSave | kUtcKind) : lastSave + f.clock.offsetSeconds * kTicksPerSecond;
        Prefs::setString("sysString", std::to_string(binary));
        Prefs::setString("differnce", "1:00:00");
        load(f);
        EXPECT_EQ(GameConstants::difference, 6 * kTicksPerHour) << (utcKind ? "utc" : "unspecified");
    }
}

TEST(DailyReward, AClockSetBackTakesNothingAway)
{
    FrontWorld f;
    storeLastSave(f, -5 * kTicksPerHour, "04:00:00"); // the last save lies in the future
    load(f);
    EXPECT_EQ(GameConstants::difference, 4 * kTicksPerHour);
}

TEST(DailyReward, ADueAwardIsOfferedOverTheMenuASecondLaterAndClaimedOnce)
{
    FrontWorld f;
    mftest::EventRecorder rec;
    storeLastSave(f, 25 * kTicksPerHour, "00:00:00");
    Prefs::setInt(MyPlayerPrefs::coins, 7);
    load(f);
    f.world.runFor(0.9);
    EXPECT_FALSE(rec.raised("OnClaimReward"));
    // Nobody listens yet (no menu): the routine raises nothing, and the award stays due.
    f.world.runFor(0.2);
    EXPECT_TRUE(DailyRewardManager::awardDue());

    rec.watch("OnClaimReward", DailyRewardManager::OnClaimReward);
    DailyRewardManager::instance->RequestDailyAward();
    DailyRewardManager::instance->RequestDailyAward(); // one request runs at a time
    f.world.runFor(1.05);
    EXPECT_EQ(rec.count("OnClaimReward"), 1u);

    mf::GameObject* panel = f.object("DailyAward");
    auto* award = panel->addComponent<DailyAwardHandler>();
    award->ClaimAwardClicked();
    EXPECT_TRUE(f.clickHeard());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(Prefs::getInt(MyPlayerPrefs::coins), 57);
    EXPECT_FALSE(DailyRewardManager::awardDue());
}
