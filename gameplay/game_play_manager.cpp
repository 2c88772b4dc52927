// Creation, player initialisation, skins, the event wiring and the level-start relays of the gameplay manager.

#include "gameplay/game_play_manager.h"

#include "frontend/ads_utility.h"
#include "frontend/game_manager.h"
#include "gameplay/character_manager.h"
#include "hero/hero_camera.h"
#include "hero/hero_controller_extension.h"
#include "hero/hero_ctrl.h"
#include "hero/homing_missile_launcher.h"
#include "hero/launcher_mechanics_handler.h"
#include "hero/mini_gun_fire_script_handler.h"
#include "hud/gp_ui_manager.h"
#include "hud/level_end_handler.h"
#include "hud/objective_dialogue_handler.h"
#include "hud/pause_handler.h"
#include "hud/sound_manager.h"
#include "hud/tutorial_handler.h"
#include "levels/accident_handler.h"
#include "levels/ambulance_handler.h"
#include "levels/hiest_handler.h"
#include "levels/level_handler.h"
#include "levels/level_model.h"
#include "levels/mission_zones.h"
#include "levels/person_hit_handler.h"
#include "levels/petrol_pump_blast_handler.h"
#include "levels/robot_battle_handler.h"
#include "levels/roof_top_fire_handler.h"
#include "levels/trios_level_handler.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/character_damage.h"
#include "platform/kits/enemy_attack.h"
#include "platform/kits/enemy_registry.h"
#include "platform/kits/mini_map.h"
#include "platform/render/material.h"
#include "state/game_constants.h"

// The event wiring: every (event, handler) pair the manager listens to while it is active, in subscription order.
// One list serves both directions, so what onEnable adds is exactly what onDisable removes.
#define MF_GAMEPLAY_WIRING(X)                                                                                          \
    X(LevelHandler::SetPickUpPosition, SetPickUpPosition)                                                              \
    X(LevelHandler::SetLevelType, SetLevelType)                                                                        \
    X(LevelHandler::SetLevelObjectiveText, SetLevelObjectiveText)                                                      \
    X(LevelHandler::ShowWeaponary, ShowWeaponary)                                                                      \
    X(LevelHandler::SetStartPosition, SetStartPosition)                                                                \
    X(LevelHandler::SetEnemiesToKill, SetEnemiesToKill)                                                                \
    X(RobotBattleHandler::SetEnemiesToKill, SetEnemiesToKill)                                                          \
    X(RobotBattleHandler::ShowLevelObjective, ShowLevelObjective)                                                      \
    X(GpUiManager::OnFlyPressed, OnFlyPressed)                                                                         \
    X(GpUiManager::OnFirePressed, OnFirePressed)                                                                       \
    X(GpUiManager::OnEquipWeaponPressed, OnEquipWeaponPressed)                                                         \
    X(GpUiManager::OnRocketFirePressed, OnRocketFirePressed)                                                           \
    X(GpUiManager::OnPickUpPressed, OnPickUpPressed)                                                                   \
    X(GpUiManager::DisableJoyStick, DisableJoyStick)                                                                   \
    X(GpUiManager::StopRobotFlying, StopRobotFlying)                                                                   \
    X(GpUiManager::ShowWarning, ShowWarning)                                                                           \
    X(GpUiManager::CancelWarning, CancelWarning)                                                                       \
    X(GpUiManager::OnRobotDied, OnRobotDied)                                                                           \
    X(LauncherMechanics_Handler::SetRocketButton, SetRocketButton)                                                     \
    X(HeroControllerExtension::NormalizedHealthLeft, NormalizedHealthLeft)                                             \
    X(HeroControllerExtension::HasPickedUpPerson, HasPickedUpPerson)                                                   \
    X(HeroControllerExtension::OnLandingEffect, OnLandingEffect)                                                       \
    X(EnemyAttack::ConsumePlayerHealth, ConsumePlayerHealth)                                                           \
    X(MiniGun_FireScript_Handler::GunBulletsFired, GunBulletsFired)                                                    \
    X(MiniGun_FireScript_Handler::SetYAxis, SetYAxis)                                                                  \
    X(HomingMissile_Launcher::RocketFired, RocketFired)                                                                \
    X(ObjectiveDialogueHandler::ShowControls, ShowControls)                                                            \
    X(PickUpHandler::OnPickingPosition, OnPickingPosition)                                                             \
    X(AccidentHandler::ShowLevelObjective, ShowLevelObjective)                                                         \
    X(HiestHandler::ShowLevelObjective, ShowLevelObjective)                                                            \
    X(petrolPumpBlastHandler::ShowLevelObjective, ShowLevelObjective)                                                  \
    X(PersonHitHandler::ShowLevelObjective, ShowLevelObjective)                                                        \
    X(AmbulanceHandler::ShowLevelObjective, ShowLevelObjective)                                                        \
    X(RoofTopFireHandler::ShowLevelObjective, ShowLevelObjective)                                                      \
    X(TriosLevelHandler::ShowLevelObjective, ShowLevelObjective)                                                       \
    X(FinalSpotHandler::LevelCompleteHandler, LevelCompleteHandler)                                                    \
    X(CharacterDamage::EnemyKilled, EnemyKilled)                                                                       \
    X(LevelEndHandler::OnNextPressed, OnNextPressed)                                                                   \
    X(LevelEndHandler::OnRestartPressed, OnRestartPressed)                                                             \
    X(HeroCtrl::RobotFlyingStopped, RobotFlyingStopped)                                                                \
    X(PauseHandler::ShowGameControls, ShowControls)                                                                    \
    X(PauseHandler::OnRestartPressed, OnRestartPressed)                                                                \
    X(GpUiManager::OnKickPressed, OnKickPressed)                                                                       \
    X(GpUiManager::OnPunchPressed, OnPunchPressed)                                                                     \
    X(TutorialHandler::LevelCompleteHandler, TutuorialEnd)                                                             \
    X(TutorialHandler::DisableJoyStick, DisableJoyStick)                                                               \
    X(TriosLevelHandler::SetPickUpPosition, SetPickUpPosition)                                                         \
    X(GpUiManager::OnSwitchCrocoToRobotMode, ConvertCrocoTorobot)                                                      \
    X(GpUiManager::OnSwitchRobotToCrocoMode, ConvertRobotToCroco)                                                      \
    X(GpUiManager::OnSwitch_Bike_RobotLion, ConvertBikeToRobotlion)                                                    \
    X(GpUiManager::OnSwitchRobotLion_BikeMode, ConvertRobotlionToBike)

namespace {
// An empty reference is skipped silently, so callers can switch optional objects without testing
// them first.
void show(const mf::Ref<mf::GameObject>& o, bool visible)
{
    if (mf::GameObject* g = o.get()) g->setActive(visible);
}

// The bike's camera is held by the GameManager, not by this class, so it is looked up on each use
// and is null while there is no GameManager.
mf::GameObject* bikeCamera()
{
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->Bikecamera.get() : nullptr;
}
} // namespace

// Finds the record of GameConstants::currentLevel, or null when there is none; callers have to
// test the result. It is a fresh lookup each time, so a changed level number is picked up by the
// next call.
LevelModel* GamePlayManager::recordOfCurrentLevel() const
{
    int index = GameConstants::currentLevel;
    // A catalogue reference settles the matter: if it has no record for the index, that null is
    // returned and the registry below is not asked. The fallback takes the child at the same
    // index, level 3 being child(3), so it relies on the children standing in level order.
    if (LevelHandler* lh = levelHandler.get()) return lh->recordOf(index);
    // Without a catalogue reference the scene registry still knows the catalogue's object.
    if (GameManager* gm = GameManager::instance.get(); gm && gm->levelHandler && index >= 0)
        if (mf::GameObject* child = gm->levelHandler->child(size_t(index))) return child->getComponent<LevelModel>();
    return nullptr;
}

// Chooses the character from the level record, brings it into play and then collects the hero
// components. The order matters: playerInit settles which object myPlayer is, and the component
// lookups below read from that object.
void GamePlayManager::awake()
{
    NPCUpdateRequired = false;
    // The first manager to wake takes the slot; one that is already set is not replaced.
    if (!instance) instance = this;

    levelModel = recordOfCurrentLevel();
    if (!levelModel) {
        // The catalogue reports the missing record and goes back to the menu; until then stay on character 0.
        mf::logWarning("GamePlayManager: no level record for level ", GameConstants::currentLevel);
        playerNumber = 0;
    } else {
        // The record's character value is used directly as an index into Characters, so its
        // numbering and the order of that list must agree.
        playerNumber = int(levelModel->character);
    }
    // Set before playerInit because that begins by hiding whatever Player holds. An index outside
    // the list leaves both references alone, and playerInit then logs the missing root.
    if (playerNumber >= 0 && size_t(playerNumber) < Characters.size()) myPlayer = Player = Characters[playerNumber];
    playerInit(playerNumber);

    // Character 2 is the bike. Its start skips these lookups, so the hero references keep the
    // values they were given through the registered fields.
    if (playerNumber != 2) {
        if (mf::GameObject* hero = myPlayer.get()) {
            playerController = hero->getComponent<HeroCtrl>();
            // playerInit renews the controller but not the extension or the camera, so this is
            // where those two are tied to the hero in play.
            playerControllerExtension = hero->getComponent<HeroControllerExtension>();
            playerCamera = hero->getComponent<HeroCamera>();
        }
        // playerInit switches the bike camera on for the bike but never off, so a start on foot
        // has to do it here.
        if (mf::GameObject* bc = bikeCamera()) bc->setActive(false);
    }
    // Skins depend on the chosen robot and not on the character, so one call covers lion, robot
    // and bike alike.
    SetTexture();
}

// Runs after awake on the first start and again on each later enabling. Every time it goes back to
// the character named by the level record, even if the player had changed form in between; only
// without a record does the present playerNumber stay. Subscribing comes after playerInit, so the
// handlers find the references already set for that character.
void GamePlayManager::onEnable()
{
    AdsUtility::hideBigBanner();
    levelModel = recordOfCurrentLevel();
    playerInit(levelModel ? int(levelModel->character) : playerNumber);
    subscribe();
    AdsUtility::hideBigBanner();
}

// Mirrors the subscribe in onEnable: a disabled manager gets none of the wired events, and the
// next enabling adds each listener afresh.
void GamePlayManager::onDisable() { unsubscribe(); }

// Finishes the setup that needs the character's root: the enemy registry is told whom to treat as
// the player, then sound, the enemy bar routine and the map are started.
void GamePlayManager::start()
{
    int c = levelModel ? int(levelModel->character) : playerNumber;
    if (c >= 0 && size_t(c) < Characters.size()) {
        // The registry gets the character's root object, whereas myPlayer may be an object below
        // it. Code that compares the two has to allow for that.
        if (EnemyRegistry* reg = NPCRegistry.get()) reg->setPlayerObj(Characters[c].get());
        Player = Characters[c];
    }
    if (SoundManager* sm = SoundManager::instance.get()) sm->SetGp(true);
    startRoutine(enemyBar(10.0));
    show(map, true);
}

// Expands the wiring list into one add call per pair. To wire a new event, add a line to the list,
// not here, so that its removal comes with it. One handler may serve several events, as
// SetEnemiesToKill does, but its parameters must suit each of them.
void GamePlayManager::subscribe()
{
#define MF_ADD(event, handler) event.add(this, &GamePlayManager::handler);
    MF_GAMEPLAY_WIRING(MF_ADD)
#undef MF_ADD
}

// The events are static members and can outlive this manager, so each listener has to be taken off
// again. Removal names the same object and the same member function as the add did, which is how
// the two calls match up.
void GamePlayManager::unsubscribe()
{
#define MF_REMOVE(event, handler) event.remove(this, &GamePlayManager::handler);
    MF_GAMEPLAY_WIRING(MF_REMOVE)
#undef MF_REMOVE
}

// Puts character charNo in play: 0 and 1 are the on-foot forms, 2 is the bike. It works in a fixed
// order: HUD buttons, hiding the old root, taking the new one, then copying the references the
// event handlers work through. awake and onEnable both call it, so at startup it runs twice for
// the same character and must bear repetition.
void GamePlayManager::playerInit(int charNo)
{
    // Stored before any check, so playerNumber shows the requested character even when no root is
    // found for it below.
    playerNumber = charNo;
    GpUiManager* hud = gpUiManager.get();
    // Only character 1 gets the robot buttons; every other number, the bike's included, gets the
    // lion set. The shooting buttons are shown either way.
    if (charNo == 1) {
        if (hud) show(hud->Lion_buttons, false), show(hud->Robot_buttons, true);
        show(Shooting_buttons, true);
    } else {
        show(Shooting_buttons, true);
        if (hud) show(hud->Lion_buttons, true), show(hud->Robot_buttons, false);
    }
    // The old root has to be hidden while Player still points at it; after the assignment below
    // this reference to it is gone. When the same character is set up again, its root goes off
    // here and comes back on further down.
    show(Player, false);
    // Covers a negative index, one past the end and an empty slot. With three characters, 3 is
    // refused. By now the buttons are switched and the old root is hidden, so callers should pass
    // an index that has a root.
    if (charNo < 0 || size_t(charNo) >= Characters.size() || !Characters[charNo]) {
        mf::logWarning("GamePlayManager: no character root ", charNo);
        return;
    }
    // Until the CharacterManager says otherwise, the root doubles as the hero object.
    Player = myPlayer = Characters[charNo];

    // The bike leaves early: no CharacterManager is read, no on-foot form is switched and no
    // delayed controls are started, so the simple controls are hidden here without a routine to
    // bring them back.
    if (charNo == 2) {
        show(Player, true);
        if (mf::GameObject* bc = bikeCamera()) bc->setActive(true);
        if (hud) show(hud->Robolion_simpleControls, false);
        return; // the hero, gun and weapon references keep what they held
    }

    // The part references are assigned without testing each one, so a slot left empty on the new
    // character clears the old character's part instead of leaving the handlers to work on a
    // hidden model.
    if (CharacterManager* cm = Player->getComponent<CharacterManager>()) {
        // From here on Player and myPlayer can differ: Player is the root that gets shown and
        // hidden, myPlayer the object with the hero components, which is the one moved to start
        // and pick-up points.
        if (cm->Player) myPlayer = cm->Player;
        playerController = myPlayer ? myPlayer->getComponent<HeroCtrl>() : nullptr;
        Gun = cm->Gun;
        Gun1 = cm->Gun1;
        robotDeathScene = cm->DeathScene;
        rocketLauncherHandler = cm->RocketLauncherHandler;
        dustParticles = cm->DustParticals;
        miniGunFireHandler = cm->MiniGunfireHandler;
        miniGunFireHandler2 = cm->MiniGunfireHandler1;
    } else {
        // Without a CharacterManager the root is still shown, but the controller, gun and launcher
        // references stay as they were.
        mf::logWarning("GamePlayManager: character ", charNo, " has no CharacterManager on ", Player->path());
    }
    show(Player, true);
    // For 0 this gives 1 and for 1 it gives 0. Hiding the other form explicitly matters when both
    // roots are active in the scene, since the earlier hide reaches only the one in Player.
    size_t other = size_t((charNo + 1) % 2); // the other on-foot form; the bike is never touched here
    if (other < Characters.size()) show(Characters[other], false);
    startRoutine(delayedControls());
}

// Brings up the simple controls two seconds after an on-foot character is set up. The HUD is
// looked up after the wait, so no raw pointer is carried across the pause.
mf::Routine GamePlayManager::delayedControls()
{
    co_await mf::wait(2.0);
    if (GpUiManager* hud = gpUiManager.get()) show(hud->Robolion_simpleControls, true);
}

// Writes the chosen robot's textures into the shared materials themselves, so every model using
// one of them changes at once, whether it is in play or hidden. Each material is handled
// separately: one that is missing or has too short a list does not hold up the others.
void GamePlayManager::SetTexture()
{
    int s = GameConstants::currentRobot;
    auto apply = [s](const std::shared_ptr<mf::Material>& mat, const std::vector<std::shared_ptr<mf::Texture>>& list,
                     const char* what) {
        if (!mat) return;
        // An index without an entry leaves the material with the texture it had. With three
        // textures listed, skin 3 logs a warning and the earlier look stays.
        if (s < 0 || size_t(s) >= list.size()) {
            mf::logWarning("GamePlayManager: no ", what, " texture for robot skin ", s);
            return;
        }
        mat->setMainTexture(list[s]);
    };
    apply(LionBody, LionBodyTexture, "LionBodyTexture");
    apply(LionMane, LionManeTexture, "LionManeTexture");
    apply(Robot_Mat, Robot_textures, "Robot_textures");
    apply(Bike_Mat, Bike_textures, "Bike_textures");
}

// ---------------------------------------------------------------------------------------------------------
// Level-start relays.

void GamePlayManager::SetLevelType(int type)
{
    // Kept here as well as passed on, so the type is known even when there is no HUD.
    currentLevelType = type;
    if (GpUiManager* hud = gpUiManager.get()) hud->SetLevelType(type);
}

// The text goes straight to the HUD's objective dialogue and is not kept; without a HUD it is
// lost.
void GamePlayManager::SetLevelObjectiveText(const std::string& text)
{
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowObjectiveDialogue(text);
}

// Passed on to the hero's extension for the on-foot forms only. A bike setup does not renew that
// reference, so it may still belong to a hero that is not in play.
void GamePlayManager::ShowWeaponary()
{
    if (playerNumber == 2) return;
    if (HeroControllerExtension* ext = playerControllerExtension.get()) ext->ShowWeaponary();
}

// Places the hero object, not the character's root, at the point, taking over both position and
// rotation. If either is missing, nothing moves and the warning tells which: a given point means
// the player was absent, otherwise the point was not set.
void GamePlayManager::SetStartPosition(mf::GameObject* point)
{
    mf::GameObject* p = myPlayer.get();
    if (!p || !point) {
        mf::logWarning("GamePlayManager: start position ", point ? "has no player to place" : "not set");
        return;
    }
    // The move has to come before the camera snap, which lines up behind the hero's new facing.
    // The snap is skipped when playerCamera sits on another object than the one just placed.
    p->transform().setPositionAndRotation(point->transform().position(), point->transform().rotation());
    // The player starts looking the way the hero faces, not wherever the camera happened to look.
    if (HeroCamera* cam = playerCamera.get(); cam && &cam->gameObject() == p) cam->SnapBehindHero();
}

// Only remembers the point; the hero moves when OnPickingPosition fires. Both the catalogue and
// the trios level raise this event, so the latest point wins, and a null point clears it.
void GamePlayManager::SetPickUpPosition(mf::GameObject* point) { pickingUpPosition = point; }

// Moves the hero to the remembered pick-up point between two HUD updates. Both updates are made
// even when there is no point, so the HUD follows the pick-up on levels where the hero stays put.
// The point is not cleared afterwards, so a second event would use it again.
void GamePlayManager::OnPickingPosition()
{
    GpUiManager* hud = gpUiManager.get();
    if (hud) hud->ManagePickUp();
    mf::GameObject* point = pickingUpPosition.get();
    if (!point) {
        // Levels beyond the campaign get no pick-up point from the catalogue: the hero stays where it is.
        mf::logWarning("GamePlayManager: no pick-up point on level ", GameConstants::currentLevel,
                       "; the hero stays where it is");
    } else if (mf::GameObject* p = myPlayer.get()) {
        p->transform().setPositionAndRotation(point->transform().position(), point->transform().rotation());
        if (HeroCamera* cam = playerCamera.get(); cam && &cam->gameObject() == p) cam->SnapBehindHero();
    }
    // Comes last, so the HUD is given the controller's state as it stands after the move. Both the
    // HUD and a controller are needed.
    if (hud && playerController) hud->SetFlying(playerController->PlayerState());
}

// Carries the hero's event over to the HUD; the manager itself keeps no record of the person being
// carried.
void GamePlayManager::HasPickedUpPerson()
{
    if (GpUiManager* hud = gpUiManager.get()) hud->HasPickedUp();
}

// Serves two events, from the objective dialogue and from the pause dialogue. The dialog argument
// is handed to the HUD untouched.
void GamePlayManager::ShowControls(mf::GameObject* dialog)
{
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowControls(dialog);
}

// The mission scripts only signal that the objective is due; the level catalogue is then asked to
// set the text. Without a catalogue reference the signal has no effect.
void GamePlayManager::ShowLevelObjective()
{
    if (LevelHandler* lh = levelHandler.get()) lh->SetObjectiveText();
}

// Zeroes both values once and sets no lock, so whatever writes them next replaces the zeros. Used
// by the HUD's event and by the tutorial's.
void GamePlayManager::DisableJoyStick()
{
    if (HeroCtrl* hc = playerController.get()) hc->h = hc->v = 0;
}

// Does nothing, but the wiring list and the registration below both name it, so it can only be
// removed together with those two entries.
void GamePlayManager::TutuorialEnd() {}

MF_REGISTER(GamePlayManager)
{
    // awake sets playerNumber, levelModel and NPCUpdateRequired itself, so values given to those
    // fields beforehand do not last. The hero references are replaced for an on-foot start, while
    // a bike start keeps what was set here.
    t.field("playerNumber", &GamePlayManager::playerNumber);
    t.field("playerCamera", &GamePlayManager::playerCamera);
    t.field("playerController", &GamePlayManager::playerController);
    t.field("playerControllerExtension", &GamePlayManager::playerControllerExtension);
    t.field("myPlayer", &GamePlayManager::myPlayer);
    t.field("playerCam", &GamePlayManager::playerCam);
    t.field("dustParticles", &GamePlayManager::dustParticles);
    t.field("miniGunFireHandler", &GamePlayManager::miniGunFireHandler);
    t.field("miniGunFireHandler2", &GamePlayManager::miniGunFireHandler2);
    t.field("rocketLauncherHandler", &GamePlayManager::rocketLauncherHandler);
    t.field("gpUiManager", &GamePlayManager::gpUiManager);
    t.field("NPCRegistry", &GamePlayManager::NPCRegistry);
    t.field("levelHandler", &GamePlayManager::levelHandler);
    t.field("pickingUpPosition", &GamePlayManager::pickingUpPosition);
    t.field("totalEnemiesToKill", &GamePlayManager::totalEnemiesToKill);
    t.field("enemiesKilledSoFar", &GamePlayManager::enemiesKilledSoFar);
    t.field("currentLevelType", &GamePlayManager::currentLevelType);
    t.field("LionBodyTexture", &GamePlayManager::LionBodyTexture);
    t.field("LionManeTexture", &GamePlayManager::LionManeTexture);
    t.field("Bike_textures", &GamePlayManager::Bike_textures);
    t.field("Robot_textures", &GamePlayManager::Robot_textures);
    t.field("Robot_Mat", &GamePlayManager::Robot_Mat);
    t.field("Bike_Mat", &GamePlayManager::Bike_Mat);
    t.field("LionMane", &GamePlayManager::LionMane);
    t.field("LionBody", &GamePlayManager::LionBody);
    t.field("robotConversionSound", &GamePlayManager::robotConversionSound);
    t.field("TransformCrocoToRobot", &GamePlayManager::TransformCrocoToRobot);
    t.field("TransformRobotToCroco", &GamePlayManager::TransformRobotToCroco);
    t.field("BikeToRobotLionAnim", &GamePlayManager::BikeToRobotLionAnim);
    t.field("RobotLionToBikeAnim", &GamePlayManager::RobotLionToBikeAnim);
    t.field("RobotButton", &GamePlayManager::RobotButton);
    t.field("Crocodilebutton", &GamePlayManager::Crocodilebutton);
    t.field("LionTobike", &GamePlayManager::LionTobike);
    t.field("BikeToLion", &GamePlayManager::BikeToLion);
    t.field("Gun", &GamePlayManager::Gun);
    t.field("Gun1", &GamePlayManager::Gun1);
    t.field("map", &GamePlayManager::map);
    t.field("timeToTransform", &GamePlayManager::timeToTransform);
    t.field("robotDeathScene", &GamePlayManager::robotDeathScene);
    t.field("miniMapHandler", &GamePlayManager::miniMapHandler);
    t.field("Player", &GamePlayManager::Player);
    // The order of this list carries meaning: entries 0 and 1 must be the two on-foot forms and
    // entry 2 the bike, because playerInit tests for those numbers.
    t.field("Characters", &GamePlayManager::Characters);
    t.field("levelModel", &GamePlayManager::levelModel);
    t.field("Shooting_buttons", &GamePlayManager::Shooting_buttons);
    t.field("NPCUpdateRequired", &GamePlayManager::NPCUpdateRequired);

    // Methods are registered under their own names, so renaming one means changing its string and
    // whatever calls it by that string.
    t.method("playerInit", &GamePlayManager::playerInit);
    t.method("SetTexture", &GamePlayManager::SetTexture);
    t.method("SetPickUpPosition", &GamePlayManager::SetPickUpPosition);
    t.method("SetLevelType", &GamePlayManager::SetLevelType);
    t.method("SetLevelObjectiveText", &GamePlayManager::SetLevelObjectiveText);
    t.method("ShowWeaponary", &GamePlayManager::ShowWeaponary);
    t.method("SetStartPosition", &GamePlayManager::SetStartPosition);
    t.method("ShowLevelObjective", &GamePlayManager::ShowLevelObjective);
    t.method("DisableJoyStick", &GamePlayManager::DisableJoyStick);
    t.method("HasPickedUpPerson", &GamePlayManager::HasPickedUpPerson);
    t.method("ShowControls", &GamePlayManager::ShowControls);
    t.method("OnPickingPosition", &GamePlayManager::OnPickingPosition);
    t.method("TutuorialEnd", &GamePlayManager::TutuorialEnd);
    t.method("OnFlyPressed", &GamePlayManager::OnFlyPressed);
    t.method("OnFirePressed", &GamePlayManager::OnFirePressed);
    // OnFireDown and OnFireUp are not in the wiring list, so none of its events reach them; they
    // are offered by name only.
    t.method("OnFireDown", &GamePlayManager::OnFireDown);
    t.method("OnFireUp", &GamePlayManager::OnFireUp);
    t.method("OnEquipWeaponPressed", &GamePlayManager::OnEquipWeaponPressed);
    t.method("OnRocketFirePressed", &GamePlayManager::OnRocketFirePressed);
    t.method("OnPickUpPressed", &GamePlayManager::OnPickUpPressed);
    t.method("StopRobotFlying", &GamePlayManager::StopRobotFlying);
    t.method("RobotFlyingStopped", &GamePlayManager::RobotFlyingStopped);
    t.method("SetRocketButton", &GamePlayManager::SetRocketButton);
    t.method("OnLandingEffect", &GamePlayManager::OnLandingEffect);
    t.method("GunBulletsFired", &GamePlayManager::GunBulletsFired);
    t.method("SetYAxis", &GamePlayManager::SetYAxis);
    t.method("RocketFired", &GamePlayManager::RocketFired);
    t.method("OnKickPressed", &GamePlayManager::OnKickPressed);
    t.method("OnPunchPressed", &GamePlayManager::OnPunchPressed);
    t.method("ConvertCrocoTorobot", &GamePlayManager::ConvertCrocoTorobot);
    t.method("ConvertRobotToCroco", &GamePlayManager::ConvertRobotToCroco);
    t.method("ConvertBikeToRobotlion", &GamePlayManager::ConvertBikeToRobotlion);
    t.method("ConvertRobotlionToBike", &GamePlayManager::ConvertRobotlionToBike);
    t.method("ConsumePlayerHealth", &GamePlayManager::ConsumePlayerHealth);
    t.method("NormalizedHealthLeft", &GamePlayManager::NormalizedHealthLeft);
    t.method("ShowWarning", &GamePlayManager::ShowWarning);
    t.method("CancelWarning", &GamePlayManager::CancelWarning);
    t.method("OnRobotDied", &GamePlayManager::OnRobotDied);
    t.method("SetEnemiesToKill", &GamePlayManager::SetEnemiesToKill);
    t.method("EnemyKilled", &GamePlayManager::EnemyKilled);
    t.method("LevelCompleteHandler", &GamePlayManager::LevelCompleteHandler);
    t.method("OnNextPressed", &GamePlayManager::OnNextPressed);
    t.method("OnRestartPressed", &GamePlayManager::OnRestartPressed);
}
