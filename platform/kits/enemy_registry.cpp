#include "platform/kits/enemy_registry.h"

#include "platform/core/reflect.h"
#include "platform/kits/enemy_ai.h"

void EnemyRegistry::setPlayerObj(mf::GameObject* player) { playerObj = player; }

MF_REGISTER(EnemyRegistry)
{
    t.field("playerObj", &EnemyRegistry::playerObj);
    t.field("enemies", &EnemyRegistry::enemies);
    t.method("setPlayerObj", &EnemyRegistry::setPlayerObj);
}
