#include "platform/kits/enemy_attack.h"

#include "platform/core/reflect.h"

MF_REGISTER(EnemyAttack)
{
    t.field("playerObj", &EnemyAttack::playerObj);
    t.field("damage", &EnemyAttack::damage);
}
