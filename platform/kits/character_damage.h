#pragma once
// The damage receiver of an enemy: hit points, the body (or ragdoll bodies) and the death paths.
//
// When the hit points fall to 0 or below:
//   - one body at most (the plain death, the one the levels count): the tag becomes "Untagged" first, then
//     EnemyKilled is raised once, then the enemy stops, plays its death ("Dead" on its animator, else "GotShot" on its
//     clip player, else it falls over),
//     stops blocking shots and is removed `removeDelay` seconds later;
//   - two or more bodies (a ragdoll): no EnemyKilled; the animator stops, the bodies go limp and the hit body takes
//     the blow; removal as above.
// Both paths play the game's enemy death sound, and the blast sound for an explosion. Damage to a dead enemy does
// nothing.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace mf {
class GameObject;
class RigidBody;
} // namespace mf

class CharacterDamage : public mf::Behaviour {
public:
    /// An enemy died through the plain death path (one body at most); its tag is "Untagged" by then.
    static inline mf::Event<> EnemyKilled;

    float hitPoints = 100;
    std::vector<mf::Ref<mf::RigidBody>> bodies;

    // Tuning.
    /// Seconds the fall takes when the enemy has no death animation.
    float fallTime = 0.8f;
    /// Seconds from death to removal.
    float removeDelay = 4;

    void ApplyDamage(float damage, mf::Vec3 attackDir, mf::Vec3 attackerPos, mf::GameObject* attacker, bool isPlayer,
                     bool isExplosion, mf::RigidBody* hitBody, float bodyForce);

    bool isDead() const { return dead_; }

private:
    void stopEverything(bool keepAnimator);
    void goLimp(mf::Vec3 attackDir, mf::Vec3 attackerPos, bool isExplosion, mf::RigidBody* hitBody, float bodyForce);
    mf::Routine fallOver();

    bool dead_ = false;
    double nextFlinch_ = 0;
};
