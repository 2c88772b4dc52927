/*
 * Counts the subscriptions on the gameplay manager's events, so tests can check that its wiring is
 * neither missing nor doubled. Each public function takes a fresh snapshot through counts() and
 * reduces it to one number: the rows, the sum, or the rows that equal one. The sum alone can't
 * tell 51 single subscriptions from a mix with one event doubled and another missing; the third
 * function can. The events are static members, so the numbers cover subscribers from anywhere in
 * the process and not just one manager.
 */
#include "mission_world.h"

#include "hero/homing_missile_launcher.h"
#include "hero/launcher_mechanics_handler.h"
#include "hero/mini_gun_fire_script_handler.h"
#include "hud/tutorial_handler.h"
#include "levels/accident_handler.h"
#include "levels/ambulance_handler.h"
#include "levels/hiest_handler.h"
#include "levels/mission_zones.h"
#include "levels/person_hit_handler.h"
#include "levels/petrol_pump_blast_handler.h"
#include "levels/robot_battle_handler.h"
#include "levels/roof_top_fire_handler.h"
#include "levels/trios_level_handler.h"
#include "platform/kits/character_damage.h"
#include "platform/kits/enemy_attack.h"

namespace missiontest {

namespace {
// The 51 events the manager listens to, written out independently of the manager's own list.
std::vector<size_t> counts()
{
    // One row per event. Some names occur on two classes, such as SetEnemiesToKill or
    // DisableJoyStick, and these are separate events that each need a row. The order doesn't
    // matter, because callers only count and add. An event newly wired in the manager goes
    // unnoticed until it gets a row here.
    return {
        LevelHandler::SetPickUpPosition.count(),
        LevelHandler::SetLevelType.count(),
        LevelHandler::SetLevelObjectiveText.count(),
        LevelHandler::ShowWeaponary.count(),
        LevelHandler::SetStartPosition.count(),
        LevelHandler::SetEnemiesToKill.count(),
        RobotBattleHandler::SetEnemiesToKill.count(),
        RobotBattleHandler::ShowLevelObjective.count(),
        GpUiManager::OnFlyPressed.count(),
        GpUiManager::OnFirePressed.count(),
        GpUiManager::OnEquipWeaponPressed.count(),
        GpUiManager::OnRocketFirePressed.count(),
        GpUiManager::OnPickUpPressed.count(),
        GpUiManager::DisableJoyStick.count(),
        GpUiManager::StopRobotFlying.count(),
        GpUiManager::ShowWarning.count(),
        GpUiManager::CancelWarning.count(),
        GpUiManager::OnRobotDied.count(),
        LauncherMechanics_Handler::SetRocketButton.count(),
        HeroControllerExtension::NormalizedHealthLeft.count(),
        HeroControllerExtension::HasPickedUpPerson.count(),
        HeroControllerExtension::OnLandingEffect.count(),
        EnemyAttack::ConsumePlayerHealth.count(),
        MiniGun_FireScript_Handler::GunBulletsFired.count(),
        MiniGun_FireScript_Handler::SetYAxis.count(),
        HomingMissile_Launcher::RocketFired.count(),
        ObjectiveDialogueHandler::ShowControls.count(),
        PickUpHandler::OnPickingPosition.count(),
        AccidentHandler::ShowLevelObjective.count(),
        HiestHandler::ShowLevelObjective.count(),
        petrolPumpBlastHandler::ShowLevelObjective.count(),
        PersonHitHandler::ShowLevelObjective.count(),
        AmbulanceHandler::ShowLevelObjective.count(),
        RoofTopFireHandler::ShowLevelObjective.count(),
        TriosLevelHandler::ShowLevelObjective.count(),
        FinalSpotHandler::LevelCompleteHandler.count(),
        CharacterDamage::EnemyKilled.count(),
        LevelEndHandler::OnNextPressed.count(),
        LevelEndHandler::OnRestartPressed.count(),
        HeroCtrl::RobotFlyingStopped.count(),
        PauseHandler::ShowGameControls.count(),
        PauseHandler::OnRestartPressed.count(),
        GpUiManager::OnKickPressed.count(),
        GpUiManager::OnPunchPressed.count(),
        TutorialHandler::LevelCompleteHandler.count(),
        TutorialHandler::DisableJoyStick.count(),
        TriosLevelHandler::SetPickUpPosition.count(),
        GpUiManager::OnSwitchCrocoToRobotMode.count(),
        GpUiManager::OnSwitchRobotToCrocoMode.count(),
        GpUiManager::OnSwitch_Bike_RobotLion.count(),
        GpUiManager::OnSwitchRobotLion_BikeMode.count(),
    };
}
} // namespace

// Depends only on the number of rows, not on whether anything is subscribed.
size_t wiredEventCount() { return counts().size(); }

// With each event held once this equals wiredEventCount(); with no subscribers at all it is 0.
size_t wiredSubscriptions()
{
    size_t n = 0;
    for (size_t c : counts()) n += c;
    return n;
}

size_t eventsWithOneSubscription()
{
    size_t n = 0;
    // The comparison adds 1 when true. Counts of 1, 1, 2 and 0 give 2 here, while
    // wiredSubscriptions() would give 4.
    for (size_t c : counts()) n += c == 1;
    return n;
}

} // namespace missiontest
