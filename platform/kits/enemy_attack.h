#pragma once
// An enemy's attack: melee at close range and shots whose first hit outside the enemy itself decides.
//
// A shot is a ray from the muzzle towards the aimed point, turned by up to `spread` degrees. When the first thing
// it hits, leaving out the enemy and everything below it, is the player (an object tagged "Player", or a part
// below one, that the game's player check accepts: the hero with its extension), ConsumePlayerHealth is raised
// once with a damage drawn uniformly between `damage` and twice it. Anything else hit (a wall, a car) raises
// nothing and marks the shot blocked, which sends the AI closer. Every shot plays the game's enemy fire sound and
// shows the muzzle flash, the tracer and the impact.

#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace mf {
class GameObject;
class Prefab;
} // namespace mf

class EnemyAttack : public mf::Behaviour {
public:
    /// A shot hit the player; damage uniform between `damage` and twice it.
    static inline mf::Event<float> ConsumePlayerHealth;

    mf::Ref<mf::GameObject> playerObj;
    float damage = 5;

    // Tuning.
    /// Seconds between shots.
    float fireInterval = 0.8f;
    /// Largest angle, in degrees, between the aim and a shot.
    float spread = 2;
    /// How far a shot flies.
    float shotRange = 80;
    /// Damage of a close-range strike (uniform between this and twice it) and seconds between strikes.
    float meleeDamage = 8;
    float meleeInterval = 1.2f;
    /// How far a strike reaches from the enemy's chest.
    float meleeReach = 2.2f;
    /// Where shots start (the gun's muzzle); without it, the enemy's first child, else 1.3 m above its feet.
    mf::Ref<mf::GameObject> muzzle;
    /// Shown for a moment at every shot.
    mf::Ref<mf::GameObject> muzzleFlash;
    /// A long thin object (a unit box along +Z) stretched from the muzzle to where the shot ended, for a moment.
    mf::Ref<mf::GameObject> tracer;
    /// Made where a shot hits and removed after a second.
    std::shared_ptr<mf::Prefab> impactEffect;

    /// Shots fired and shots that hit the player since the enemy came up.
    int shotsFired = 0;
    int shotsHit = 0;

    /// Whether the next shot may be fired now.
    bool readyToFire() const;
    bool readyToStrike() const;
    /// Fires one shot at `point` now (spread applied). True when it hit the player.
    bool Shoot(mf::Vec3 point);
    /// Strikes towards `point` now. True when it hit the player.
    bool Melee(mf::Vec3 point);
    /// The last shot hit something that was not the player.
    bool lastShotBlocked() const { return blocked_; }

protected:
    void onDisable() override;

private:
    mf::Vec3 shotOrigin() const;
    /// Resolves a hit: true (and the event raised with `amount`) when it is the player.
    bool hurtIfPlayer(mf::GameObject* hitObject, float amount);
    mf::Routine flash(mf::Vec3 from, mf::Vec3 to);

    double nextShot_ = 0;
    double nextStrike_ = 0;
    bool blocked_ = false;
};
