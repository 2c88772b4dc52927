#pragma once
// The damage receiver of an enemy: hit points, the body (or ragdoll bodies) and the death paths.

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

    void ApplyDamage(float damage, mf::Vec3 attackDir, mf::Vec3 attackerPos, mf::GameObject* attacker, bool isPlayer,
                     bool isExplosion, mf::RigidBody* hitBody, float bodyForce);
};
