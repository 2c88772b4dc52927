// The player's actions: HUD buttons turned into hero operations, weapon hits turned into damage on enemies, the
// camera's pitch limits while aiming and the landing dust. Also the game's answers to the enemy package's hooks.

#include "gameplay/game_play_manager.h"

#include "hero/hero_camera.h"
#include "hero/hero_controller_extension.h"
#include "hero/hero_ctrl.h"
#include "hero/homing_missile_launcher.h"
#include "hero/launcher_mechanics_handler.h"
#include "hero/mini_gun_fire_script_handler.h"
#include "hud/gp_ui_manager.h"
#include "hud/sound_manager.h"
#include "platform/anim/clip_player.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/kits/character_damage.h"
#include "platform/kits/enemy_hooks.h"

namespace {
// The enemy package asks the game three things; the answers are set once, before anything runs:
// - a shot hit the player when it hit the hero: tagged "Player" and carrying the hero's extension;
// - every enemy's AI starts again when the gameplay manager asks for it after a form change (the request is
//   one-shot: taking it clears it);
// - enemy fire, death and blasts sound through the sound manager.
[[maybe_unused]] const bool enemyHooksInstalled = [] {
    mf::EnemyHooks::setPlayerCheck([](const mf::GameObject& o) {
        return o.compareTag("Player") && o.getComponent<HeroControllerExtension>() != nullptr;
    });
    mf::EnemyHooks::setRestartRequest([] {
        GamePlayManager* gpm = GamePlayManager::instance.get();
        if (!gpm || !gpm->NPCUpdateRequired) return false;
        gpm->NPCUpdateRequired = false;
        return true;
    });
    mf::EnemyHooks::setSoundPlayer([](mf::EnemySound sound) {
        SoundManager* sm = SoundManager::instance.get();
        if (!sm) return;
        switch (sound) {
        case mf::EnemySound::Fire:
            sm->PlayEnemyFireSound();
            break;
        case mf::EnemySound::Die:
            sm->PlayEnemyDieSound();
            break;
        case mf::EnemySound::Blast:
            sm->PlayBlastSound();
            break;
        }
    });
    return true;
}();

void playBarrels(const mf::Ref<mf::ClipPlayer>& a, const mf::Ref<mf::ClipPlayer>& b, const char* clip)
{
    if (mf::ClipPlayer* p = a.get()) p->play(clip, 5.0f);
    if (mf::ClipPlayer* p = b.get()) p->play(clip, 5.0f);
}

void damageEnemy(mf::GameObject* enemy, float damage, mf::GameObject* attacker)
{
    if (!enemy) return;
    CharacterDamage* cd = enemy->getComponent<CharacterDamage>();
    if (!cd) cd = enemy->getComponentInParent<CharacterDamage>();
    if (cd) cd->ApplyDamage(damage, {}, {}, attacker, true, false, nullptr, 0.0f);
}
} // namespace

void GamePlayManager::OnPunchPressed()
{
    if (HeroCtrl* hc = playerController.get()) hc->DoPunch();
}

void GamePlayManager::OnKickPressed()
{
    if (HeroCtrl* hc = playerController.get()) hc->DoKick();
}

void GamePlayManager::OnFlyPressed()
{
    HeroCtrl* hc = playerController.get();
    if (!hc) return;
    if (hc->PlayerState())
        hc->StopFlying();
    else
        hc->StartFlying();
    if (GpUiManager* hud = gpUiManager.get()) hud->SetFlying(hc->PlayerState());
}

void GamePlayManager::StopRobotFlying()
{
    if (HeroCtrl* hc = playerController.get()) hc->StopFlying();
}

void GamePlayManager::RobotFlyingStopped()
{
    if (GpUiManager* hud = gpUiManager.get(); hud && playerController) hud->SetFlying(playerController->PlayerState());
}

void GamePlayManager::OnFirePressed(bool pressed)
{
    if (MiniGun_FireScript_Handler* g = miniGunFireHandler.get()) g->fireButton_State(pressed);
    if (MiniGun_FireScript_Handler* g = miniGunFireHandler2.get()) g->fireButton_State(pressed);
}

void GamePlayManager::OnFireDown() { fireCo = startRoutine(fireRoutine()); }

mf::Routine GamePlayManager::fireRoutine()
{
    playBarrels(Gun, Gun1, "gun_open");
    co_await mf::wait(0.7);
    OnFirePressed(true);
}

void GamePlayManager::OnFireUp()
{
    // A release inside the barrels' 0.7 s opening means no shot at all.
    if (fireCo) stopRoutine(fireCo);
    fireCo = {};
    OnFirePressed(false);
    playBarrels(Gun, Gun1, "gun_close");
}

void GamePlayManager::OnEquipWeaponPressed()
{
    if (HeroCtrl* hc = playerController.get()) hc->doCombat = !hc->doCombat;
    startRoutine("equipWeaponHandler", equipWeaponHandler());
}

mf::Routine GamePlayManager::equipWeaponHandler()
{
    // The hero sees a request that lasts 0.1 s; its own draw-or-holster logic decides what to do with it.
    co_await mf::wait(0.1);
    if (HeroCtrl* hc = playerController.get()) hc->doCombat = !hc->doCombat;
}

void GamePlayManager::OnRocketFirePressed()
{
    if (LauncherMechanics_Handler* l = rocketLauncherHandler.get()) l->rocketLauncher_Clicked();
}

void GamePlayManager::SetRocketButton(bool ready)
{
    if (GpUiManager* hud = gpUiManager.get()) hud->setRocketLauncherButton(ready);
}

void GamePlayManager::OnPickUpPressed()
{
    if (HeroCtrl* hc = playerController.get()) hc->PickUpPerson();
}

void GamePlayManager::GunBulletsFired(mf::GameObject* enemy)
{
    damageEnemy(enemy, float(mf::Random::range(3, 8)), myPlayer.get());
}

void GamePlayManager::RocketFired(mf::GameObject* enemy, HomingMissile_Launcher* missile)
{
    if (missile) missile->DestroyGameobject();
    damageEnemy(enemy, 2000.0f, myPlayer.get());
}

void GamePlayManager::SetYAxis(int minY, int maxY)
{
    if (HeroCamera* cam = playerCamera.get()) {
        cam->minAngleY = minY;
        cam->maxAngleY = maxY;
    }
}

void GamePlayManager::OnLandingEffect()
{
    if (mf::GameObject* dust = dustParticles.get()) {
        dust->setActive(true);
        startRoutine(hideDust());
    }
}

mf::Routine GamePlayManager::hideDust()
{
    co_await mf::wait(0.5);
    if (mf::GameObject* dust = dustParticles.get()) dust->setActive(false);
}
