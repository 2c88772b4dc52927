/*
 * Turns a press on an end-of-mission dialog into GameConstants flags and then asks for a reload,
 * either by raising an event or, after the first level, by loading the scene directly. Flags that
 * choose the next screen are written before that request. The video path is longer:
 * WatchVideoClicked sets awaitingVideo_, a completion notice clears it, and VideoCompleted stores
 * the unlock before going on through NextClicked.
 */
#include "hud/level_end_handler.h"

#include "frontend/ads_utility.h"
#include "hud/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/services/ads_service.h"
#include "platform/services/store.h"
#include "state/game_constants.h"
#include "state/my_player_prefs.h"

namespace {
void click()
{
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayButtonClickSound();
}

/// The step every next press starts with: a mission request, and the next level unless this was the last one.
void nextLevelRequest()
{
    GameConstants::PlayLevel = true;
    click();
    mf::Time::setTimeScale(1);
    // currentLevel stops at TotalLevels, so Next on the last level requests that same level again.
    if (GameConstants::currentLevel != GameConstants::TotalLevels) GameConstants::currentLevel += 1;
}
} // namespace

void LevelEndHandler::onEnable()
{
    // The facade's notice and the ad service's own: whichever comes first counts, the latch keeps it to one.
    AdsUtility::RewardedVideoCompleted.add(this, &LevelEndHandler::rewardedVideoCompleted);
    mf::AdsService::rewardedCompleted.add(this, &LevelEndHandler::rewardedVideoWatched);
    mf::AdsService::rewardedClosedEarly.add(this, &LevelEndHandler::rewardedVideoClosedEarly);
}

void LevelEndHandler::onDisable()
{
    // The events are class-wide, so each add in onEnable is paired with a remove here.
    AdsUtility::RewardedVideoCompleted.remove(this, &LevelEndHandler::rewardedVideoCompleted);
    mf::AdsService::rewardedCompleted.remove(this, &LevelEndHandler::rewardedVideoWatched);
    mf::AdsService::rewardedClosedEarly.remove(this, &LevelEndHandler::rewardedVideoClosedEarly);
    // A video still pending when the dialog is disabled no longer counts after it is enabled
    // again.
    awaitingVideo_ = false;
}

void LevelEndHandler::NextClicked()
{
    // Tested before nextLevelRequest, which raises the index from 0 to 1.
    if (GameConstants::currentLevel == 0) {
        // After the first level the next mission starts at once, without the selection screen.
        nextLevelRequest();
        if (GameConstants::isWatchVideoLevel) {
            GameConstants::isWatchVideoLevel = false;
            GameConstants::takeToMm = false;
            GameConstants::PlayLevel = true;
            GameConstants::TakeToSs = false;
        }
        GameConstants::takeToMm = false;
        GameConstants::PlayLevel = true;
        GameConstants::TakeToSs = false;
        GameConstants::Env_live = true;
        if (robotSelection) robotSelection->setActive(false);
        if (LevelSelection) LevelSelection->setActive(false);
        if (mf::Engine* e = mf::Engine::current()) e->loadScene("GamePlay");
        return;
    }
    GameConstants::TakeToSs = true;
    nextLevelRequest();
    if (GameConstants::isWatchVideoLevel) {
        // A mission entered through a watched video returns to the main menu.
        GameConstants::isWatchVideoLevel = false;
        // These must follow nextLevelRequest, which has just set PlayLevel to true.
        GameConstants::takeToMm = true;
        GameConstants::PlayLevel = false;
        GameConstants::TakeToSs = false;
    }
    OnNextPressed.raise();
    GameConstants::Env_live = false;
}

void LevelEndHandler::RestartClicked()
{
    GameConstants::PlayLevel = true;
    mf::Time::setTimeScale(1);
    click();
    OnRestartPressed.raise();
}

void LevelEndHandler::HomeClicked()
{
    // Raises the same event as a restart; the difference lies in the flags: PlayLevel is not
    // requested here and Env_live is cleared.
    mf::Time::setTimeScale(1);
    click();
    OnRestartPressed.raise();
    GameConstants::Env_live = false;
}

void LevelEndHandler::WatchVideoClicked()
{
    mf::Time::setTimeScale(1);
    click();
    // Set before the video is requested, so a completion reported during that call is accepted
    // too.
    awaitingVideo_ = true;
    AdsUtility::showRewardedVideo();
    AdsUtility::hideBigBanner();
}

void LevelEndHandler::rewardedVideoCompleted()
{
    // Only a video this dialog started opens the next level.
    if (!awaitingVideo_) return;
    // Cleared before acting, so the second of the two notices for one video returns above instead
    // of advancing another level.
    awaitingVideo_ = false;
    VideoCompleted();
}

void LevelEndHandler::rewardedVideoWatched(int) { rewardedVideoCompleted(); }

// Giving up the wait means a video closed early earns nothing.
void LevelEndHandler::rewardedVideoClosedEarly(int) { awaitingVideo_ = false; }

void LevelEndHandler::VideoCompleted()
{
    int unlocked = mf::Prefs::getInt(MyPlayerPrefs::LevelsUnlocked, 0);
    // Unlocks only from the furthest level: with 3 unlocked, finishing at level 3 stores 4, while
    // level 2 changes nothing. This has to precede NextClicked, which advances currentLevel.
    if (unlocked == GameConstants::currentLevel && unlocked < GameConstants::TotalLevels)
        mf::Prefs::setInt(MyPlayerPrefs::LevelsUnlocked, GameConstants::currentLevel + 1);
    NextClicked();
    AdsUtility::hideBigBanner();
}

MF_REGISTER(LevelEndHandler)
{
    t.field("robotSelection", &LevelEndHandler::robotSelection);
    t.field("LevelSelection", &LevelEndHandler::LevelSelection);
    t.method("NextClicked", &LevelEndHandler::NextClicked);
    t.method("RestartClicked", &LevelEndHandler::RestartClicked);
    t.method("HomeClicked", &LevelEndHandler::HomeClicked);
    t.method("WatchVideoClicked", &LevelEndHandler::WatchVideoClicked);
    t.method("VideoCompleted", &LevelEndHandler::VideoCompleted);
}
