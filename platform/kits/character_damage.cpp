#include "platform/kits/character_damage.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/rigid_body.h"

// The enemy package fills in the death animation, the ragdoll path and the removal; the plain death that the
// levels count is here already.
void CharacterDamage::ApplyDamage(float damage, mf::Vec3, mf::Vec3, mf::GameObject*, bool, bool, mf::RigidBody*, float)
{
    if (hitPoints <= 0) return;
    hitPoints -= damage;
    if (hitPoints > 0 || bodies.size() > 1) return;
    gameObject().setTag("Untagged"); // nothing targets or counts it again
    EnemyKilled.raise();
}

MF_REGISTER(CharacterDamage)
{
    t.field("hitPoints", &CharacterDamage::hitPoints);
    t.field("bodies", &CharacterDamage::bodies);
    t.method("ApplyDamage", &CharacterDamage::ApplyDamage);
}
