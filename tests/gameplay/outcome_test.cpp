// Health, the low-health beep, death, enemy counting and the end of a mission, as the gameplay manager runs them.

#include <gtest/gtest.h>

#include "mission_world.h"
#include "platform/kits/character_damage.h"
#include "platform/kits/enemy_attack.h"

using missiontest::MissionWorld;
using missiontest::Record;

namespace {
// Builds `count` default records and puts `r` at `index`. Nothing checks the index, so it must
// stay below `count`; the default of 18 just covers level 17, the highest used here.
std::vector<Record> withLevel(int index, Record r, size_t count = 18)
{
    std::vector<Record> levels(count);
    levels[size_t(index)] = r;
    return levels;
}

/// A mission past its objective dialog, with the hero's health at `health` of 100.
void playing(MissionWorld& m, int level, float health = 100)
{
    // The order matters. 3.2 s is long enough for the objective dialog to be up, and until it is
    // dismissed zero health only warns instead of killing. Health is written last, so nothing in
    // the start-up can replace it.
    m.start(level);
    m.runFor(3.2);
    m.dismissObjective();
    // A level that starts on the bike has no extension; `health` is then ignored.
    if (auto* ext = m.gpm->playerControllerExtension.get()) {
        ext->totalHealth = 100;
        ext->healthLeft = health;
    }
}
} // namespace

TEST(EnemyCount, TheExactCountCompletesOneAndAHalfSecondsLater)
{
    MissionWorld m(withLevel(3, {.shooting = true, .criminals = 3}));
    playing(m, 3);
    ASSERT_EQ(m.gpm->totalEnemiesToKill, 3);
    m.runFor(0.1);
    EXPECT_EQ(m.enemyText->text, "0/3");

    CharacterDamage::EnemyKilled.raise();
    CharacterDamage::EnemyKilled.raise();
    m.runFor(0.05);
    EXPECT_EQ(m.enemyText->text, "2/3");
    CharacterDamage::EnemyKilled.raise();
    // Read straight after the third kill, with no frame in between, so the limits below count from
    // the moment the target was reached.
    double t = m.now();
    m.runFor(0.05);
    EXPECT_EQ(m.enemyText->text, "3/3");
    // A kill beyond the target before the dialog only moves the bar, and calls nothing twice.
    CharacterDamage::EnemyKilled.raise();
    m.runFor(0.05);
    EXPECT_EQ(m.enemyText->text, "4/3");
    m.runUntil(t + 1.45);
    EXPECT_FALSE(m.completeDialog->activeSelf());
    EXPECT_FALSE(GameConstants::levelComplete);
    m.runUntil(t + 1.55);
    EXPECT_TRUE(m.completeDialog->activeSelf());
    EXPECT_TRUE(GameConstants::levelComplete);
    EXPECT_EQ(mf::Prefs::getInt("coins", 0), 100) << "one completion, one reward";
    // Had the fourth kill scheduled a completion of its own, it would land near t + 1.55, too late
    // for the check above. These three seconds would show it as more than 100 coins.
    m.runFor(3);
    EXPECT_EQ(mf::Prefs::getInt("coins", 0), 100);
}

// Five kills run through the dual record's target of 3, so an exact match does occur there and
// must be ignored. The rescue record has no target at all. Three seconds is twice the completion
// delay, so a wrongly started win would have shown.
TEST(EnemyCount, DualLevelsAndLevelsWithoutATargetNeverWinByKills)
{
    for (Record r : {Record{.dual = true, .criminals = 3}, Record{.rescue = true}}) {
        MissionWorld m(withLevel(2, r));
        playing(m, 2);
        for (int i = 0; i < 5; ++i) CharacterDamage::EnemyKilled.raise();
        m.runFor(3);
        EXPECT_FALSE(m.completeDialog->activeSelf());
        EXPECT_FALSE(GameConstants::levelComplete);
    }
}

// Level 12 goes 50, 70, 90 and level 17 goes 50, 60, 70. Both stay below the total of 100, so a
// limit at full health cannot hide a missing second heal.
TEST(EnemyCount, BeyondTheCampaignAFullCountHealsAndStartsAgain)
{
    struct Case {
        int level;
        float healed;
    };
    for (Case c : {Case{12, 20}, Case{17, 10}}) {
        SCOPED_TRACE(c.level);
        MissionWorld m(withLevel(c.level, {.shooting = true}));
        playing(m, c.level, 50);
        m.gpm->SetEnemiesToKill(4); // a battle script's target: the catalogue gives none here
        for (int i = 0; i < 4; ++i) CharacterDamage::EnemyKilled.raise();
        // No frame has run since the fourth kill, so the reset and the heal must both happen
        // inside that event call.
        EXPECT_EQ(m.gpm->enemiesKilledSoFar, 0);
        EXPECT_FLOAT_EQ(m.extension(1)->healthLeft, 50 + c.healed);
        for (int i = 0; i < 4; ++i) CharacterDamage::EnemyKilled.raise();
        EXPECT_FLOAT_EQ(m.extension(1)->healthLeft, 50 + 2 * c.healed) << "the eighth kill heals again";
        m.runFor(2);
        EXPECT_FALSE(GameConstants::levelComplete);
    }
}

TEST(EnemyCount, TheBarShowsTheCountTenSecondsIn)
{
    MissionWorld m(withLevel(1, {.rescue = true}));
    // Emptied first, so that the text found later must have been written by the manager during
    // this run. The objective is left undismissed here: the ten seconds count from the level
    // start.
    m.enemyText->text = "";
    m.start(1);
    m.runFor(9.9);
    EXPECT_EQ(m.enemyText->text, "");
    m.runFor(0.2);
    EXPECT_EQ(m.enemyText->text, "0/0");
}

TEST(Health, EnemyHitsReachTheHealthBar)
{
    MissionWorld m;
    playing(m, 1);
    // Cleared after `playing` has set the health on the extension itself. The hit must find the
    // same object again: 100 - 30 leaves 70 of 100, a fill of 0.7.
    m.gpm->playerControllerExtension = nullptr; // looked up again when the first hit comes
    EnemyAttack::ConsumePlayerHealth.raise(30);
    EXPECT_EQ(m.gpm->playerControllerExtension.get(), m.extension(1));
    EXPECT_FLOAT_EQ(m.healthBar->fillAmount(), 0.7f);
}

// The values bracket the limit: 0.3 is silent, 0.2 already warns and 0.25 counts as recovered. The
// beep and the flag have separate lifetimes: the beep ends by itself after 10 s, while the flag
// holds until health recovers and blocks another beep until then.
TEST(Health, TheWarningBeepIsLatchedUntilHealthRecovers)
{
    MissionWorld m;
    playing(m, 1);
    mf::AudioSource* beep = m.sounds->warningBeep.get();
    m.gpm->NormalizedHealthLeft(0.3f);
    EXPECT_FALSE(beep->isPlaying());
    m.gpm->NormalizedHealthLeft(0.15f);
    EXPECT_TRUE(beep->isPlaying());
    EXPECT_TRUE(m.glow->activeSelf());
    EXPECT_TRUE(GameConstants::isShowingWarning);
    double t = m.now();
    m.runFor(4);
    // This comes at t + 4. If it restarted the beep, the sound would last until t + 14 and fail
    // the check at t + 10.1.
    m.gpm->NormalizedHealthLeft(0.1f); // a further hit does not restart the 10 s
    m.runUntil(t + 9.9);
    EXPECT_TRUE(beep->isPlaying());
    m.runUntil(t + 10.1);
    EXPECT_FALSE(beep->isPlaying());
    EXPECT_TRUE(GameConstants::isShowingWarning) << "the flag stays set after the beep";
    m.gpm->NormalizedHealthLeft(0.1f);
    EXPECT_FALSE(beep->isPlaying()) << "no new beep while the flag is set";

    // The recovery has to come before the next fall: with the flag still set, 0.2 would stay
    // silent like the 0.1 above.
    m.gpm->NormalizedHealthLeft(0.25f);
    EXPECT_FALSE(GameConstants::isShowingWarning);
    EXPECT_FALSE(m.glow->activeSelf());
    m.gpm->NormalizedHealthLeft(0.2f);
    EXPECT_TRUE(beep->isPlaying()) << "a later fall starts it again";
}

TEST(Health, DeathShowsTheWreckAtOnceAndTheFailDialogFourSecondsLater)
{
    MissionWorld m;
    playing(m, 1, 10);
    // The hero is moved first, so that a wreck at x = 3 shows it was placed where the hero died
    // and not left at a position of its own.
    m.characters[1]->transform().setPosition({3, 0, 4});
    EnemyAttack::ConsumePlayerHealth.raise(25);
    // All later times are absolute from the death, so the small overshoot of one run does not add
    // to the next. The chain is spark off and robot sound at 3 s, failure at 4 s, dialog at 5 s
    // and stamp at 6 s.
    double t = m.now();
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
    EXPECT_TRUE(m.hud->isGamePaused);
    EXPECT_FALSE(m.characters[1]->activeSelf());
    EXPECT_TRUE(m.wrecks[1]->activeSelf());
    EXPECT_FLOAT_EQ(m.wrecks[1]->transform().position().x, 3);
    EXPECT_TRUE(m.sounds->spark->isPlaying());
    m.runUntil(t + 3.05);
    EXPECT_FALSE(m.sounds->spark->isPlaying());
    EXPECT_TRUE(m.sounds->robotOff->isPlaying());
    m.runUntil(t + 3.95);
    EXPECT_FALSE(GameConstants::levelFailed);
    m.runUntil(t + 4.05);
    EXPECT_TRUE(GameConstants::levelFailed) << "the fail sequence starts at 4 s";
    m.runUntil(t + 5.05);
    EXPECT_TRUE(m.failDialog->activeSelf());
    m.runUntil(t + 6.1); // each wait of a chain may end a frame late
    EXPECT_TRUE(m.stamps[1]->activeSelf()) << "the destroyed stamp";
    EXPECT_FALSE(m.stamps[0]->activeSelf());
}

TEST(Health, NoDeathBeforeTheObjectiveIsDismissed)
{
    MissionWorld m;
    m.start(1);
    m.runFor(1);
    m.gpm->NormalizedHealthLeft(0);
    EXPECT_TRUE(GameConstants::isShowingWarning) << "a warning rather than a death";
    // Longer than the four seconds between a death and the fail sequence, so a death that was
    // merely delayed would show too.
    m.runFor(5);
    EXPECT_TRUE(m.characters[1]->activeSelf());
    EXPECT_FALSE(GameConstants::levelFailed);
}

namespace {
/// A scene source that builds an empty "GamePlay", so reload requests can be seen taking effect.
struct Reloads : mftest::CodeScenes {
    Reloads()
    {
        // With no objects in the new scene there is no new manager to subscribe, so a subscription
        // count of zero after the reload speaks for the old manager alone.
        add("GamePlay", [](mf::Scene&) { return std::vector<mf::GameObject*>{}; });
    }
};
} // namespace

TEST(LevelEnd, NextAndRestartShowTheLoadingOverlayAndReload)
{
    struct Case {
        const char* what;
        void (*press)(MissionWorld&);
        // The value `Env_live` must have after the press, having been set to true before it: going
        // on to the next level clears it, both kinds of restart keep it.
        bool envLive;
    };
    const Case cases[] = {
        {"next", [](MissionWorld&) { LevelEndHandler::OnNextPressed.raise(); }, false},
        {"level-end restart", [](MissionWorld&) { LevelEndHandler::OnRestartPressed.raise(); }, true},
        {"pause restart", [](MissionWorld&) { PauseHandler::OnRestartPressed.raise(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionWorld m;
        Reloads scenes;
        m.world.engine().setSceneSource(&scenes);
        playing(m, 1);
        GameConstants::Env_live = true;
        uint64_t loads = m.world.engine().sceneLoadCount();
        c.press(m);
        // The overlay, the music and the flag are checked before the next frame, because the
        // reload then takes the old scene's objects away. After that frame only the engine and the
        // event counts are read.
        EXPECT_TRUE(m.loading->activeSelf());
        EXPECT_FALSE(m.sounds->gp->isPlaying()) << "gameplay music pauses before the reload";
        EXPECT_EQ(GameConstants::Env_live, c.envLive);
        m.world.frames(1);
        EXPECT_EQ(m.world.engine().sceneLoadCount(), loads + 1);
        EXPECT_EQ(m.world.engine().sceneName(), "GamePlay");
        EXPECT_EQ(missiontest::wiredSubscriptions(), 0u) << "the old manager left with its scene";
        // `scenes` is declared after `m` and so is destroyed before it. Without this line the
        // engine would still point at a dead source while `m` is torn down.
        m.world.engine().setSceneSource(nullptr);
    }
}
