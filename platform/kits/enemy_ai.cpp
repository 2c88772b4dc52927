#include "platform/kits/enemy_ai.h"

#include "platform/core/reflect.h"

MF_REGISTER(EnemyAI)
{
    t.field("shootRange", &EnemyAI::shootRange);
    t.field("attackRange", &EnemyAI::attackRange);
    t.field("listenRange", &EnemyAI::listenRange);
    t.field("target", &EnemyAI::target);
    t.field("playerObj", &EnemyAI::playerObj);
    t.field("spawned", &EnemyAI::spawned);
}
