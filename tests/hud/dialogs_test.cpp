// The objective, pause and level-end dialogs: time scale, analytics, and the flags that choose what the reloaded game
// scene shows.

#include <gtest/gtest.h>

#include "../gameplay/mission_world.h"
#include "frontend/ads_utility.h"

using missiontest::MissionWorld;

namespace {
// Brings a mission to the point where it is really being played. The objective dialog opens about
// 3 s after the start and holds the meters until it is dismissed, so the wait has to be longer
// than that.
void playing(MissionWorld& m, int level)
{
    m.start(level);
    m.runFor(3.2);
    m.dismissObjective();
}

// Gives addListener the Object it registers a listener under.
struct Token : mf::Object {};

/// Counts the events the level-end and pause dialogs raise.
struct DialogEvents {
    Token token;
    int next = 0, restart = 0, pauseRestart = 0;
    // The events are static, so a count rises whichever dialog instance raised them. The lambdas
    // capture this, so the object must not be copied or moved while they are registered.
    DialogEvents()
    {
        LevelEndHandler::OnNextPressed.addListener(&token, [this] { ++next; });
        LevelEndHandler::OnRestartPressed.addListener(&token, [this] { ++restart; });
        PauseHandler::OnRestartPressed.addListener(&token, [this] { ++pauseRestart; });
    }
};

// Supplies an empty "GamePlay" scene, so a button that reloads the game can go through with the
// load without the real scene file.
struct Reloads : mftest::CodeScenes {
    Reloads()
    {
        add("GamePlay", [](mf::Scene&) { return std::vector<mf::GameObject*>{}; });
    }
};
} // namespace

TEST(ObjectiveDialog, ChimesOnlyTheFirstTimeItOpens)
{
    MissionWorld m;
    m.start(1);
    m.runFor(3.1);
    EXPECT_TRUE(m.sounds->dialogueBox->isPlaying());
    // Stopped by hand, so that silence after the second opening means that no new chime was
    // started and not that the old one ran out.
    m.sounds->dialogueBox->stop();
    m.dismissObjective();
    EXPECT_TRUE(m.sounds->gp->isPlaying()) << "gameplay music with the controls";
    m.gpm->ShowLevelObjective();
    EXPECT_TRUE(m.objectiveDialog->activeSelf());
    EXPECT_FALSE(m.sounds->dialogueBox->isPlaying());
    // An objective shown later in the mission leaves the timer running until it is dismissed.
    EXPECT_FALSE(m.hud->isGamePaused);
}

TEST(PauseDialog, SlowsTimeToAlmostNothingAndResumes)
{
    MissionWorld m;
    playing(m, 4);
    // A warning is started first, to give the pause something to silence and a flag to clear.
    m.gpm->ShowWarning();
    ASSERT_TRUE(m.sounds->warningBeep->isPlaying());
    m.hud->ShowPauseDialogue();
    EXPECT_FLOAT_EQ(mf::Time::timeScale(), 0.00001f);
    EXPECT_TRUE(m.hud->isGamePaused);
    EXPECT_TRUE(m.pauseDialog->activeSelf());
    EXPECT_FALSE(m.sounds->warningBeep->isPlaying());
    EXPECT_FALSE(GameConstants::isShowingWarning);
    EXPECT_TRUE(m.ads.called("interstitial 3"));
    EXPECT_TRUE(m.ads.called("hideBanner"));
    // The paused event carries the level number, index 4 + 1 = 5. The resumed event further down
    // is built differently.
    EXPECT_TRUE(m.sent("Level_Paused_5"));

    // Game time still moves, very slowly.
    double g = m.now();
    float timer = m.timerBar->fillAmount();
    m.world.frames(60);
    EXPECT_GT(m.now(), g);
    // The scale is tiny but not zero. Even with frames of 0.1 s, 60 of them would add 6 * 0.00001
    // = 0.00006 s, far below this limit yet more than nothing.
    EXPECT_LT(m.now() - g, 0.001);
    EXPECT_FLOAT_EQ(m.timerBar->fillAmount(), timer);

    m.pause->ResumeClicked();
    EXPECT_FLOAT_EQ(mf::Time::timeScale(), 1);
    EXPECT_FALSE(m.pauseDialog->activeSelf());
    EXPECT_FALSE(m.hud->isGamePaused);
    EXPECT_TRUE(m.sent("Level_Resumed_41")) << "the level index, then the digit 1";
    EXPECT_TRUE(m.ads.called("hideLargeBanner"));
    EXPECT_TRUE(m.ads.called("banner 0"));
}

TEST(PauseDialog, ResumeAndRestartEventsAppendTheIndexAndADigitOne)
{
    // Index 0 gives "01" and 12 gives "121": the digit is appended as text. Adding it as a number
    // would give "1" and "13".
    for (auto [level, suffix] : {std::pair{0, "01"}, std::pair{12, "121"}}) {
        MissionWorld m;
        Reloads scenes;
        m.world.engine().setSceneSource(&scenes);
        playing(m, level);
        m.hud->ShowPauseDialogue();
        m.pause->ResumeClicked();
        EXPECT_TRUE(m.sent(std::string("Level_Resumed_") + suffix));
        m.hud->ShowPauseDialogue();
        m.pause->RestartClicked();
        EXPECT_TRUE(m.sent(std::string("Level_Restarted_") + suffix));
        // The restart asks for a scene load that happens in the next frame, so that frame is run
        // while the scene source is still registered.
        m.world.frames(1);
        // The source is declared after the world and so is destroyed before it. Clearing the
        // pointer keeps the engine from holding one to a dead object.
        m.world.engine().setSceneSource(nullptr);
    }
}

TEST(PauseDialog, RestartAndHomeSetTheFlagsOfTheNextLoad)
{
    struct Case {
        const char* what;
        // A pointer to member lets both buttons go through the same steps and checks.
        void (PauseHandler::*press)();
        bool playLevel, envLive;
    };
    const Case cases[] = {
        {"restart", &PauseHandler::RestartClicked, true, true},
        {"home", &PauseHandler::HomeClicked, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionWorld m;
        Reloads scenes;
        m.world.engine().setSceneSource(&scenes);
        DialogEvents ev;
        playing(m, 3);
        GameConstants::PlayLevel = false; // the mission's start cleared it
        // Both flags start opposite to one of the expected outcomes: restart has to turn PlayLevel
        // on, and home has to turn Env_live off.
        GameConstants::Env_live = true;
        m.hud->ShowPauseDialogue();
        (m.pause->*c.press)();
        EXPECT_FLOAT_EQ(mf::Time::timeScale(), 1);
        // Home raises the restart event as well, so a listener can't tell the two buttons apart by
        // the event; the difference lies in the flags.
        EXPECT_EQ(ev.pauseRestart, 1);
        EXPECT_EQ(GameConstants::PlayLevel, c.playLevel);
        EXPECT_EQ(GameConstants::Env_live, c.envLive);
        EXPECT_EQ(GameConstants::currentLevel, 3);
        EXPECT_TRUE(m.loading->activeSelf());
        // Read after the press. The count rising by one over the next frame shows that the load is
        // deferred and not done inside the click.
        uint64_t loads = m.world.engine().sceneLoadCount();
        m.world.frames(1);
        EXPECT_EQ(m.world.engine().sceneLoadCount(), loads + 1);
        m.world.engine().setSceneSource(nullptr);
    }
}

TEST(LevelEndDialog, NextAfterTheFirstLevelStartsTheSecondAtOnce)
{
    MissionWorld m;
    Reloads scenes;
    m.world.engine().setSceneSource(&scenes);
    DialogEvents ev;
    mf::GameObject* robotSelection = m.scene->createObject("RobotSelection");
    // Handed to the dialog so that the test can see it being switched off.
    m.completeButtons->robotSelection = robotSelection;
    playing(m, 0);
    m.hud->ShowLevelCompleteDialogue();
    uint64_t loads = m.world.engine().sceneLoadCount();
    m.completeButtons->NextClicked();
    EXPECT_EQ(GameConstants::currentLevel, 1);
    EXPECT_TRUE(GameConstants::PlayLevel);
    EXPECT_FALSE(GameConstants::TakeToSs);
    EXPECT_FALSE(GameConstants::takeToMm);
    // Env_live stays on in this path, unlike after later levels, where Next clears it.
    EXPECT_TRUE(GameConstants::Env_live);
    EXPECT_FALSE(robotSelection->activeSelf());
    EXPECT_EQ(ev.next, 0) << "no event: the dialog loads the scene itself";
    m.world.frames(1);
    EXPECT_EQ(m.world.engine().sceneLoadCount(), loads + 1);
    m.world.engine().setSceneSource(nullptr);
}

TEST(LevelEndDialog, NextLaterGoesToTheSelectionOrAfterAVideoLevelToTheMenu)
{
    // One row gives the level played and how it was entered, then the level and the flags expected
    // after Next. Level 3 leads to 4 either way, but a level entered by video goes to the menu
    // with PlayLevel off.
    struct Case {
        int level;
        bool watchVideo;
        int nextLevel;
        bool takeToSs, takeToMm, playLevel;
    };
    const Case cases[] = {
        {3, false, 4, true, false, true},
        {3, true, 4, false, true, false},
        {8, false, 8, true, false, true}, // the last campaign level stays the current one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + (c.watchVideo ? " entered by video" : ""));
        MissionWorld m;
        Reloads scenes;
        m.world.engine().setSceneSource(&scenes);
        DialogEvents ev;
        playing(m, c.level);
        // Set after the mission has begun, so that it is in force when Next is clicked. The click
        // uses it up: it is expected to be false afterwards.
        GameConstants::isWatchVideoLevel = c.watchVideo;
        // Forced on, so that the check for false below sees a real change.
        GameConstants::Env_live = true;
        m.hud->ShowLevelCompleteDialogue();
        m.completeButtons->NextClicked();
        EXPECT_EQ(GameConstants::currentLevel, c.nextLevel);
        EXPECT_EQ(GameConstants::TakeToSs, c.takeToSs);
        EXPECT_EQ(GameConstants::takeToMm, c.takeToMm);
        EXPECT_EQ(GameConstants::PlayLevel, c.playLevel);
        EXPECT_FALSE(GameConstants::isWatchVideoLevel);
        EXPECT_FALSE(GameConstants::Env_live);
        EXPECT_EQ(ev.next, 1);
        EXPECT_TRUE(m.loading->activeSelf()) << "the manager shows the loading overlay";
        m.world.frames(1);
        m.world.engine().setSceneSource(nullptr);
    }
}

TEST(LevelEndDialog, RestartAndHome)
{
    for (bool home : {false, true}) {
        MissionWorld m;
        Reloads scenes;
        m.world.engine().setSceneSource(&scenes);
        DialogEvents ev;
        playing(m, 5);
        GameConstants::PlayLevel = false;
        GameConstants::Env_live = true;
        m.hud->ShowLevelFailDialogue();
        if (home)
            m.failButtons->HomeClicked();
        else
            m.failButtons->RestartClicked();
        // Both buttons raise the same event once, as in the pause dialog, and the level stays at
        // 5.
        EXPECT_EQ(ev.restart, 1);
        // The two flags move together: on for restart, off for home.
        EXPECT_EQ(GameConstants::PlayLevel, !home);
        EXPECT_EQ(GameConstants::Env_live, !home);
        EXPECT_EQ(GameConstants::currentLevel, 5);
        m.world.frames(1);
        m.world.engine().setSceneSource(nullptr);
    }
}

TEST(LevelEndDialog, OnlyAVideoStartedHereOpensTheNextLevel)
{
    MissionWorld m;
    Reloads scenes;
    m.world.engine().setSceneSource(&scenes);
    DialogEvents ev;
    // The same number as the level played, which makes it the newest level. That is the condition
    // under which a finished video may open another one.
    mf::Prefs::setInt("LevelsUnlocked", 3);
    playing(m, 3);
    m.hud->ShowLevelFailDialogue();
    // The fail dialog opens one second after the call, so its buttons are there from here on.
    m.runFor(1.1);
    ASSERT_TRUE(m.failDialog->activeSelf());

    // A completion nobody asked for here changes nothing.
    AdsUtility::RewardedVideoCompleted.raise();
    // The event is static and can be raised from anywhere, so the dialog has to remember whether
    // it started a video itself.
    EXPECT_EQ(ev.next, 0);

    // A video closed early gives nothing, and a later stray completion neither.
    m.ads.ready[4] = true;
    m.failButtons->WatchVideoClicked();
    EXPECT_TRUE(m.ads.called("showRewarded 4"));
    m.ads.closeRewardedEarly();
    // Closing the video early has to drop that memory too. Otherwise this completion would count
    // for the abandoned video.
    AdsUtility::RewardedVideoCompleted.raise();
    EXPECT_EQ(ev.next, 0);
    EXPECT_EQ(mf::Prefs::getInt("LevelsUnlocked", 0), 3);

    // Watched to the end: the next level opens and the dialog goes on as its next button would.
    m.ads.ready[4] = true;
    m.failButtons->WatchVideoClicked();
    AdsUtility::RewardedVideoCompleted.raise();
    EXPECT_EQ(mf::Prefs::getInt("LevelsUnlocked", 0), 4);
    EXPECT_EQ(ev.next, 1);
    EXPECT_EQ(GameConstants::currentLevel, 4);
    // Without a click on Next the outcome is the same as after a won level 3: level 4 is current
    // and the selection comes up.
    EXPECT_TRUE(GameConstants::TakeToSs);
    m.world.frames(1);
    m.world.engine().setSceneSource(nullptr);
}

TEST(LevelEndDialog, TheAdServicesOwnCompletionCountsOnce)
{
    MissionWorld m;
    Reloads scenes;
    m.world.engine().setSceneSource(&scenes);
    DialogEvents ev;
    mf::Prefs::setInt("LevelsUnlocked", 3);
    playing(m, 3);
    m.hud->ShowLevelFailDialogue();
    m.runFor(1.1);
    m.ads.ready[4] = true;
    m.failButtons->WatchVideoClicked();
    m.ads.finishRewarded();                     // the service tells of the end of the video...
    AdsUtility::RewardedVideoCompleted.raise(); // ...and the facade passes it on
    // Two completions reach the dialog for one video, and the first has to use up the request.
    // Counting both would raise a second next event and could move the level past 4.
    EXPECT_EQ(ev.next, 1);
    EXPECT_EQ(GameConstants::currentLevel, 4);
    m.world.frames(1);
    m.world.engine().setSceneSource(nullptr);
}

TEST(LevelEndDialog, VideoCompletedOpensOnlyTheNewestLevel)
{
    // Level 3 is played in both passes. With 3 unlocked it is the newest and 4 opens; with 5
    // unlocked the stored value has to stay, neither raised to 6 nor lowered to 4.
    for (auto [unlocked, after] : {std::pair{3, 4}, std::pair{5, 5}}) {
        MissionWorld m;
        Reloads scenes;
        m.world.engine().setSceneSource(&scenes);
        mf::Prefs::setInt("LevelsUnlocked", unlocked);
        playing(m, 3);
        // Called directly, without a video, to test the unlocking rule apart from the check on who
        // started the video.
        m.completeButtons->VideoCompleted();
        EXPECT_EQ(mf::Prefs::getInt("LevelsUnlocked", 0), after);
        m.world.frames(1);
        m.world.engine().setSceneSource(nullptr);
    }
}
