#include "frontend/main_menu_handler.h"

#include "frontend/ads_utility.h"
#include "frontend/daily_reward_manager.h"
#include "frontend/frontend_util.h"
#include "hud/sound_manager.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"
#include "platform/services/store.h"

void MainMenuHandler::onEnable()
{
    DailyRewardManager::OnClaimReward.add(this, &MainMenuHandler::ShowDailyAwardPanel);
    // The menu brings its own backdrop back (Play hid it; robot selection left its stage up), so a load that never
    // shows the menu (a mission) draws neither.
    frontend::setShown(frontend::childOf(dummyEnvironment.get(), 0), true);
    frontend::setShown(frontend::childOf(dummyEnvironment.get(), 1), false);
    // A due award waits for the menu; the measurement starts the same request when the menu is up at load.
    if (DailyRewardManager::awardDue())
        if (DailyRewardManager* drm = DailyRewardManager::instance.get()) drm->RequestDailyAward();
}

void MainMenuHandler::start()
{
    // The first appearance in a load (start runs once per load of the panel, after every object of the scene
    // woke, so the sound manager is there); the back buttons of the other panels do not count.
    ShowRateUsDialogue();
    if (SoundManager* sm = SoundManager::instance.get()) {
        // A load that came up on the selection screen has its music playing; one tune at a time.
        sm->SetSelectionScreenMusic(false);
        sm->SetMainMenuMusic(true);
    }
    AdsUtility::showBanner();
}

void MainMenuHandler::onDisable()
{
    DailyRewardManager::OnClaimReward.remove(this, &MainMenuHandler::ShowDailyAwardPanel);
}

void MainMenuHandler::update()
{
    // The platform's back key, reported as Escape: at most one exit request a second while it is held.
    if (mf::Input::getKey(mf::Key::Escape) && !once) {
        once = true;
        AdsUtility::showExitAd();
        startRoutine("EnableExitAd", EnableExitAd());
    }
}

mf::Routine MainMenuHandler::EnableExitAd()
{
    co_await mf::wait(1.0);
    once = false;
}

void MainMenuHandler::ShowRateUsDialogue()
{
    int rateUs = mf::Prefs::getInt("RateUs", 0);
    int rateIt = mf::Prefs::getInt("RateIt", 1);
    if (rateUs != 1 && rateIt % 3 == 0) frontend::setShown(rateUsDialogue, true);
    mf::Prefs::setInt("RateIt", rateIt + 1);
}

void MainMenuHandler::PlayButtonClicked()
{
    frontend::playClick();
    if (SoundManager* sm = SoundManager::instance.get()) {
        sm->SetMainMenuMusic(false);
        sm->SetSelectionScreenMusic(true);
    }
    frontend::setShown(levelSelection, true);
    frontend::setShown(frontend::childOf(dummyEnvironment.get(), 0), false);
    gameObject().setActive(false);
}

void MainMenuHandler::SettingsClicked()
{
    frontend::playClick();
    frontend::setShown(settingsDialogue, true);
}

void MainMenuHandler::AboutUsClicked()
{
    frontend::playClick();
    frontend::setShown(aboutUsDialogue, true);
}

void MainMenuHandler::ShowDailyAwardPanel() { frontend::setShown(dailyAwardDialogue, true); }

MF_REGISTER(MainMenuHandler)
{
    t.field("once", &MainMenuHandler::once);
    t.field("aboutUsDialogue", &MainMenuHandler::aboutUsDialogue);
    t.field("settingsDialogue", &MainMenuHandler::settingsDialogue);
    t.field("levelSelection", &MainMenuHandler::levelSelection);
    t.field("rateUsDialogue", &MainMenuHandler::rateUsDialogue);
    t.field("dummyEnvironment", &MainMenuHandler::dummyEnvironment);
    t.field("dailyAwardDialogue", &MainMenuHandler::dailyAwardDialogue);
    t.method("PlayButtonClicked", &MainMenuHandler::PlayButtonClicked);
    t.method("SettingsClicked", &MainMenuHandler::SettingsClicked);
    t.method("AboutUsClicked", &MainMenuHandler::AboutUsClicked);
    t.method("ShowRateUsDialogue", &MainMenuHandler::ShowRateUsDialogue);
    t.method("EnableExitAd", &MainMenuHandler::EnableExitAd);
    t.method("ShowDailyAwardPanel", &MainMenuHandler::ShowDailyAwardPanel);
}
