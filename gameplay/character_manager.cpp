/*
 * Registers the character's references by name. GamePlayManager::playerInit copies them when an
 * on-foot character comes into play, so one left empty here ends up empty there too, except
 * Player, for which the root object stands in.
 */
#include "gameplay/character_manager.h"

#include "hero/launcher_mechanics_handler.h"
#include "hero/mini_gun_fire_script_handler.h"
#include "platform/anim/clip_player.h"
#include "platform/core/reflect.h"

MF_REGISTER(CharacterManager)
{
    t.field("Player", &CharacterManager::Player);
    t.field("Gun", &CharacterManager::Gun);
    t.field("Gun1", &CharacterManager::Gun1);
    t.field("DeathScene", &CharacterManager::DeathScene);
    t.field("RocketLauncherHandler", &CharacterManager::RocketLauncherHandler);
    t.field("DustParticals", &CharacterManager::DustParticals);
    t.field("MiniGunfireHandler", &CharacterManager::MiniGunfireHandler);
    t.field("MiniGunfireHandler1", &CharacterManager::MiniGunfireHandler1);
}
