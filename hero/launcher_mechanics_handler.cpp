/*
 * Turns a button press into two independent routines, one that launches a missile and one that
 * unlocks the button.
 */
#include "hero/launcher_mechanics_handler.h"

#include "hud/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/scene/prefab.h"

// Locks the button through the event only; a call made while it is locked still launches.
void LauncherMechanics_Handler::rocketLauncher_Clicked()
{
    SetRocketButton.raise(false);
    // Each press runs its own 10 s re-arm.
    startRoutine(reArm());
    startRoutine(launch());
}

// Does not depend on launch, so the button comes back even when no missile could be made.
mf::Routine LauncherMechanics_Handler::reArm()
{
    co_await mf::wait(10.0);
    SetRocketButton.raise(true);
}

mf::Routine LauncherMechanics_Handler::launch()
{
    if (SoundManager* sm = SoundManager::instance.get()) sm->SetRocketFiredSound(true);
    co_await mf::nextFrame();
    mf::GameObject* at = rocketSpawn_Point.get();
    if (!rocket || !at) {
        mf::logWarning("LauncherMechanics_Handler: no missile template or spawn point on ", gameObject().path());
        co_return;
    }
    // The spawn point gives only the position; the rotation is that of the template's first
    // object, or identity for an empty template.
    const auto& objects = rocket->sceneTemplate().objects();
    mf::Quat rotation = objects.empty() ? mf::Quat::identity() : objects.front().rotation;
    rocket->instantiate(gameObject().scene(), at->transform().position(), rotation);
}

MF_REGISTER(LauncherMechanics_Handler)
{
    t.field("rocketSpawn_Point", &LauncherMechanics_Handler::rocketSpawn_Point);
    t.field("rocket", &LauncherMechanics_Handler::rocket);
    t.method("rocketLauncher_Clicked", &LauncherMechanics_Handler::rocketLauncher_Clicked);
}
