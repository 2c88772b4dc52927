/*
 * Keeps the locks on the level cards in step with stored progress and moves the player between the
 * main menu, this panel and robot selection. A card press puts the level in
 * GameConstants::currentLevel, which the game manager reads at the next scene load, then swaps
 * this panel for robot selection. A video request keeps its level in levelNo until the completion
 * event opens the cards up to it. Page changes show or hide simpleLevels first and then have
 * LevelCardPages redo the grid.
 */
#include "frontend/level_selection_script.h"

#include <string>

#include "frontend/ads_utility.h"
#include "frontend/custom_analytics.h"
#include "frontend/frontend_util.h"
#include "frontend/level_card_pages.h"
#include "platform/core/reflect.h"
#include "platform/services/store.h"
#include "state/game_constants.h"
#include "state/my_player_prefs.h"

void LevelSelectionScript::awake() { unlockLevels(); }

void LevelSelectionScript::onEnable()
{
    // Cards follow the store each time the panel comes up (a mission may have opened a level since).
    unlockLevels();
    AdsUtility::hideBigBanner();
    // Robot selection listens to the same event to pay out coins. Dropping this subscription in
    // onDisable keeps a video watched there from opening levels here once this panel is hidden.
    AdsUtility::RewardedVideoCompleted.add(this, &LevelSelectionScript::RewardedVideoComplete);
    AdsUtility::showBanner();
}

void LevelSelectionScript::onDisable()
{
    AdsUtility::RewardedVideoCompleted.remove(this, &LevelSelectionScript::RewardedVideoComplete);
}

void LevelSelectionScript::unlockLevels()
{
    mf::GameObject* cards = levelCards.get();
    if (!cards) return;
    for (size_t k = 0; k < cards->childCount(); ++k) {
        int unlocked = mf::Prefs::getInt(MyPlayerPrefs::LevelsUnlocked, 0);
        // With 2 stored, cards 0 to 2 are open and those from 3 up are locked. With nothing
        // stored, card 0 alone is open.
        bool locked = int(k) > unlocked;
        mf::GameObject* card = cards->child(k);
        frontend::setShown(frontend::childOf(card, 0), locked);
        frontend::setShown(frontend::childOf(card, 1), locked);
    }
    // Runs after the locks are set, because a card's open face is derived from whether its lock is
    // active.
    refreshPages();
}

void LevelSelectionScript::LevelCardClicked(int level)
{
    AdsUtility::showAd(5);
    levelNo = level;
    // The level is followed by a fixed 1, so level 3 is logged as Level_Card_Clicked31.
    CustomAnalytics::logDesignEvent("Level_Card_Clicked" + std::to_string(level) + "1");
    frontend::playClick();
    GameConstants::isWatchVideoLevel = false;
    GameConstants::currentLevel = level;
    frontend::setShown(robotSelection, true);
    gameObject().setActive(false);
    frontend::setShown(frontend::childOf(dummyEnv.get(), 1), true);
    frontend::setShown(live_menu, false);
    frontend::setShown(frontend::childOf(dummyEnv.get(), 0), false);
}

void LevelSelectionScript::watchVideoToPlay(int level)
{
    // The completion event carries no level, so RewardedVideoComplete takes it from here.
    levelNo = level;
    AdsUtility::showRewardedVideo();
    CustomAnalytics::logDesignEvent("User Clicked RewardedVideo for unlocklevel");
}

// Opens the cards but leaves the panel up; the player still has to press the card to go on to
// robot selection.
void LevelSelectionScript::RewardedVideoComplete()
{
    GameConstants::isWatchVideoLevel = true;
    GameConstants::currentLevel = levelNo;
    // Opens every card up to the chosen one; stored progress is never lowered.
    openLevelsUpTo(levelNo);
    unlockLevels();
}

// Opens the level and shows robot selection in one go, with no ad or video. Unlike
// LevelCardClicked, it leaves this panel and the backdrops as they are.
void LevelSelectionScript::test(int level)
{
    levelNo = level;
    GameConstants::isWatchVideoLevel = true;
    GameConstants::currentLevel = level;
    frontend::setShown(robotSelection, true);
    frontend::setShown(robotSelection_env, true);
    openLevelsUpTo(level);
    unlockLevels();
}

void LevelSelectionScript::LockClicked() { frontend::playClick(); }

void LevelSelectionScript::backButtonPressed()
{
    frontend::playClick();
    frontend::setShown(Level_selection_panel, false);
    frontend::setShown(Main_Menu_panel, true);
    frontend::setShown(live_menu, true);
}

void LevelSelectionScript::ContractsButtonUp()
{
    frontend::playClick();
    // Hiding the group is what selects the contracts page. It has to come before refreshPages,
    // which reads the group's active state to decide which cards to show.
    frontend::setShown(simpleLevels, false);
    refreshPages();
}

void LevelSelectionScript::ContractsButtonDown() {}

void LevelSelectionScript::BackToSimpleLevelsPressed()
{
    frontend::playClick();
    frontend::setShown(simpleLevels, true);
    refreshPages();
}

void LevelSelectionScript::refreshPages()
{
    // The grid's pages follow the group at once, so the next press already finds the right cards.
    if (mf::GameObject* cards = levelCards.get())
        if (auto* pages = cards->getComponent<LevelCardPages>()) pages->apply();
}

MF_REGISTER(LevelSelectionScript)
{
    t.field("levelCards", &LevelSelectionScript::levelCards);
    t.field("levelNo", &LevelSelectionScript::levelNo);
    t.field("robotSelection", &LevelSelectionScript::robotSelection);
    t.field("robotSelection_env", &LevelSelectionScript::robotSelection_env);
    t.field("simpleLevels", &LevelSelectionScript::simpleLevels);
    t.field("Level_selection_panel", &LevelSelectionScript::Level_selection_panel);
    t.field("Main_Menu_panel", &LevelSelectionScript::Main_Menu_panel);
    t.field("live_menu", &LevelSelectionScript::live_menu);
    t.field("dummyEnv", &LevelSelectionScript::dummyEnv);
    t.method("LevelCardClicked", &LevelSelectionScript::LevelCardClicked);
    t.method("watchVideoToPlay", &LevelSelectionScript::watchVideoToPlay);
    t.method("test", &LevelSelectionScript::test);
    t.method("LockClicked", &LevelSelectionScript::LockClicked);
    t.method("backButtonPressed", &LevelSelectionScript::backButtonPressed);
    t.method("ContractsButtonUp", &LevelSelectionScript::ContractsButtonUp);
    t.method("ContractsButtonDown", &LevelSelectionScript::ContractsButtonDown);
    t.method("BackToSimpleLevelsPressed", &LevelSelectionScript::BackToSimpleLevelsPressed);
    t.method("unlockLevels", &LevelSelectionScript::unlockLevels);
    t.method("RewardedVideoComplete", &LevelSelectionScript::RewardedVideoComplete);
}
