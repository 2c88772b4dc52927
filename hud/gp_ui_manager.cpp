// The mission HUD's set-up, its buttons and control groups, and the objective and pause dialogs it opens and closes.
// The meters and the end-of-mission sequences are in gp_ui_manager_meters.cpp.

#include "hud/gp_ui_manager.h"

#include <string>

#include "frontend/ads_utility.h"
#include "frontend/custom_analytics.h"
#include "hud/objective_dialogue_handler.h"
#include "hud/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "state/game_constants.h"

namespace {
// An unset reference is skipped, so the dialogs, canvases and control entries passed here may be
// absent.
void show(const mf::Ref<mf::GameObject>& o, bool visible)
{
    if (mf::GameObject* g = o.get()) g->setActive(visible);
}
} // namespace

void GpUiManager::onEnable()
{
    // Copied once on enabling; the analytics names below and in the pause dialog use this copy,
    // not the live constant.
    levelNumber = GameConstants::currentLevel;
    // The timer and the flight stamina drain at half the tuned rates.
    timeDecreaseAmount /= 2;
    staminaDecreaseAmount /= 2;
    // Both results are cleared so that the outcome of an earlier mission does not carry over into
    // this one.
    GameConstants::levelFailed = false;
    GameConstants::levelComplete = false;
    // The logged number is one higher than the stored one: level 0 is reported as StartedLevelNo1.
    CustomAnalytics::logDesignEvent("StartedLevelNo" + std::to_string(levelNumber + 1));
    CustomAnalytics::logDesignEvent("GamePlay_Scene_Start");
}

// ---------------------------------------------------------------------------------------------------------
// Buttons: each becomes a class-wide event; none of them looks at the pause flag.

void GpUiManager::flyButtonPressed() { OnFlyPressed.raise(); }
// The one button event here that carries a value; check goes to the listeners unchanged.
void GpUiManager::fireButtonPressed(bool check) { OnFirePressed.raise(check); }
void GpUiManager::equipWeaponButtonPressed() { OnEquipWeaponPressed.raise(); }
void GpUiManager::rocketFireButtonPressed() { OnRocketFirePressed.raise(); }

// Listeners are told first, then the first rescue control is hidden, whether or not any of them
// acted on the press. HasPickedUp is the separate call that brings the common controls back.
void GpUiManager::pickUpButtonPressed()
{
    OnPickUpPressed.raise();
    if (!rescueControls.empty()) show(rescueControls[0], false);
}

void GpUiManager::KickButtonPressed() { OnKickPressed.raise(); }
void GpUiManager::PunchButtonPressed() { OnPunchPressed.raise(); }
// The four mode switches only announce the request. The canvases are changed by the BikeControls
// and RobotControls methods, which have to be called separately.
void GpUiManager::SwitchCrocoToRobotModePressed() { OnSwitchCrocoToRobotMode.raise(); }
void GpUiManager::SwitchRobotToCrocoModePressed() { OnSwitchRobotToCrocoMode.raise(); }
void GpUiManager::SwitchBikeToRobotLionPressed() { OnSwitch_Bike_RobotLion.raise(); }
void GpUiManager::SwitchRobotLionToBikePressed() { OnSwitchRobotLion_BikeMode.raise(); }

// Silences the warning, slows time, sets the pause flag, then opens the dialog and changes the
// ads. The time scale and the flag are separate pieces of state, and ShowControls clears only the
// flag, so code that resumes the game must also put the time scale back.
void GpUiManager::ShowPauseDialogue()
{
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayWarningBeepSound(false);
    // Cleared together with the beep, so the flag does not claim a warning that has just been
    // silenced.
    GameConstants::isShowingWarning = false;
    // Not 0: everything keeps ticking, only very slowly.
    mf::Time::setTimeScale(0.00001f);
    // At this scale 60 real seconds amount to 0.0006 s of game time, so anything that must really
    // stop has to look at this flag.
    isGamePaused = true;
    show(pauseDialogue, true);
    // Placement 3 is a request, not a promise: under the rule in hud/ads_fallback.cpp the third
    // request in a row of three goes to placement 0, and requests from other places count too.
    AdsUtility::showAd(3);
    // The small banner is taken down before the big one is asked for on the right.
    AdsUtility::hideBanner();
    AdsUtility::showBigBanner(BigBannerPosition::Right);
    CustomAnalytics::logDesignEvent("Level_Paused_" + std::to_string(levelNumber + 1));
}

// ---------------------------------------------------------------------------------------------------------
// Operations of other parts.

void GpUiManager::SetLevelType(int type)
{
    // Flags only ever get set: a record may announce several kinds.
    if (type == 1) isShootingLevel = true;
    // Calls add up: type 1 followed by type 3 leaves both the shooting and the dual flag set.
    // Numbers other than 1, 2 and 3 change nothing.
    if (type == 2) isRescueLevel = true;
    if (type == 3) isDualLevel = true;
}

// Changes the flag alone; the time scale, the sound and the dialogs stay as they are.
void GpUiManager::SetGamePaused(bool check) { isGamePaused = check; }
void GpUiManager::SetFlying(bool check) { isFlying = check; }
void GpUiManager::ManagePickUp() {}

// Ends the picking position and shows the common controls again.
void GpUiManager::HasPickedUp()
{
    inPickingPosition = false;
    // Only the first three entries are shown, so their order in the list matters. The size check
    // lets a shorter list through: with two entries the loop ends after the second.
    for (size_t i = 0; i < 3 && i < commonControls.size(); ++i) show(commonControls[i], true);
}

// Showing one canvas does not hide the other. A change from robot to bike takes both
// RobotControlsHide and BikeControlsActive.
void GpUiManager::BikeControlsActive() { show(BikeCanavs, true); }
void GpUiManager::BikeControlsHide() { show(BikeCanavs, false); }
void GpUiManager::RobotControlsActive() { show(robotCanvas, true); }
void GpUiManager::RobotControlsHide() { show(robotCanvas, false); }

// The caller supplies the finished text; nothing is counted or formatted here.
void GpUiManager::UpdateEnemyBar(const std::string& enemiesKilledSoFar)
{
    if (mf::Text* t = criminalCount.get()) t->setText(enemiesKilledSoFar);
}

// Turns the SetGp sound off and shows dummyLoading; realLoading is not touched and no scene is
// loaded here.
void GpUiManager::ShowLoading()
{
    if (SoundManager* sm = SoundManager::instance.get()) sm->SetGp(false);
    show(dummyLoading, true);
}

// ---------------------------------------------------------------------------------------------------------
// Objective and pause dialogs.

void GpUiManager::ShowObjectiveDialogue(const std::string& objectiveText)
{
    // Opening the dialog does not pause the mission; HideControls is the call that sets the flag.
    mf::GameObject* dialog = objectiveDialogue.get();
    // Without a dialog the text goes to the log and the method ends, leaving the HUD as it was.
    if (!dialog) {
        mf::logWarning("GpUiManager: no objective dialog for \"", objectiveText, "\"");
        return;
    }
    // The dialog opens even when it has no handler; it then shows whatever text it already held.
    dialog->setActive(true);
    if (auto* handler = dialog->getComponent<ObjectiveDialogueHandler>()) handler->SetObjectiveText(objectiveText);
}

// Counterpart of HideControls: sound on, the given dialog closed, pause flag cleared. Null is
// accepted and simply closes nothing, which suits a caller that has no dialog open.
void GpUiManager::ShowControls(mf::GameObject* dialogueReference)
{
    if (SoundManager* sm = SoundManager::instance.get()) sm->SetGp(true);
    if (dialogueReference) dialogueReference->setActive(false);
    isGamePaused = false; // the mission timer runs from here
}

// Sets the pause flag and turns the sound off. No control group changes its visibility here and
// the time scale is left alone, so game time runs on at its current rate.
void GpUiManager::HideControls()
{
    isGamePaused = true;
    if (SoundManager* sm = SoundManager::instance.get()) sm->SetGp(false);
}

// Each name is a string written separately from the C++ member, so renaming a member does not
// rename its entry. Anything that looks an entry up by name depends on the string.
MF_REGISTER(GpUiManager)
{
    t.field("isShootingLevel", &GpUiManager::isShootingLevel);
    t.field("isRescueLevel", &GpUiManager::isRescueLevel);
    t.field("isDualLevel", &GpUiManager::isDualLevel);
    t.field("inPickingPosition", &GpUiManager::inPickingPosition);
    t.field("rocketLauncherButton", &GpUiManager::rocketLauncherButton);
    // Order matters: HasPickedUp shows entries 0 to 2 and leaves later ones alone.
    t.field("commonControls", &GpUiManager::commonControls);
    t.field("shootingControls", &GpUiManager::shootingControls);
    // Entry 0 is the control that pickUpButtonPressed hides.
    t.field("rescueControls", &GpUiManager::rescueControls);
    t.field("Bike_LionControls", &GpUiManager::Bike_LionControls);
    t.field("Robolion_simpleControls", &GpUiManager::Robolion_simpleControls);
    t.field("Lion_buttons", &GpUiManager::Lion_buttons);
    t.field("Robot_buttons", &GpUiManager::Robot_buttons);
    t.field("map", &GpUiManager::map);
    t.field("healthBarFiller", &GpUiManager::healthBarFiller);
    t.field("timerFiller", &GpUiManager::timerFiller);
    t.field("staminaFiller", &GpUiManager::staminaFiller);
    t.field("criminalCount", &GpUiManager::criminalCount);
    t.field("objectiveDialogue", &GpUiManager::objectiveDialogue);
    t.field("levelCompleteDialogue", &GpUiManager::levelCompleteDialogue);
    t.field("pauseDialogue", &GpUiManager::pauseDialogue);
    t.field("levelFailDialogue", &GpUiManager::levelFailDialogue);
    t.field("realLoading", &GpUiManager::realLoading);
    t.field("dummyLoading", &GpUiManager::dummyLoading);
    t.field("tutorialEndDialogue", &GpUiManager::tutorialEndDialogue);
    t.field("watchVideoToUnlock", &GpUiManager::watchVideoToUnlock);
    t.field("joyStickPosition", &GpUiManager::joyStickPosition);
    t.field("joystickBase", &GpUiManager::joystickBase);
    // The same flag is written by the pause dialog, ShowControls, HideControls and SetGamePaused;
    // the last call wins, as no nesting is counted.
    t.field("isGamePaused", &GpUiManager::isGamePaused);
    t.field("isFlying", &GpUiManager::isFlying);
    t.field("coinField", &GpUiManager::coinField);
    t.field("coinField2", &GpUiManager::coinField2);
    t.field("coinText", &GpUiManager::coinText);
    t.field("coinText2", &GpUiManager::coinText2);
    t.field("timeDecreaseAmount", &GpUiManager::timeDecreaseAmount);
    t.field("staminaIncreaseAmount", &GpUiManager::staminaIncreaseAmount);
    t.field("staminaDecreaseAmount", &GpUiManager::staminaDecreaseAmount);
    t.field("once", &GpUiManager::once);
    t.field("GlowImage", &GpUiManager::GlowImage);
    t.field("reasonsOfLevelFail", &GpUiManager::reasonsOfLevelFail);
    // A value set here before enabling does not last: onEnable overwrites it with
    // GameConstants::currentLevel.
    t.field("levelNumber", &GpUiManager::levelNumber);
    t.field("BikeCanavs", &GpUiManager::BikeCanavs);
    t.field("robotCanvas", &GpUiManager::robotCanvas);

    // The button handlers come first, then the operations called by other parts. Only
    // fireButtonPressed among the buttons takes an argument, so whatever triggers it must supply
    // the bool.
    t.method("flyButtonPressed", &GpUiManager::flyButtonPressed);
    t.method("fireButtonPressed", &GpUiManager::fireButtonPressed);
    t.method("equipWeaponButtonPressed", &GpUiManager::equipWeaponButtonPressed);
    t.method("rocketFireButtonPressed", &GpUiManager::rocketFireButtonPressed);
    t.method("pickUpButtonPressed", &GpUiManager::pickUpButtonPressed);
    t.method("KickButtonPressed", &GpUiManager::KickButtonPressed);
    t.method("PunchButtonPressed", &GpUiManager::PunchButtonPressed);
    t.method("SwitchCrocoToRobotModePressed", &GpUiManager::SwitchCrocoToRobotModePressed);
    t.method("SwitchRobotToCrocoModePressed", &GpUiManager::SwitchRobotToCrocoModePressed);
    t.method("SwitchBikeToRobotLionPressed", &GpUiManager::SwitchBikeToRobotLionPressed);
    t.method("SwitchRobotLionToBikePressed", &GpUiManager::SwitchRobotLionToBikePressed);
    t.method("ShowPauseDialogue", &GpUiManager::ShowPauseDialogue);
    t.method("SetLevelType", &GpUiManager::SetLevelType);
    t.method("SetGamePaused", &GpUiManager::SetGamePaused);
    t.method("SetFlying", &GpUiManager::SetFlying);
    t.method("ManagePickUp", &GpUiManager::ManagePickUp);
    t.method("HasPickedUp", &GpUiManager::HasPickedUp);
    t.method("BikeControlsActive", &GpUiManager::BikeControlsActive);
    t.method("BikeControlsHide", &GpUiManager::BikeControlsHide);
    t.method("RobotControlsActive", &GpUiManager::RobotControlsActive);
    t.method("RobotControlsHide", &GpUiManager::RobotControlsHide);
    t.method("setRocketLauncherButton", &GpUiManager::setRocketLauncherButton);
    t.method("UpdateHealthBar", &GpUiManager::UpdateHealthBar);
    t.method("UpdateEnemyBar", &GpUiManager::UpdateEnemyBar);
    t.method("ShowLoading", &GpUiManager::ShowLoading);
    t.method("ShowObjectiveDialogue", &GpUiManager::ShowObjectiveDialogue);
    // Takes the dialog to close as its argument, while HideControls below takes none.
    t.method("ShowControls", &GpUiManager::ShowControls);
    t.method("HideControls", &GpUiManager::HideControls);
    t.method("ShowLevelCompleteDialogue", &GpUiManager::ShowLevelCompleteDialogue);
    t.method("ShowLevelFailDialogue", &GpUiManager::ShowLevelFailDialogue);
}
