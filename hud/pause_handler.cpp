/*
 * Answers the pause dialog's buttons, restoring normal time speed in each case. Resume closes the
 * dialog and raises ShowGameControls. Restart and home both raise OnRestartPressed and differ in
 * the GameConstants flags they set.
 */
#include "hud/pause_handler.h"

#include <string>

#include "frontend/ads_utility.h"
#include "frontend/custom_analytics.h"
#include "hud/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "state/game_constants.h"

namespace {
void click()
{
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayButtonClickSound();
}
} // namespace

void PauseHandler::ResumeClicked()
{
    mf::Time::setTimeScale(1);
    if (jetmap) jetmap->setActive(true);
    click();
    gameObject().setActive(false);
    // The dialog is already inactive when handlers receive its object.
    ShowGameControls.raise(&gameObject());
    // The level index followed by the digit 1, not the level number.
    CustomAnalytics::logDesignEvent("Level_Resumed_" + std::to_string(GameConstants::currentLevel) + "1");
    AdsUtility::hideBigBanner();
    AdsUtility::showBanner();
}

void PauseHandler::RestartClicked()
{
    // Set before the event so that its handlers already see the mission request.
    GameConstants::PlayLevel = true;
    mf::Time::setTimeScale(1);
    click();
    // The same suffix as on resume: level index 3 is logged as Level_Restarted_31.
    CustomAnalytics::logDesignEvent("Level_Restarted_" + std::to_string(GameConstants::currentLevel) + "1");
    OnRestartPressed.raise();
}

void PauseHandler::HomeClicked()
{
    // PlayLevel is left as it was; only a restart requests the mission.
    mf::Time::setTimeScale(1);
    click();
    OnRestartPressed.raise();
    // Cleared after the handlers ran; the reload they asked for happens once this operation has returned.
    GameConstants::Env_live = false;
}

MF_REGISTER(PauseHandler)
{
    t.field("jetmap", &PauseHandler::jetmap);
    t.method("ResumeClicked", &PauseHandler::ResumeClicked);
    t.method("RestartClicked", &PauseHandler::RestartClicked);
    t.method("HomeClicked", &PauseHandler::HomeClicked);
}
