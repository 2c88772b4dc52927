#pragma once
// An enemy's attack: melee at close range and shots whose first hit outside the enemy itself decides.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}

class EnemyAttack : public mf::Behaviour {
public:
    /// A shot hit the player; damage uniform between `damage` and twice it.
    static inline mf::Event<float> ConsumePlayerHealth;

    mf::Ref<mf::GameObject> playerObj;
    float damage = 5;
};
