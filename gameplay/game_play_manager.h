#pragma once
// The hub of a mission. It picks the character the level starts with, puts the chosen robot skin on the shared
// materials, and subscribes to the events of the HUD, the hero, the weapons, the level catalogue, the mission
// scripts, the zones, the enemies and the dialogs, turning each into a call on the hero or the HUD.
//
// The code is split by concern:
//   game_play_manager.cpp          creation, player initialisation, skins, the event wiring, level-start relays
//   game_play_manager_actions.cpp  the player's actions (buttons, weapon hits, camera limits, landing dust)
//   game_play_manager_forms.cpp    the four form changes
//   game_play_manager_outcome.cpp  health, the low-health warning, death, enemy counting, level end and reloads

#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace mf {
class AudioSource;
class ClipPlayer;
class GameObject;
class Material;
class MiniMap;
class Texture;
} // namespace mf
class EnemyRegistry;
class GpUiManager;
class HeroCamera;
class HeroControllerExtension;
class HeroCtrl;
class HomingMissile_Launcher;
class LauncherMechanics_Handler;
class LevelHandler;
class LevelModel;
class MiniGun_FireScript_Handler;

class GamePlayManager : public mf::Behaviour {
public:
    /// The single manager of the scene; claimed when its object is first created, never cleared.
    static inline mf::Ref<GamePlayManager> instance;

    /// Index of the active character: 0 lion, 1 roboLion, 2 bike.
    int playerNumber = 0;
    mf::Ref<HeroCamera> playerCamera;
    mf::Ref<HeroCtrl> playerController;
    mf::Ref<HeroControllerExtension> playerControllerExtension;
    /// The object that is moved, placed and hidden: the hero object after initialisation, the character root after
    /// a form change, the bike root for character 2.
    mf::Ref<mf::GameObject> myPlayer;
    /// The gameplay camera, hidden during form changes.
    mf::Ref<mf::GameObject> playerCam;
    mf::Ref<mf::GameObject> dustParticles;
    mf::Ref<MiniGun_FireScript_Handler> miniGunFireHandler, miniGunFireHandler2;
    mf::Ref<LauncherMechanics_Handler> rocketLauncherHandler;
    mf::Ref<GpUiManager> gpUiManager;
    mf::Ref<EnemyRegistry> NPCRegistry;
    mf::Ref<LevelHandler> levelHandler;
    /// Where the hero is put when it reaches the person to carry.
    mf::Ref<mf::GameObject> pickingUpPosition;
    int totalEnemiesToKill = 0;
    int enemiesKilledSoFar = 0;
    /// 1 shooting, 2 rescue, 3 dual.
    int currentLevelType = 0;
    /// One texture per robot skin, indexed by GameConstants::currentRobot.
    std::vector<std::shared_ptr<mf::Texture>> LionBodyTexture, LionManeTexture, Bike_textures, Robot_textures;
    /// The shared materials that take the skin textures (every object using one wears the skin at once).
    std::shared_ptr<mf::Material> Robot_Mat, Bike_Mat, LionMane, LionBody;
    mf::Ref<mf::AudioSource> robotConversionSound;
    mf::Ref<mf::GameObject> TransformCrocoToRobot, TransformRobotToCroco, BikeToRobotLionAnim, RobotLionToBikeAnim;
    mf::Ref<mf::GameObject> RobotButton, Crocodilebutton, LionTobike, BikeToLion;
    /// The active character's minigun barrels.
    mf::Ref<mf::ClipPlayer> Gun, Gun1;
    mf::Ref<mf::GameObject> map;
    /// Seconds the transformation rig plays.
    float timeToTransform = 3;
    mf::Ref<mf::GameObject> robotDeathScene;
    mf::Ref<mf::MiniMap> miniMapHandler;
    /// Root of the active character.
    mf::Ref<mf::GameObject> Player;
    /// The three character roots, by index.
    std::vector<mf::Ref<mf::GameObject>> Characters;
    mf::Ref<LevelModel> levelModel;
    mf::Ref<mf::GameObject> Shooting_buttons;
    /// One-shot request to the enemy registry to restart every enemy's AI.
    bool NPCUpdateRequired = false;
    /// The running fire routine.
    mf::RoutineHandle fireCo;

    // Set-up.
    void playerInit(int charNo);
    void SetTexture();

    // Level-start relays.
    void SetPickUpPosition(mf::GameObject* point);
    void SetLevelType(int type);
    void SetLevelObjectiveText(const std::string& text);
    void ShowWeaponary();
    void SetStartPosition(mf::GameObject* point);
    void ShowLevelObjective();
    void DisableJoyStick();
    void HasPickedUpPerson();
    void ShowControls(mf::GameObject* dialog);
    void OnPickingPosition();
    void TutuorialEnd();

    // Player actions.
    void OnFlyPressed();
    void OnFirePressed(bool pressed);
    void OnFireDown();
    void OnFireUp();
    void OnEquipWeaponPressed();
    void OnRocketFirePressed();
    void OnPickUpPressed();
    void StopRobotFlying();
    void RobotFlyingStopped();
    void SetRocketButton(bool ready);
    void OnLandingEffect();
    void GunBulletsFired(mf::GameObject* enemy);
    void SetYAxis(int minY, int maxY);
    void RocketFired(mf::GameObject* enemy, HomingMissile_Launcher* missile);
    void OnKickPressed();
    void OnPunchPressed();

    // Form changes.
    void ConvertCrocoTorobot();
    void ConvertRobotToCroco();
    void ConvertBikeToRobotlion();
    void ConvertRobotlionToBike();

    // Health, warnings, death and level end.
    void ConsumePlayerHealth(float damage);
    void NormalizedHealthLeft(float value);
    void ShowWarning();
    void CancelWarning();
    void OnRobotDied();
    void SetEnemiesToKill(int count);
    void EnemyKilled();
    void LevelCompleteHandler();
    void OnNextPressed();
    void OnRestartPressed();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void start() override;

private:
    // Set-up.
    LevelModel* recordOfCurrentLevel() const;
    mf::Routine delayedControls();
    void subscribe();
    void unsubscribe();

    // Actions.
    mf::Routine fireRoutine();
    mf::Routine equipWeaponHandler();
    mf::Routine hideDust();

    // Form changes.
    void beginFormChange(mf::GameObject* button, mf::GameObject* rig, bool leavingBike);
    void followNewForm();
    mf::Routine crocoToRobot();
    mf::Routine robotToCroco();
    mf::Routine bikeToRobotLion();
    mf::Routine robotLionToBike();

    // Outcome.
    mf::Routine enemyBar(double wait);
    mf::Routine warningBeep();
    mf::Routine deathScene();
};
