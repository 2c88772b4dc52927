/*
 * Keeps the list of enemies that are up and restarts their AI when the game asks. An enemy enters
 * through add() and leaves through remove(), and the AI's own registered_ flag is kept in step
 * with the list. awake() claims the shared instance and gathers enemies that woke earlier;
 * fixedUpdate() then polls the restart hook.
 */
#include "platform/kits/enemy_registry.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/kits/enemy_ai.h"
#include "platform/kits/enemy_hooks.h"

void EnemyRegistry::setPlayerObj(mf::GameObject* player) { playerObj = player; }

void EnemyRegistry::add(EnemyAI* ai)
{
    if (!ai || ai->registered_) return;
    ai->registered_ = true;
    enemies.emplace_back(ai);
}

void EnemyRegistry::remove(EnemyAI* ai)
{
    if (!ai) return;
    ai->registered_ = false;
    std::erase_if(enemies, [ai](const mf::Ref<EnemyAI>& r) { return r.get() == ai; });
}

int EnemyRegistry::count() const
{
    int n = 0;
    for (auto& e : enemies) n += e && !e->dead();
    return n;
}

void EnemyRegistry::RestartAll()
{
    std::erase_if(enemies, [](const mf::Ref<EnemyAI>& r) { return !r; });
    // A copy: an AI's enable hook may touch the list (it never adds twice, but stay safe).
    std::vector<mf::Ref<EnemyAI>> list = enemies;
    for (auto& ref : list) {
        EnemyAI* ai = ref.get();
        if (!ai) continue;
        // Both calls are made whatever the flag was, so an AI that was switched off comes out
        // switched on.
        ai->setEnabled(false);
        ai->setEnabled(true);
    }
    ++restarts;
}

EnemyRegistry* EnemyRegistry::of(mf::Scene& scene)
{
    // The shared instance may belong to another scene, so its scene is compared before it is
    // returned.
    if (EnemyRegistry* r = instance.get(); r && &r->gameObject().scene() == &scene) return r;
    return scene.findObjectOfType<EnemyRegistry>(true);
}

void EnemyRegistry::awake()
{
    instance = this;
    // Enemies that came up before the registry did.
    std::vector<EnemyAI*> found;
    gameObject().scene().findObjectsOfType(found, true);
    for (EnemyAI* ai : found)
        if (ai->awoke_ && !ai->dead()) add(ai);
}

void EnemyRegistry::fixedUpdate()
{
    if (mf::EnemyHooks::takeRestartRequest()) RestartAll();
}

MF_REGISTER(EnemyRegistry)
{
    t.field("playerObj", &EnemyRegistry::playerObj);
    t.field("enemies", &EnemyRegistry::enemies);
    t.field("restarts", &EnemyRegistry::restarts);
    t.property<int>(
        "count", [](const EnemyRegistry& r) { return r.count(); }, nullptr);
    t.method("setPlayerObj", &EnemyRegistry::setPlayerObj);
    t.method("RestartAll", &EnemyRegistry::RestartAll);
}
