// A minimal damage receiver until the enemy package brings the full one (death paths, ragdoll bodies): a hit only
// lowers the hit points, never below zero.

#include "platform/kits/character_damage.h"

#include <algorithm>

#include "platform/core/reflect.h"
#include "platform/physics/rigid_body.h"

void CharacterDamage::ApplyDamage(float damage, mf::Vec3 attackDir, mf::Vec3 attackerPos, mf::GameObject* attacker,
                                  bool isPlayer, bool isExplosion, mf::RigidBody* hitBody, float bodyForce)
{
    (void)attackDir, (void)attackerPos, (void)attacker, (void)isPlayer, (void)isExplosion, (void)hitBody,
        (void)bodyForce;
    hitPoints = std::max(hitPoints - damage, 0.0f);
}

MF_REGISTER(CharacterDamage)
{
    t.field("hitPoints", &CharacterDamage::hitPoints);
    t.field("bodies", &CharacterDamage::bodies);
    t.method("ApplyDamage", &CharacterDamage::ApplyDamage);
}
