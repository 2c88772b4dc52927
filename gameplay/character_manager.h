#pragma once
// A plain holder on each on-foot character's root naming the character's parts; no behaviour of its own.

#include "platform/core/behaviour.h"

namespace mf {
class GameObject;
class ClipPlayer;
} // namespace mf
class LauncherMechanics_Handler;
class MiniGun_FireScript_Handler;

class CharacterManager : public mf::Behaviour {
public:
    /// The object carrying HeroCtrl, HeroControllerExtension and HeroCamera.
    mf::Ref<mf::GameObject> Player;
    mf::Ref<mf::ClipPlayer> Gun, Gun1;
    mf::Ref<mf::GameObject> DeathScene;
    mf::Ref<LauncherMechanics_Handler> RocketLauncherHandler;
    mf::Ref<mf::GameObject> DustParticals;
    mf::Ref<MiniGun_FireScript_Handler> MiniGunfireHandler, MiniGunfireHandler1;
};
