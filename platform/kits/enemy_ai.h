#pragma once
// An enemy's brain: patrols, hears the player within listenRange, chases within attackRange, fires within
// shootRange; moves on the city's navigation mesh. The component's enabled flag is the AI's switch.

#include "platform/core/behaviour.h"

namespace mf {
class GameObject;
}

class EnemyAI : public mf::Behaviour {
public:
    float shootRange = 25;
    float attackRange = 40;
    float listenRange = 50;
    /// The point it pursues.
    mf::Ref<mf::GameObject> target;
    /// The object it regards as the player.
    mf::Ref<mf::GameObject> playerObj;
    bool spawned = false;
};
