// The four form changes: the current form disappears, a transformation rig plays in its place for timeToTransform
// seconds while the level's enemies are frozen, then the new form appears where the old one stood, the HUD switches
// to its controls and the enemies are released and pointed at it.

#include "gameplay/game_play_manager.h"

#include "frontend/game_manager.h"
#include "hud/gp_ui_manager.h"
#include "levels/level_model.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/kits/enemy_registry.h"
#include "platform/kits/mini_map.h"

namespace {
void show(const mf::Ref<mf::GameObject>& o, bool visible)
{
    if (mf::GameObject* g = o.get()) g->setActive(visible);
}

mf::GameObject* robotControls()
{
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->robotControls.get() : nullptr;
}

mf::GameObject* bikeControls()
{
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->BikeControls.get() : nullptr;
}

void showControlSet(mf::GameObject* set, bool visible)
{
    if (set) set->setActive(visible);
}

void placeAt(mf::GameObject* who, const mf::GameObject* where)
{
    if (who && where)
        who->transform().setPositionAndRotation(where->transform().position(), where->transform().rotation());
}
} // namespace

void GamePlayManager::followNewForm()
{
    // The minimap and the enemies follow whichever form the player is now.
    if (mf::MiniMap* mm = miniMapHandler.get()) mm->setTarget(myPlayer.get());
    if (EnemyRegistry* reg = NPCRegistry.get()) reg->setPlayerObj(myPlayer.get());
}

void GamePlayManager::beginFormChange(mf::GameObject* button, mf::GameObject* rig, bool leavingBike)
{
    show(myPlayer, false);
    showControlSet(leavingBike ? bikeControls() : robotControls(), false);
    if (LevelModel* lm = levelModel.get()) lm->CriminalRangeConvert();
    if (button) button->setActive(false);
    if (rig) {
        placeAt(rig, myPlayer.get());
        rig->setActive(true);
    }
    if (mf::AudioSource* s = robotConversionSound.get()) s->play();
    show(playerCam, false);
}

void GamePlayManager::ConvertCrocoTorobot()
{
    beginFormChange(RobotButton.get(), TransformCrocoToRobot.get(), false);
    startRoutine(crocoToRobot());
}

void GamePlayManager::ConvertRobotToCroco()
{
    beginFormChange(Crocodilebutton.get(), TransformRobotToCroco.get(), false);
    startRoutine(robotToCroco());
}

void GamePlayManager::ConvertBikeToRobotlion()
{
    beginFormChange(BikeToLion.get(), BikeToRobotLionAnim.get(), true);
    startRoutine(bikeToRobotLion());
}

void GamePlayManager::ConvertRobotlionToBike()
{
    beginFormChange(LionTobike.get(), RobotLionToBikeAnim.get(), false);
    startRoutine(robotLionToBike());
}

mf::Routine GamePlayManager::crocoToRobot()
{
    co_await mf::wait(timeToTransform);
    playerInit(0);
    if (Characters.size() > 1) {
        myPlayer = Characters[0];
        placeAt(myPlayer.get(), Characters[1].get());
    }
    show(TransformCrocoToRobot, false);
    show(playerCam, true);
    followNewForm();
    if (GpUiManager* hud = gpUiManager.get()) hud->RobotControlsActive();
    co_await mf::wait(1.0);
    show(Crocodilebutton, true);
    co_await mf::wait(1.0);
    if (LevelModel* lm = levelModel.get()) lm->CriminalRangeRevert();
    show(myPlayer, true);
    showControlSet(robotControls(), true);
    NPCUpdateRequired = true;
}

mf::Routine GamePlayManager::robotToCroco()
{
    co_await mf::wait(timeToTransform);
    playerInit(1);
    if (Characters.size() > 1) {
        myPlayer = Characters[1];
        show(Shooting_buttons, true);
        placeAt(myPlayer.get(), Characters[0].get());
    }
    show(TransformRobotToCroco, false);
    show(playerCam, true);
    show(myPlayer, true);
    followNewForm();
    if (GpUiManager* hud = gpUiManager.get()) hud->RobotControlsActive();
    co_await mf::wait(1.0);
    show(RobotButton, true);
    if (LevelModel* lm = levelModel.get()) lm->CriminalRangeRevert();
    show(myPlayer, true);
    showControlSet(robotControls(), true);
    NPCUpdateRequired = true;
}

mf::Routine GamePlayManager::bikeToRobotLion()
{
    co_await mf::wait(timeToTransform);
    playerInit(1);
    if (Characters.size() > 2) {
        myPlayer = Characters[1];
        show(Shooting_buttons, true);
        placeAt(myPlayer.get(), Characters[2].get());
    }
    // Leaving the bike: its camera gives way to the gameplay camera shown below.
    if (GameManager* gm = GameManager::instance.get(); gm && gm->Bikecamera) gm->Bikecamera->setActive(false);
    show(BikeToRobotLionAnim, false);
    show(playerCam, true);
    show(myPlayer, true);
    followNewForm();
    if (GpUiManager* hud = gpUiManager.get()) hud->RobotControlsActive();
    co_await mf::wait(1.0);
    show(LionTobike, true);
    if (LevelModel* lm = levelModel.get()) lm->CriminalRangeRevert();
    showControlSet(robotControls(), true);
    NPCUpdateRequired = true;
}

mf::Routine GamePlayManager::robotLionToBike()
{
    co_await mf::wait(timeToTransform);
    playerInit(2); // shows the bike and the bike camera
    if (Characters.size() > 2) {
        myPlayer = Characters[2];
        placeAt(myPlayer.get(), Characters[1].get());
    }
    show(RobotLionToBikeAnim, false);
    show(myPlayer, true);
    followNewForm();
    if (GpUiManager* hud = gpUiManager.get()) hud->BikeControlsActive();
    co_await mf::wait(1.0);
    show(LionTobike, false);
    show(BikeToLion, true);
    if (LevelModel* lm = levelModel.get()) lm->CriminalRangeRevert();
    showControlSet(bikeControls(), true);
    // The bike camera serves here, so the gameplay camera stays hidden, and no AI restart is asked for.
}
