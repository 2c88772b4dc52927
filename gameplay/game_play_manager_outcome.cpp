// The gameplay manager's share of a mission's outcome: enemy damage passed to the hero, the hero's health relayed to
// the HUD, the low-health beep, the death sequence, kills counted against the level's target, the win by kills,
// and the reloads of the next and restart buttons.

#include "gameplay/game_play_manager.h"

#include <string>

#include "hero/hero_controller_extension.h"
#include "hud/gp_ui_manager.h"
#include "hud/sound_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "state/game_constants.h"

namespace {
SoundManager* sounds() { return SoundManager::instance.get(); }

void reloadGamePlay()
{
    if (mf::Engine* e = mf::Engine::current()) e->loadScene("GamePlay");
}
} // namespace

void GamePlayManager::ConsumePlayerHealth(float damage)
{
    if (!playerControllerExtension)
        playerControllerExtension = gameObject().scene().findObjectOfType<HeroControllerExtension>();
    if (HeroControllerExtension* ext = playerControllerExtension.get())
        ext->ApplyDamage(damage);
    else
        mf::logWarning("GamePlayManager: damage ", damage, " with no hero extension in the scene");
}

void GamePlayManager::NormalizedHealthLeft(float value)
{
    if (GpUiManager* hud = gpUiManager.get()) hud->UpdateHealthBar(value);
}

void GamePlayManager::ShowWarning()
{
    // The HUD raises a warning on every health update in the band; one beep runs per warning shown.
    if (GameConstants::isShowingWarning) return;
    GameConstants::isShowingWarning = true;
    if (SoundManager* sm = sounds()) sm->PlayWarningBeepSound(true);
    startRoutine(warningBeep());
}

mf::Routine GamePlayManager::warningBeep()
{
    co_await mf::wait(10.0);
    // The flag stays set: the beep comes back only after health rose above the band and fell again.
    if (SoundManager* sm = sounds()) sm->PlayWarningBeepSound(false);
}

void GamePlayManager::CancelWarning()
{
    GameConstants::isShowingWarning = false;
    if (SoundManager* sm = sounds()) sm->PlayWarningBeepSound(false);
    SetTexture();
}

void GamePlayManager::OnRobotDied() { startRoutine(deathScene()); }

mf::Routine GamePlayManager::deathScene()
{
    mf::GameObject* wreck = robotDeathScene.get();
    if (mf::GameObject* p = myPlayer.get()) {
        if (wreck) wreck->transform().setPositionAndRotation(p->transform().position(), p->transform().rotation());
        p->setActive(false);
    }
    if (wreck) wreck->setActive(true);
    if (SoundManager* sm = sounds()) sm->PlaySparkSound(true);
    co_await mf::wait(3.0);
    if (SoundManager* sm = sounds()) {
        sm->PlaySparkSound(false);
        sm->PlayRobotOffSound(true);
    }
    co_await mf::wait(1.0);
    // The HUD wrote the failure reason (health) before it raised the death.
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowLevelFailDialogue();
}

void GamePlayManager::SetEnemiesToKill(int count)
{
    totalEnemiesToKill = count;
    startRoutine(enemyBar(0.0));
}

mf::Routine GamePlayManager::enemyBar(double wait)
{
    co_await mf::wait(wait);
    if (GpUiManager* hud = gpUiManager.get())
        hud->UpdateEnemyBar(std::to_string(enemiesKilledSoFar) + "/" + std::to_string(totalEnemiesToKill));
}

void GamePlayManager::EnemyKilled()
{
    ++enemiesKilledSoFar;
    if (GameConstants::currentLevel <= GameConstants::TotalLevels) {
        startRoutine(enemyBar(0.0));
        // The complete call is made once, at the exact count; later kills only move the bar (4/3).
        if (enemiesKilledSoFar == totalEnemiesToKill && currentLevelType != 3) invoke("LevelCompleteHandler", 1.5);
        return;
    }
    // Beyond the campaign a full count heals the robot and starts the count again; the level never ends on it.
    if (enemiesKilledSoFar == totalEnemiesToKill) {
        enemiesKilledSoFar = 0;
        HeroControllerExtension* ext = playerControllerExtension.get();
        if (!ext) return;
        ext->AddHealth(10);
        if (GameConstants::currentLevel != 17) ext->AddHealth(10);
    }
}

void GamePlayManager::LevelCompleteHandler()
{
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowLevelCompleteDialogue();
}

void GamePlayManager::OnNextPressed()
{
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowLoading();
    GameConstants::Env_live = false;
    reloadGamePlay();
}

void GamePlayManager::OnRestartPressed()
{
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowLoading();
    reloadGamePlay();
}
