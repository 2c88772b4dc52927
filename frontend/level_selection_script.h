#pragma once
// The level-selection panel: one card per level, locked cards with a lock and a video offer, and the way on to
// robot selection.

#include "platform/core/behaviour.h"

class LevelSelectionScript : public mf::Behaviour {
public:
    /// Parent of the cards; child k is the card of level index k. A card's children 0 and 1 show while it is locked.
    mf::Ref<mf::GameObject> levelCards;
    /// Level index of the card last acted on.
    int levelNo = 0;
    mf::Ref<mf::GameObject> robotSelection;
    mf::Ref<mf::GameObject> robotSelection_env;
    mf::Ref<mf::GameObject> simpleLevels;
    mf::Ref<mf::GameObject> Level_selection_panel;
    mf::Ref<mf::GameObject> Main_Menu_panel;
    mf::Ref<mf::GameObject> live_menu;
    /// Child 0: the menu backdrop; child 1: the robot-selection backdrop.
    mf::Ref<mf::GameObject> dummyEnv;

    void LevelCardClicked(int level);
    void watchVideoToPlay(int level);
    void test(int level);
    void LockClicked();
    void backButtonPressed();
    void ContractsButtonUp();
    void ContractsButtonDown();
    void BackToSimpleLevelsPressed();
    /// Shows the lock and video offer of every card above the highest open level, hides them on the others.
    void unlockLevels();
    /// A rewarded video offered on a locked card was watched to the end.
    void RewardedVideoComplete();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void refreshPages();
};
