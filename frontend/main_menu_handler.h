#pragma once
// The main-menu panel: its buttons, the rate-us rule, the exit key, and the daily award shown over it.

#include "platform/core/behaviour.h"

class MainMenuHandler : public mf::Behaviour {
public:
    /// Exit-key latch: set while a request is less than a second old.
    bool once = false;
    mf::Ref<mf::GameObject> aboutUsDialogue;
    mf::Ref<mf::GameObject> settingsDialogue;
    mf::Ref<mf::GameObject> levelSelection;
    mf::Ref<mf::GameObject> rateUsDialogue;
    /// Backdrop holder; its first child is the main-menu backdrop.
    mf::Ref<mf::GameObject> dummyEnvironment;
    /// The daily award panel, shown over the menu when an award is due.
    mf::Ref<mf::GameObject> dailyAwardDialogue;

    void PlayButtonClicked();
    void SettingsClicked();
    void AboutUsClicked();
    /// The rate-us rule: every third appearance of the menu asks, until the player rated or declined for good.
    void ShowRateUsDialogue();
    /// Clears the exit-key latch one second after a request.
    mf::Routine EnableExitAd();
    /// OnClaimReward's subscriber: shows the award panel.
    void ShowDailyAwardPanel();

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;
};
