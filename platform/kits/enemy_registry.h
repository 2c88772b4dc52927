#pragma once
// The scene's registry of enemies and of the player object they ask for.
//
// Every enemy AI registers itself when it first comes up, and leaves when it dies. Every fixed step the registry
// asks the game whether every enemy should start again (EnemyHooks::takeRestartRequest: the gameplay manager's
// NPCUpdateRequired after a form change); when asked, it disables and at once re-enables every registered AI that
// still exists, once per request.

#include <functional>
#include <vector>

#include "platform/core/behaviour.h"

namespace mf {
class GameObject;
class Scene;
} // namespace mf
class EnemyAI;

class EnemyRegistry : public mf::Behaviour {
public:
    /// The scene's registry; the newest claims it.
    static inline mf::Ref<EnemyRegistry> instance;

    /// The given object becomes the player for every enemy that asks the registry.
    void setPlayerObj(mf::GameObject* player);

    mf::Ref<mf::GameObject> playerObj;
    std::vector<mf::Ref<EnemyAI>> enemies;
    /// Restarts carried out since the registry came up.
    int restarts = 0;

    void add(EnemyAI* ai);
    void remove(EnemyAI* ai);
    /// Disables and at once re-enables every registered AI that still exists.
    void RestartAll();
    /// Living registered enemies.
    int count() const;

    /// The registry of `scene`: the claimed one when it belongs to that scene, else the first found there.
    static EnemyRegistry* of(mf::Scene& scene);

protected:
    void awake() override;
    void fixedUpdate() override;
};
