#pragma once
// One of the robot's two shoulder miniguns: fires while the fire button is held, reports the enemy on its aim line.
//
// Every fixed step it tests the line from `startPosition` to its own first child (the far end of the aim line).
// While the trigger is held: an enemy on the line is reported with GunBulletsFired (once per fixed step, so the
// damage does not depend on the frame rate), sparks fly where the line hits an enemy or the environment, the
// minigun sound plays, the tracer runs, the barrel spins with its muzzle flash flickering and a shell drops every
// 0.1 s. Before animation each frame the gun turns towards the enemy it last hit while that enemy lives.

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/physics/physics.h"

namespace mf {
class GameObject;
class Prefab;
} // namespace mf

class MiniGun_FireScript_Handler : public mf::Behaviour {
public:
    using BulletsFired = void(mf::GameObject* enemy);
    using ChangeYAxis = void(int minY, int maxY);
    /// An enemy is under fire (once per fixed step while the trigger is held and the aim line hits it).
    static inline mf::Event<mf::GameObject*> GunBulletsFired;
    /// Pitch limits for the hero camera while aiming; raised by no operation of the gun.
    static inline mf::Event<int, int> SetYAxis;

    void fireButton_State(bool temp);

    /// The last aim line test.
    mf::RaycastHit hit;
    /// Rotating front of the gun; its first child is the muzzle flash.
    mf::Ref<mf::GameObject> miniGun_FrontSideRotator;
    mf::Ref<mf::GameObject> emptyShellSpawn_location, emptyShellSpawn_locationForGun2;
    /// Empty-shell template.
    std::shared_ptr<mf::Prefab> emptyshells;
    /// The tracer's particle system; its emission is switched.
    mf::Ref<mf::GameObject> bulletTracer;
    /// Impact effect made where the line hits.
    std::shared_ptr<mf::Prefab> fireParticle;
    bool gunStartFiring = false;
    bool firing = false;
    bool stopping = false;
    bool once = false;
    /// Start of the aim line.
    mf::Ref<mf::GameObject> startPosition;
    /// Gun one drops its shells at emptyShellSpawn_location, gun two at emptyShellSpawn_locationForGun2.
    bool gunOne = true;
    /// Aim point of the enemy under fire.
    mf::Ref<mf::GameObject> newTarget;
    /// The part of the gun that turns towards the target.
    mf::Ref<mf::GameObject> ParentTransform;
    /// Hit points of the enemy last hit.
    float healthOfEnemy = 1;
    /// Degrees per second the barrel spins while firing.
    float barrelRotationSpeed = 1080;

protected:
    void fixedUpdate() override;
    void update() override;
    void lateUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    mf::Routine spawnEmptyBullets();
    void impactAt(mf::Vec3 point, const mf::Quat& rotation);
    void setTracer(bool on);
    void setFlash(bool on);

    struct Impact {
        mf::Ref<mf::GameObject> object;
        double madeAt = 0;
    };
    std::vector<Impact> impacts_;
    size_t nextImpact_ = 0;
    double nextImpactTime_ = 0;
    bool soundOn_ = false;
};
