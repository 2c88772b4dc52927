/*
 * Pins down how the saved count of open levels moves after a win or an unlock, and how globals and
 * preference keys are found by name. Every test begins with a CleanStore, because the store and
 * GameConstants outlive a single test.
 */
#include <gtest/gtest.h>

#include "platform/core/reflect.h"
#include "platform/services/store.h"
#include "state/game_constants.h"
#include "state/my_player_prefs.h"

namespace {
struct CleanStore {
    CleanStore()
    {
        mf::PersistentStore::instance().deleteAll();
        GameConstants::reset();
    }
    // Only the store is emptied here; GameConstants keeps what the test wrote until the next
    // constructor resets it.
    ~CleanStore() { mf::PersistentStore::instance().deleteAll(); }
};
} // namespace

TEST(Progress, AFreshInstallReadsTheDefaults)
{
    CleanStore clean;
    EXPECT_EQ(mf::Prefs::getInt(MyPlayerPrefs::coins, 0), 0);
    EXPECT_EQ(mf::Prefs::getInt(MyPlayerPrefs::LevelsUnlocked, 0), 0);
    EXPECT_EQ(MyPlayerPrefs::robot2, "robot2");
    EXPECT_EQ(GameConstants::TotalLevels, 8);
    EXPECT_FALSE(GameConstants::PlayLevel);
}

TEST(Progress, WinningOpensTheNextLevelOnlyFromTheNewestOpenOne)
{
    CleanStore clean;
    // With 5 open, winning 3 is a replay and changes nothing, while winning 5 opens 6. At 8, the
    // value of TotalLevels, the count stops growing.
    struct Case {
        int unlocked, won, expected;
    } cases[] = {{5, 3, 5}, {5, 5, 6}, {8, 8, 8}, {0, 0, 1}, {2, 7, 2}};
    for (auto c : cases) {
        mf::Prefs::setInt(MyPlayerPrefs::LevelsUnlocked, c.unlocked);
        unlockLevelAfter(c.won);
        EXPECT_EQ(mf::Prefs::getInt(MyPlayerPrefs::LevelsUnlocked), c.expected)
            << "unlocked " << c.unlocked << ", won " << c.won;
    }
}

TEST(Progress, AVideoOnALockedCardNeverLowersProgress)
{
    CleanStore clean;
    mf::Prefs::setInt(MyPlayerPrefs::LevelsUnlocked, 6);
    openLevelsUpTo(3);
    EXPECT_EQ(mf::Prefs::getInt(MyPlayerPrefs::LevelsUnlocked), 6);
    openLevelsUpTo(7);
    EXPECT_EQ(mf::Prefs::getInt(MyPlayerPrefs::LevelsUnlocked), 7);
}

TEST(Progress, GlobalsAreReachableByName)
{
    CleanStore clean;
    const mf::FieldAccess* g = mf::TypeRegistry::findGlobal("currentLevel");
    ASSERT_NE(g, nullptr);
    GameConstants::currentLevel = 4;
    // The value was set after the lookup, so the accessor must read the live global; no owner
    // object is needed, hence the null.
    EXPECT_EQ(g->get(nullptr), 4);
    EXPECT_NE(mf::TypeRegistry::findGlobal("Env_live"), nullptr);
    bool known;
    EXPECT_EQ(knownPrefType("musicValue", known), PrefType::Float);
    EXPECT_EQ(knownPrefType("differnce", known), PrefType::Text);
    EXPECT_EQ(knownPrefType("coins", known), PrefType::Int);
    knownPrefType("whatever", known);
    EXPECT_FALSE(known);
}
