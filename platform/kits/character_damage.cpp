/*
 * Takes hits for an enemy and carries out its death once. ApplyDamage is the way in: a hit that
 * leaves hit points may alert the AI and trigger a flinch, while a fatal one sets dead_ and picks
 * a path by the number of entries in bodies. Both paths go through stopEverything, which shuts
 * down the AI, attack and colliders, before an animation, fallOver or goLimp shows the death. The
 * object itself stays until the delayed destroy, so the corpse can still move.
 */
#include "platform/kits/character_damage.h"

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/kits/enemy_ai.h"
#include "platform/kits/enemy_attack.h"
#include "platform/kits/enemy_hooks.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

void CharacterDamage::ApplyDamage(float damage, mf::Vec3 attackDir, mf::Vec3 attackerPos, mf::GameObject* attacker,
                                  bool isPlayer, bool isExplosion, mf::RigidBody* hitBody, float bodyForce)
{
    (void)attacker;
    if (dead_) return;
    // Exactly 0 is fatal, and the value is not floored: 100 hit points less 130 stays at -30.
    hitPoints -= damage;
    if (hitPoints > 0) {
        if (isPlayer)
            if (EnemyAI* ai = gameObject().getComponent<EnemyAI>(); ai && ai->isActiveAndEnabled()) ai->alert();
        // A flinch, at most every half second (a minigun reports fifty hits a second).
        if (mf::Animator* anim = gameObject().getComponent<mf::Animator>();
            anim && anim->isActiveAndEnabled() && anim->hasParameter("Hit") && mf::Time::time() >= nextFlinch_) {
            anim->setTrigger("Hit");
            nextFlinch_ = mf::Time::time() + 0.5;
        }
        return;
    }
    // Set before EnemyKilled goes out, so damage dealt by a listener ends at the early return and
    // cannot start a second death.
    dead_ = true;
    // Nothing targets or counts it again.
    gameObject().setTag("Untagged");
    // Counts entries, not live references, so two empty entries still choose the ragdoll path.
    if (bodies.size() <= 1) {
        EnemyKilled.raise();
        stopEverything(true);
        // The death: a graph's "Dead", else a clip player's "GotShot", else it simply falls over.
        mf::Animator* anim = gameObject().getComponent<mf::Animator>();
        mf::ClipPlayer* clips = gameObject().getComponent<mf::ClipPlayer>();
        if (anim && anim->isActiveAndEnabled() && anim->hasParameter("Dead"))
            anim->setBool("Dead", true);
        else if (clips && clips->isActiveAndEnabled() && clips->findClip("GotShot"))
            clips->play("GotShot");
        else
            startRoutine(fallOver());
    } else {
        // The animator has to be off before the limbs go limp, or it would keep posing them.
        stopEverything(false);
        goLimp(attackDir, attackerPos, isExplosion, hitBody, bodyForce);
    }
    mf::EnemyHooks::playSound(mf::EnemySound::Die);
    if (isExplosion) mf::EnemyHooks::playSound(mf::EnemySound::Blast);
    gameObject().scene().destroy(&gameObject(), removeDelay);
}

void CharacterDamage::stopEverything(bool keepAnimator)
{
    // kill() rather than a plain disable: it also leaves the registry and keeps the AI dead if it
    // is enabled again.
    if (EnemyAI* ai = gameObject().getComponent<EnemyAI>()) ai->kill();
    if (EnemyAttack* at = gameObject().getComponent<EnemyAttack>()) at->setEnabled(false);
    if (!keepAnimator)
        if (mf::Animator* anim = gameObject().getComponent<mf::Animator>()) anim->setEnabled(false);
    // The corpse stops where it fell and no longer stops shots, missiles or the hero.
    if (mf::RigidBody* rb = gameObject().getComponent<mf::RigidBody>()) {
        if (!rb->isKinematic()) {
            rb->setVelocity({});
            rb->setAngularVelocity({});
        }
        rb->setKinematic(true);
    }
    // A ragdoll keeps the colliders of its limbs; everything else of the enemy stops colliding.
    std::vector<mf::Collider*> colliders;
    // keepAnimator also tells the two deaths apart here: the plain death disables colliders down
    // the hierarchy, the ragdoll only those on the root object.
    if (keepAnimator)
        gameObject().getComponentsInChildren(colliders, true);
    else
        gameObject().getComponents(colliders);
    for (mf::Collider* c : colliders) c->setEnabled(false);
}

void CharacterDamage::goLimp(mf::Vec3 attackDir, mf::Vec3 attackerPos, bool isExplosion, mf::RigidBody* hitBody,
                             float bodyForce)
{
    mf::RigidBody* own = gameObject().getComponent<mf::RigidBody>();
    mf::RigidBody* struck = hitBody;
    for (auto& ref : bodies) {
        mf::RigidBody* b = ref.get();
        // stopEverything has just made the root body kinematic to hold the corpse; releasing it
        // here would undo that.
        if (!b || b == own) continue;
        b->setKinematic(false);
        b->setUseGravity(true);
        // With no hit body given, the first usable limb takes the blow.
        if (!struck) struck = b;
    }
    if (!struck || bodyForce == 0) return;
    mf::Vec3 dir = attackDir;
    // A blast without a direction pushes away from its centre: attackerPos (0, 0, 0) and a limb at
    // (3, 0, 4) give (0.6, 0, 0.8) once normalised.
    if (isExplosion && dir.sqrLength() < 1e-8f) dir = struck->position() - attackerPos;
    if (dir.sqrLength() < 1e-8f) return;
    struck->addForce(dir.normalized() * bodyForce, mf::ForceMode::Impulse);
}

mf::Routine CharacterDamage::fallOver()
{
    // Tips over backwards about the feet (the object's origin) until it lies on the ground.
    mf::Quat start = transform().rotation();
    mf::Quat end = start * mf::Quat::euler(-85, 0, 0);
    float t = 0;
    // The floor keeps a fallTime of 0 from dividing by zero below.
    float length = fallTime > 0.01f ? fallTime : 0.01f;
    while (t < 1) {
        co_await mf::nextFrame();
        t += mf::Time::deltaTime() / length;
        // Half way through, t * t is 0.25, so about 21 of the 85 degrees are done; the pin at 1
        // ends exactly on the final pose.
        float eased = t >= 1 ? 1 : t * t; // falls faster as it goes
        transform().setRotation(mf::slerp(start, end, eased));
    }
}

MF_REGISTER(CharacterDamage)
{
    t.field("hitPoints", &CharacterDamage::hitPoints);
    t.field("bodies", &CharacterDamage::bodies);
    t.field("fallTime", &CharacterDamage::fallTime);
    t.field("removeDelay", &CharacterDamage::removeDelay);
    t.property<bool>(
        "isDead", [](const CharacterDamage& d) { return d.isDead(); }, nullptr);
    t.method("ApplyDamage", &CharacterDamage::ApplyDamage);
}
