#pragma once
// The scene's registry of enemies and of the player object they ask for.

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"

namespace mf {
class GameObject;
}
class EnemyAI;

class EnemyRegistry : public mf::Behaviour {
public:
    /// The given object becomes the player for every enemy that asks the registry.
    void setPlayerObj(mf::GameObject* player);

    mf::Ref<mf::GameObject> playerObj;
    std::vector<mf::Ref<EnemyAI>> enemies;
};
