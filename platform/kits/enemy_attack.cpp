/*
 * Carries out an enemy's shots and close-range strikes as raycasts and raises ConsumePlayerHealth
 * when the first thing met is the player. Shoot() and Melee() set the next allowed time but do not
 * check it, so the caller asks readyToFire() or readyToStrike() first. Both pass what they hit to
 * hurtIfPlayer(), which judges it and raises the event. Shoot() also keeps the blocked flag and
 * starts flash(), a routine that shows the muzzle flash and tracer and hides them shortly after.
 */
#include "platform/kits/enemy_attack.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/kits/enemy_hooks.h"
#include "platform/physics/physics.h"
#include "platform/scene/prefab.h"

namespace {
constexpr double kFlashSeconds = 0.06;

/// The object tagged "Player" that `hit` is, or is part of; null when there is none.
mf::GameObject* playerOf(mf::GameObject* hit)
{
    // Climbs from the hit object towards the root, so a hit on a collider somewhere below the
    // tagged hero still finds the hero.
    for (mf::GameObject* o = hit; o; o = o->parent())
        if (o->compareTag("Player")) return o;
    return nullptr;
}
} // namespace

bool EnemyAttack::readyToFire() const { return mf::Time::time() >= nextShot_; }

bool EnemyAttack::readyToStrike() const { return mf::Time::time() >= nextStrike_; }

mf::Vec3 EnemyAttack::shotOrigin() const
{
    if (mf::GameObject* m = muzzle.get()) return m->transform().position();
    if (mf::GameObject* aim = gameObject().child(0)) return aim->transform().position();
    return transform().position() + mf::Vec3::up() * 1.3f;
}

bool EnemyAttack::hurtIfPlayer(mf::GameObject* hitObject, float amount)
{
    mf::GameObject* who = playerOf(hitObject);
    // The game's check gets the tagged object, not the part that was hit, because it looks for the
    // hero's extension there.
    if (!who || !mf::EnemyHooks::isPlayer(*who)) return false;
    ConsumePlayerHealth.raise(amount);
    return true;
}

bool EnemyAttack::Shoot(mf::Vec3 point)
{
    nextShot_ = mf::Time::time() + fireInterval;
    ++shotsFired;
    mf::Vec3 from = shotOrigin();
    mf::Vec3 dir = point - from;
    // An aim point on the muzzle itself gives no direction to normalise, so the shot goes straight
    // ahead.
    if (dir.sqrLength() < 1e-8f) dir = transform().forward();
    dir = dir.normalized();
    if (spread > 0) {
        // A point in the cone of half-angle `spread` around the aim.
        float t = std::tan(spread * mf::kDeg2Rad);
        // Taking away the part of the random vector along dir leaves a sideways push no longer
        // than t, so the angle stays within spread: for 2 degrees t is about 0.035, or 3.5 cm per
        // metre flown.
        mf::Vec3 side = mf::Random::insideUnitSphere() * t;
        dir = (dir + (side - dir * mf::dot(side, dir))).normalized();
    }

    mf::EnemyHooks::playSound(mf::EnemySound::Fire);
    mf::RaycastHit hit;
    bool any =
        mf::Physics::raycast(from, dir, hit, shotRange, mf::LayerMask::all(), mf::QueryTriggers::Ignore, &gameObject());
    mf::Vec3 end = any ? hit.point : from + dir * shotRange;
    bool hurt = false;
    if (any) {
        float amount = mf::Random::range(damage, damage * 2);
        hurt = hurtIfPlayer(hit.gameObject(), amount);
        // Set by a wall, cleared by the player; Melee() leaves it as it is.
        blocked_ = !hurt;
        if (hurt) ++shotsHit;
        if (impactEffect && !hurt) {
            mf::Quat facing = mf::Quat::lookRotation(hit.normal.sqrLength() > 0 ? hit.normal : -dir);
            if (mf::GameObject* fx = impactEffect->instantiate(gameObject().scene(), hit.point, facing))
                gameObject().scene().destroy(fx, 1.0f);
        }
    } else {
        blocked_ = false; // a miss into the open
    }
    if (muzzleFlash || tracer) startRoutine(flash(from, end));
    return hurt;
}

bool EnemyAttack::Melee(mf::Vec3 point)
{
    nextStrike_ = mf::Time::time() + meleeInterval;
    mf::Vec3 from = transform().position() + mf::Vec3::up() * 1.2f;
    mf::Vec3 dir = point - from;
    if (dir.sqrLength() < 1e-8f) dir = transform().forward();
    mf::RaycastHit hit;
    if (!mf::Physics::raycast(from, dir.normalized(), hit, meleeReach, mf::LayerMask::all(), mf::QueryTriggers::Ignore,
                              &gameObject()))
        return false;
    return hurtIfPlayer(hit.gameObject(), mf::Random::range(meleeDamage, meleeDamage * 2));
}

// Takes its points by value, because the body goes on after Shoot() has returned and its locals
// are gone.
mf::Routine EnemyAttack::flash(mf::Vec3 from, mf::Vec3 to)
{
    if (mf::GameObject* f = muzzleFlash.get()) f->setActive(true);
    if (mf::GameObject* t = tracer.get()) {
        mf::Vec3 d = to - from;
        float len = d.length();
        if (len > 0.05f) {
            // The box is centred halfway and its Z scale is the length: a shot from z 0 to z 10
            // puts it at z 5 with Z scale 10.
            t->transform().setPositionAndRotation((from + to) * 0.5f, mf::Quat::lookRotation(d / len));
            mf::Vec3 s = t->transform().localScale();
            t->transform().setLocalScale({s.x, s.y, len});
            t->setActive(true);
        }
    }
    co_await mf::wait(kFlashSeconds);
    // The references are read again after the wait, since the objects may have been destroyed
    // meanwhile.
    if (mf::GameObject* f = muzzleFlash.get()) f->setActive(false);
    if (mf::GameObject* t = tracer.get()) t->setActive(false);
}

void EnemyAttack::onDisable()
{
    // Routines end with the component's object only; a disabled attack still hides its effects.
    if (mf::GameObject* f = muzzleFlash.get()) f->setActive(false);
    if (mf::GameObject* t = tracer.get()) t->setActive(false);
}

MF_REGISTER(EnemyAttack)
{
    t.field("playerObj", &EnemyAttack::playerObj);
    t.field("damage", &EnemyAttack::damage);
    t.field("fireInterval", &EnemyAttack::fireInterval);
    t.field("spread", &EnemyAttack::spread);
    t.field("shotRange", &EnemyAttack::shotRange);
    t.field("meleeDamage", &EnemyAttack::meleeDamage);
    t.field("meleeInterval", &EnemyAttack::meleeInterval);
    t.field("meleeReach", &EnemyAttack::meleeReach);
    t.field("muzzle", &EnemyAttack::muzzle);
    t.field("muzzleFlash", &EnemyAttack::muzzleFlash);
    t.field("tracer", &EnemyAttack::tracer);
    t.field("impactEffect", &EnemyAttack::impactEffect);
    t.field("shotsFired", &EnemyAttack::shotsFired);
    t.field("shotsHit", &EnemyAttack::shotsHit);
    t.method("Shoot", &EnemyAttack::Shoot);
    t.method("Melee", &EnemyAttack::Melee);
}
