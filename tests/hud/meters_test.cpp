// The HUD's meters and its end-of-mission sequences.

#include <gtest/gtest.h>

#include "../gameplay/mission_world.h"

using missiontest::MissionWorld;
using missiontest::Record;

namespace {
// Takes a mission past the objective dialog, which opens after about 3 s. Until it is dismissed
// the HUD counts as paused and its meters don't move.
void playing(MissionWorld& m, int level)
{
    m.start(level);
    m.runFor(3.2);
    m.dismissObjective();
}

// The listener owner for the event tests below.
struct Token : mf::Object {};
} // namespace

TEST(HudSetup, BecomingActiveHalvesTheDrainsClearsTheEndAndReportsTheStart)
{
    MissionWorld m;
    // Both flags are set first, so that the checks for false prove they were cleared and not just
    // never set.
    GameConstants::levelComplete = GameConstants::levelFailed = true;
    m.start(0);
    EXPECT_EQ(m.hud->levelNumber, 0);
    // The drain is per second after the halving: at 0.01 a full timer bar lasts 100 s.
    EXPECT_FLOAT_EQ(m.hud->timeDecreaseAmount, 0.01f);
    EXPECT_FLOAT_EQ(m.hud->staminaDecreaseAmount, 0.05f);
    EXPECT_FLOAT_EQ(m.hud->staminaIncreaseAmount, 0.05f) << "the regain keeps its value";
    EXPECT_FALSE(GameConstants::levelComplete);
    EXPECT_FALSE(GameConstants::levelFailed);
    // Compares the whole list, so an extra event or another order fails too. The first name
    // carries the index plus one, 0 becoming 1.
    EXPECT_EQ(m.analytics(), (std::vector<std::string>{"StartedLevelNo1", "GamePlay_Scene_Start"}));
    EXPECT_TRUE(m.hud->isGamePaused) << "the meters stand still until the first dialog is dismissed";
}

TEST(HudButtons, EventsCarryTheirFlagAndThePickUpButtonHidesItself)
{
    MissionWorld m;
    m.hudObject->setActive(true);
    std::vector<std::string> seen;
    Token token;
    GpUiManager::OnFirePressed.addListener(&token, [&](bool b) { seen.push_back(b ? "fire down" : "fire up"); });
    m.hud->fireButtonPressed(true);
    m.hud->fireButtonPressed(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"fire down", "fire up"}));

    ASSERT_TRUE(m.pickUpButton->activeSelf());
    m.hud->pickUpButtonPressed(); // nobody listens
    EXPECT_FALSE(m.pickUpButton->activeSelf());

    m.hud->SetLevelType(2);
    m.hud->SetLevelType(1);
    // The calls add up: the second one doesn't undo the first. A type with no flag of its own,
    // here 7, changes nothing.
    m.hud->SetLevelType(7);
    EXPECT_TRUE(m.hud->isRescueLevel);
    EXPECT_TRUE(m.hud->isShootingLevel);
    EXPECT_FALSE(m.hud->isDualLevel);

    // More than the total and a trailing space, to show that the text is neither corrected nor
    // trimmed.
    m.hud->UpdateEnemyBar("11/10 ");
    EXPECT_EQ(m.enemyText->text, "11/10 ") << "shown as passed";
}

TEST(HudTimer, DrainsAtHalfTheTunedRateAndFailsOnTimeWhenEmpty)
{
    MissionWorld m({}, 0.02f);
    playing(m, 1);
    double t = m.now();
    // After 99.5 s at 0.01 a second, 1 - 0.995 = 0.005 of the bar is left. It is empty at 100 s,
    // between this check and the next.
    m.runUntil(t + 99.5);
    EXPECT_FALSE(GameConstants::levelFailed);
    EXPECT_NEAR(m.timerBar->fillAmount(), 0.005f, 0.001f);
    m.runUntil(t + 100.1);
    EXPECT_TRUE(GameConstants::levelFailed);
    // The reason doubles as the index of the stamp: 0 picks stamps[0] below.
    EXPECT_EQ(GameConstants::reasonOfFailure, 0);
    EXPECT_FLOAT_EQ(m.timerBar->fillAmount(), 0);
    EXPECT_TRUE(m.hud->isGamePaused);
    EXPECT_TRUE(m.sent("FailedLevelNo2"));
    // Long enough for the whole sequence: the dialog comes one second after the failure and the
    // stamp after two.
    m.runFor(2.1);
    EXPECT_TRUE(m.failDialog->activeSelf());
    EXPECT_TRUE(m.stamps[0]->activeSelf()) << "time up";
}

TEST(HudTimer, StandsStillWhilePausedAndBeyondTheCampaign)
{
    {
        MissionWorld m;
        m.start(1);
        // At the normal drain 20 s would take 0.2 off the bar, so a full bar shows that it really
        // stood still.
        m.runFor(20);
        EXPECT_FLOAT_EQ(m.timerBar->fillAmount(), 1) << "paused until the objective is dismissed";
    }
    {
        MissionWorld m;
        // Index 9 lies past 8, the last campaign level, so the timer doesn't drain although the
        // objective was dismissed.
        playing(m, 9);
        m.runFor(20);
        EXPECT_FLOAT_EQ(m.timerBar->fillAmount(), 1);
    }
}

TEST(HudStamina, FillsToExactlyOneAndRunningOutEndsTheFlight)
{
    MissionWorld m;
    playing(m, 1);
    m.staminaBar->setFillAmount(0.995f);
    m.world.frames(1);
    // Compared exactly and not with a tolerance: the regain has to be clamped to 1 and must not
    // stop near it or go over.
    EXPECT_EQ(m.staminaBar->fillAmount(), 1.0f);

    int stops = 0;
    Token token;
    GpUiManager::StopRobotFlying.addListener(&token, [&] { ++stops; });
    m.gpm->OnFlyPressed();
    // The hero takes off in its next physics steps and announces it 0.1 s after the request; these heroes have no
    // animator to run those steps, so the test stands in for the take-off.
    m.hero(1)->baseState = BaseState::Fly;
    // Runs past the 0.1 s after which the hero announces the take-off, so the HUD knows about the
    // flight.
    m.world.runFor(0.15);
    ASSERT_TRUE(m.hud->isFlying);
    ASSERT_TRUE(m.hero(1)->PlayerState());
    // So little is left that the next frame empties the bar, which avoids flying through the whole
    // drain.
    m.staminaBar->setFillAmount(0.001f);
    m.world.frames(1);
    EXPECT_EQ(m.staminaBar->fillAmount(), 0);
    EXPECT_FALSE(m.hud->isFlying);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(m.hero(1)->isNotFlying) << "the manager asked the hero to land";
    m.hero(1)->baseState = BaseState::Base; // the landing the hero's fly step would make
    m.world.runFor(0.15);
    EXPECT_FALSE(m.hero(1)->PlayerState()) << "the manager ended the flight";
    m.world.frames(5);
    // The end of the flight is announced once. An empty bar must not raise the event again in the
    // frames that follow.
    EXPECT_EQ(stops, 1);
    EXPECT_GT(m.staminaBar->fillAmount(), 0) << "refilling on the ground";
}

TEST(HudHealth, BandsOfTheHealthBar)
{
    MissionWorld m;
    std::vector<std::string> seen;
    Token token;
    GpUiManager::ShowWarning.addListener(&token, [&] { seen.push_back("warn"); });
    GpUiManager::CancelWarning.addListener(&token, [&] { seen.push_back("cancel"); });
    GpUiManager::OnRobotDied.addListener(&token, [&] { seen.push_back("died"); });
    m.hudObject->setActive(true);

    // Becoming active leaves the HUD paused, and a paused HUD reports no death, so the flag is
    // cleared by hand.
    m.hud->isGamePaused = false;
    // The limit belongs to the warning band: exactly 0.2 warns, while 0.2001 already cancels.
    m.hud->UpdateHealthBar(0.2f);
    EXPECT_TRUE(m.glow->activeSelf());
    EXPECT_FLOAT_EQ(m.healthBar->fillAmount(), 0.2f);
    m.hud->UpdateHealthBar(0.2001f);
    EXPECT_FALSE(m.glow->activeSelf());
    EXPECT_EQ(seen, (std::vector<std::string>{"warn", "cancel"}));

    seen.clear();
    m.hud->isGamePaused = true;
    // A value below zero shows two rules at once: the bar is clamped to 0, and while paused it is
    // treated as low health and not as death.
    m.hud->UpdateHealthBar(-0.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"warn"})) << "paused: no death";
    EXPECT_FLOAT_EQ(m.healthBar->fillAmount(), 0);

    seen.clear();
    m.hud->isGamePaused = false;
    m.hud->UpdateHealthBar(-0.5f);
    // Death replaces the warning; neither of the other two events comes with it.
    EXPECT_EQ(seen, (std::vector<std::string>{"died"}));
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
    EXPECT_FLOAT_EQ(m.healthBar->fillAmount(), 0);
    EXPECT_TRUE(m.hud->isGamePaused);
    EXPECT_FALSE(m.pickUpButton->activeSelf());
    EXPECT_TRUE(m.sounds->playerDied);
}

TEST(HudRocket, TheCooldownOverlayFillsInStepsAndHides)
{
    MissionWorld m;
    m.hudObject->setActive(true);
    double t = m.now();
    m.hud->setRocketLauncherButton(false);
    EXPECT_FALSE(m.rocketButton->interactable);
    EXPECT_TRUE(m.rocketOverlay->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(m.rocketOverlay->fillAmount(), 0);

    // When the fill changes and when the overlay goes, over 14 s.
    std::vector<std::pair<double, float>> steps;
    // Stays negative until the overlay is first seen hidden, so that later frames don't overwrite
    // the time.
    double hiddenAt = -1;
    float last = 0;
    // The sequence ends at about 12 s. Running to 14 s would also catch an eleventh step.
    while (m.now() < t + 14) {
        m.world.frames(1);
        float f = m.rocketOverlay->fillAmount();
        // The comma keeps both actions under the one if: the step is stored and last moves on, so
        // a change is recorded once and not in each following frame.
        if (f != last) steps.push_back({m.now() - t, f}), last = f;
        if (hiddenAt < 0 && !m.rocketOverlay->gameObject().activeSelf()) hiddenAt = m.now() - t;
    }
    ASSERT_EQ(steps.size(), 10u) << "ten steps of 0.1";
    EXPECT_NEAR(steps[0].first, 2, 0.05);
    for (size_t i = 0; i < steps.size(); ++i) {
        // The values are sums of 0.1 in float, hence the small tolerance; the last one is checked
        // exactly further down.
        EXPECT_NEAR(steps[i].second, 0.1f * float(i + 1), 1e-5) << i;
        if (i) {
            EXPECT_NEAR(steps[i].first - steps[i - 1].first, 1, 0.03) << "a step a second";
        }
    }
    EXPECT_EQ(steps.back().second, 1.0f) << "clamped to exactly full";
    // The first step at 2 s plus nine gaps of 1 s gives 11 s. The tolerance is wider here because
    // small delays in the nine gaps add up.
    EXPECT_NEAR(steps.back().first, 11, 0.3);
    EXPECT_NEAR(hiddenAt - steps.back().first, 1, 0.03) << "hidden a second after it is full";
    EXPECT_FALSE(m.rocketButton->interactable) << "the overlay only shows progress";

    // A repeated busy call hides the overlay; the ready call re-arms the rocket sound.
    m.rocketOverlay->gameObject().setActive(true);
    m.hud->setRocketLauncherButton(false);
    EXPECT_FALSE(m.rocketOverlay->gameObject().activeSelf());
    // Set by hand, so that the ready call has something to clear.
    m.sounds->playRocketSoundOnce = true;
    m.hud->setRocketLauncherButton(true);
    EXPECT_TRUE(m.rocketButton->interactable);
    EXPECT_FALSE(m.sounds->playRocketSoundOnce);
}

TEST(HudRocket, ReadyEarlyEndsTheChain)
{
    MissionWorld m;
    m.hudObject->setActive(true);
    double t = m.now();
    m.hud->setRocketLauncherButton(false);
    m.runUntil(t + 4.2);
    // Steps have come at 2, 3 and 4 s, which makes 0.3.
    EXPECT_NEAR(m.rocketOverlay->fillAmount(), 0.3f, 1e-5);
    m.hud->setRocketLauncherButton(true);
    // Had the chain gone on, it would have made seven steps by now and stood at 0.7. A fill of 0
    // shows that the pending step was dropped.
    m.runUntil(t + 8.2);
    EXPECT_FLOAT_EQ(m.rocketOverlay->fillAmount(), 0) << "made usable: the overlay restarts at 0 and stays";
}

TEST(HudComplete, OpensTheNextLevelAddsCoinsAndShowsTheBadge)
{
    struct Case {
        int level, unlockedBefore, unlockedAfter;
    };
    // Winning opens a level when the one played is the newest: 2 with 2 unlocked gives 3. With 3
    // unlocked, or for level 1 with 2 unlocked, nothing changes, and 8 is the last, so the value
    // stays there.
    const Case cases[] = {{2, 2, 3}, {2, 3, 3}, {1, 2, 2}, {8, 8, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " with " + std::to_string(c.unlockedBefore));
        MissionWorld m;
        // The stored values are written before the mission starts, so whatever reads them during
        // play finds these numbers.
        mf::Prefs::setInt("LevelsUnlocked", c.unlockedBefore);
        mf::Prefs::setInt("coins", 250);
        playing(m, c.level);
        double t = m.now();
        m.gpm->LevelCompleteHandler();
        EXPECT_EQ(mf::Prefs::getInt("LevelsUnlocked", 0), c.unlockedAfter);
        // A win adds 100 to the 250 stored before, at once and not when the badge appears.
        EXPECT_EQ(mf::Prefs::getInt("coins", 0), 350);
        EXPECT_EQ(m.coinText->text, "350");
        EXPECT_TRUE(m.completeDialog->activeSelf());
        EXPECT_TRUE(m.hud->isGamePaused);
        EXPECT_TRUE(m.sounds->levelCompleted);
        EXPECT_TRUE(m.sent("CompletedLevelNo" + std::to_string(c.level + 1)));
        // The checks sit on both sides of each moment: the badge and the ad come at 2 s, the coin
        // sound after 2.05 s but by 2.35 s.
        m.runUntil(t + 1.95);
        EXPECT_FALSE(m.coinBadge->activeSelf());
        EXPECT_FALSE(m.ads.called("interstitial 2"));
        m.runUntil(t + 2.05);
        EXPECT_TRUE(m.coinBadge->activeSelf());
        EXPECT_TRUE(m.ads.called("interstitial 2"));
        EXPECT_FALSE(m.sounds->coinSound->isPlaying());
        m.runUntil(t + 2.35);
        EXPECT_TRUE(m.sounds->coinSound->isPlaying());
    }
}

TEST(HudEnd, TheFirstEndOfAMissionWins)
{
    {
        MissionWorld m;
        playing(m, 1);
        m.hud->ShowLevelCompleteDialogue();
        m.hud->ShowLevelFailDialogue();
        GameConstants::reasonOfFailure = 0;
        // Longer than the whole failure sequence, so a fail dialog that was merely delayed would
        // have shown by now.
        m.runFor(3);
        EXPECT_TRUE(GameConstants::levelComplete);
        EXPECT_FALSE(GameConstants::levelFailed);
        EXPECT_FALSE(m.failDialog->activeSelf());
        EXPECT_FALSE(m.sent("FailedLevelNo2"));
    }
    {
        MissionWorld m;
        // Starting from zero, any reward paid by the late completion would be visible.
        mf::Prefs::setInt("coins", 0);
        playing(m, 1);
        m.hud->ShowLevelFailDialogue();
        m.hud->ShowLevelFailDialogue();
        m.hud->ShowLevelCompleteDialogue();
        m.runFor(3);
        EXPECT_TRUE(GameConstants::levelFailed);
        EXPECT_FALSE(GameConstants::levelComplete);
        EXPECT_FALSE(m.completeDialog->activeSelf());
        EXPECT_EQ(mf::Prefs::getInt("coins", 0), 0);
        int fails = 0;
        // Adds one for each matching event. The failure was requested twice but may be reported
        // once.
        for (auto& e : m.analytics()) fails += e == "FailedLevelNo2";
        EXPECT_EQ(fails, 1);
    }
}

TEST(HudFail, DialogAtOneSecondStampAtTwoAndItsSoundAtTwoPointThree)
{
    MissionWorld m;
    playing(m, 4);
    // Picks stamps[1], the stamp looked at below.
    GameConstants::reasonOfFailure = 1;
    double t = m.now();
    m.hud->ShowLevelFailDialogue();
    EXPECT_TRUE(m.sounds->playerDied);
    // The same sound flag is set as after a win, so it marks the end of a mission and not its
    // success.
    EXPECT_TRUE(m.sounds->levelCompleted);
    // From here on the clock is moved to just before and just after 1 s for the dialog and 2 s for
    // the stamp and the ad. The stamp's sound follows between 2.05 and 2.35 s.
    m.runUntil(t + 0.95);
    EXPECT_FALSE(m.failDialog->activeSelf());
    m.runUntil(t + 1.05);
    EXPECT_TRUE(m.failDialog->activeSelf());
    m.runUntil(t + 1.95);
    EXPECT_FALSE(m.stamps[1]->activeSelf());
    EXPECT_FALSE(m.ads.called("interstitial 2"));
    m.runUntil(t + 2.05);
    EXPECT_TRUE(m.stamps[1]->activeSelf());
    EXPECT_TRUE(m.ads.called("interstitial 2"));
    EXPECT_FALSE(m.sounds->stampSound->isPlaying());
    m.runUntil(t + 2.35);
    EXPECT_TRUE(m.sounds->stampSound->isPlaying());
}

TEST(HudFail, NoFailureEventBeyondTheCampaign)
{
    MissionWorld m;
    playing(m, 12);
    m.hud->ShowLevelFailDialogue();
    EXPECT_TRUE(GameConstants::levelFailed);
    // rfind with position 0 can match at the start of the text alone, so this is a test for the
    // prefix. The mission still counts as failed; just the analytics event is left out.
    for (auto& e : m.analytics()) EXPECT_EQ(e.rfind("FailedLevelNo", 0), std::string::npos) << e;
}
