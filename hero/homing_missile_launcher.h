#pragma once
// A missile in flight: follows its target until the first collision, reports an enemy it strikes.
//
// When created it collects the scene's enemies and finds the launcher ("Launcher"), the distraction point
// ("RocketDistraction") and the aim point ("Target"). It homes on the enemy nearest to the launcher's line of fire
// when one is ahead (enemyFound), else on the aim point, else it flies straight along the launcher; once it passes
// an aim point it flies on straight. Its speed is `velocity` metres per second of game time. On its first
// collision it stops following; an enemy struck is reported with RocketFired; then it explodes (the explosion
// template, its own sound, its mesh and trail hidden) and the explosion and the missile are removed 5 s later.

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/physics/physics.h"

namespace mf {
class GameObject;
class Prefab;
} // namespace mf

class HomingMissile_Launcher : public mf::Behaviour {
public:
    using RocketLauncherFired = void(mf::GameObject* enemy, HomingMissile_Launcher* referenceObject);
    static inline mf::Event<mf::GameObject*, HomingMissile_Launcher*> RocketFired;

    /// Removes the missile at once.
    void DestroyGameobject();

    mf::Ref<mf::GameObject> closestTarget;
    mf::Ref<mf::GameObject> rocketLauncher;
    std::shared_ptr<mf::Prefab> explosion;
    mf::Ref<mf::GameObject> noTarget;
    mf::Ref<mf::GameObject> target;
    std::vector<mf::Ref<mf::GameObject>> enemiesInScene;
    mf::Ref<mf::GameObject> temp;
    /// Metres per second of game time.
    float velocity = 30;
    bool enemyFound = false;
    bool followTarget = true;
    mf::Vec3 vDirection{};
    mf::RaycastHit hit;

    // Tuning.
    /// Widest angle, in degrees, between the launcher's aim and an enemy it may home on.
    float homingCone = 40;
    /// Furthest enemy it homes on.
    float homingRange = 150;
    /// Seconds it flies without hitting anything before it blows up by itself.
    float lifetime = 8;

    /// Struck something and is exploding.
    bool exploded() const { return exploded_; }

protected:
    void awake() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onCollisionEnter(const mf::Collision& c) override;

private:
    void chooseTarget();
    void strike(mf::GameObject* struck);
    mf::GameObject* pointOf(mf::GameObject* o) const;

    bool exploded_ = false;
    bool reportedBlocked_ = false;
    double bornAt_ = 0;
    mf::Vec3 lastPosition_{};
};
