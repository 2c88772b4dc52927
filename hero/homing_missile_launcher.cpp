/*
 * Flies a missile from creation to explosion. On waking it gathers the scene objects it needs and
 * picks one enemy or the aim point; after that the choice can only be dropped, not replaced. Each
 * late update turns the missile towards what it follows, sweeps the distance of that frame for
 * obstacles and moves it. The sweep, a physics contact and the end of the lifetime all lead into
 * the same strike method, where exploded_ lets only the first one through. From then on the object
 * stays in the scene, inert, until its delayed removal.
 */
#include "hero/homing_missile_launcher.h"

#include <cmath>

#include "hud/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/prefab.h"

namespace {
// Radius of the sphere swept ahead; the sweep is also lengthened by it, so a frame's step of 0.5 m
// is tested over 0.65 m.
constexpr float kSweepRadius = 0.15f;
constexpr float kPassedPoint = 2.0f; // an aim point this close is passed: fly on straight
constexpr double kRemoveAfter = 5.0;

/// The hero a launcher sits on (the outermost object tagged "Player" above it), or null.
mf::GameObject* heroOf(mf::GameObject* o)
{
    // Overwritten at each tagged ancestor on the way up, so the last match, the outermost one,
    // wins. With a tagged hand inside a tagged body the result is the body, and partOf then covers
    // the whole hero.
    mf::GameObject* hero = nullptr;
    for (; o; o = o->parent())
        if (o->compareTag("Player")) hero = o;
    return hero;
}

// False when either side is null, so without a launcher or a tagged hero nothing counts as part of
// the hero.
bool partOf(const mf::GameObject* o, const mf::GameObject* whole)
{
    return o && whole && (o == whole || o->isDescendantOf(whole));
}

// Unlike heroOf this stops at the nearest match, starting with the object itself. Null in gives
// null out, which strike relies on when nothing was hit.
mf::GameObject* enemyOf(mf::GameObject* o)
{
    for (; o; o = o->parent())
        if (o->compareTag("Enemy")) return o;
    return nullptr;
}

// The tag is tested again on each call, so an enemy that is untagged or deactivated counts as dead
// even while its object still exists.
bool alive(const mf::Ref<mf::GameObject>& enemy)
{
    return enemy && enemy->activeInHierarchy() && enemy->compareTag("Enemy");
}
} // namespace

void HomingMissile_Launcher::awake()
{
    bornAt_ = mf::Time::time();
    lastPosition_ = transform().position();
    mf::Scene& s = gameObject().scene();
    // The list is taken once, so enemies that appear after the missile are not candidates.
    std::vector<mf::GameObject*> found;
    s.findAllWithTag("Enemy", found);
    enemiesInScene.assign(found.begin(), found.end());
    rocketLauncher = s.findWithTag("Launcher");
    noTarget = s.findWithTag("RocketDistraction");
    target = s.findWithTag("Target");
    // Must come last: the choice reads the launcher, the aim point and the enemy list filled in
    // above.
    chooseTarget();
}

mf::GameObject* HomingMissile_Launcher::pointOf(mf::GameObject* o) const
{
    // An enemy is aimed at through its first child (the aim point).
    if (o && o->compareTag("Enemy") && o->child(0)) return o->child(0);
    return o;
}

void HomingMissile_Launcher::chooseTarget()
{
    mf::Vec3 from = rocketLauncher ? rocketLauncher->transform().position() : transform().position();
    mf::Vec3 aim = rocketLauncher ? rocketLauncher->transform().forward() : transform().forward();
    if (target) {
        mf::Vec3 toTarget = target->transform().position() - from;
        // The line to the aim point replaces the launcher's forward axis, unless the two positions
        // practically coincide and give no direction.
        if (toTarget.sqrLength() > 1e-6f) aim = toTarget;
    }
    // The cone is the first limit and shrinks to the best angle so far. With a cone of 40 and
    // enemies at 25, 10 and 30 degrees, the first two are taken in turn and the third is refused.
    // Distance decides only whether an enemy is in range, not which one wins.
    float best = homingCone;
    for (auto& e : enemiesInScene) {
        if (!alive(e)) continue;
        mf::Vec3 to = e->transform().position() - from;
        float d = to.length();
        // An enemy almost at the starting point is skipped because the angle to a near-zero vector
        // means nothing.
        if (d > homingRange || d < 1e-3f) continue;
        float angle = mf::angleBetween(aim, to);
        if (angle <= best) {
            best = angle;
            closestTarget = e;
        }
    }
    enemyFound = bool(closestTarget);
    vDirection = aim.sqrLength() > 1e-8f ? aim.normalized() : mf::Vec3::forward();
    // Without anything to follow it sets off along the launcher.
    if (!enemyFound && !target) transform().setRotation(mf::Quat::lookRotation(vDirection));
}

void HomingMissile_Launcher::fixedUpdate()
{
    if (exploded_) return;
    // With null there is no enemy to report, so the missile explodes without raising RocketFired.
    if (mf::Time::time() - bornAt_ > lifetime) strike(nullptr); // flew off into the distance
}

void HomingMissile_Launcher::lateUpdate()
{
    if (exploded_) return;
    // The launcher's view of the aim point (a diagnostic only).
    if (rocketLauncher && target) {
        mf::RaycastHit view;
        bool blocked =
            mf::Physics::linecast(rocketLauncher->transform().position(), target->transform().position(), view,
                                  mf::LayerMask::all(), mf::QueryTriggers::Ignore, heroOf(rocketLauncher.get()));
        // Logged at most once per missile; the flag stays set after the first blocked view.
        if (blocked && !reportedBlocked_) mf::logInfo("blocked");
        reportedBlocked_ = reportedBlocked_ || blocked;
    }

    // Stays null when there is nothing to follow; the rotation is then left alone and the missile
    // keeps its last heading.
    mf::GameObject* follow = nullptr;
    if (followTarget) {
        if (enemyFound) {
            if (alive(closestTarget))
                follow = pointOf(closestTarget.get());
            else
                enemyFound = false, closestTarget = nullptr, target = nullptr; // it died first: fly on straight
        } else if (target && target->activeInHierarchy()) {
            // Turning towards a point already reached would swing the missile back round it, so
            // the point is dropped for good.
            if (mf::distance(target->transform().position(), transform().position()) < kPassedPoint)
                target = nullptr;
            else
                follow = target.get();
        }
    }
    if (follow) transform().lookAt(follow->transform().position(), mf::Vec3::up());
    vDirection = transform().forward();

    float step = velocity * mf::Time::deltaTime();
    if (step <= 0) return;
    // Sweep the way ahead, past the hero who fired it.
    mf::Vec3 from = transform().position();
    mf::GameObject* hero = heroOf(rocketLauncher.get());
    // Up to three sweeps, each starting just beyond the part of the hero met before. With a step
    // of 0.6 and the hero hit at 0.2, the start moves on 0.25 and 0.35 remains to be tested.
    for (int pass = 0; pass < 3; ++pass) {
        if (!mf::Physics::sphereCast(from, kSweepRadius, vDirection, hit, step + kSweepRadius, mf::LayerMask::all(),
                                     mf::QueryTriggers::Ignore, &gameObject()))
            break;
        mf::GameObject* struck = hit.gameObject();
        if (partOf(struck, hero)) {
            float skip = hit.distance + 0.05f;
            from += vDirection * skip;
            step -= skip;
            if (step <= 0) break;
            continue;
        }
        transform().setPosition(transform().position() + vDirection * std::max(0.0f, hit.distance));
        strike(struck);
        return;
    }
    // The full distance is computed again because step may have been shortened while passing the
    // hero.
    transform().setPosition(transform().position() + vDirection * (velocity * mf::Time::deltaTime()));
}

void HomingMissile_Launcher::onCollisionEnter(const mf::Collision& c)
{
    if (exploded_) return;
    mf::GameObject* struck = c.gameObject();
    if (partOf(struck, heroOf(rocketLauncher.get()))) return; // leaving the launcher
    strike(struck);
}

void HomingMissile_Launcher::strike(mf::GameObject* struck)
{
    if (exploded_) return;
    // Set before the event is raised, so a listener that causes another strike finds it already
    // done.
    exploded_ = true;
    followTarget = false;
    mf::Scene& scene = gameObject().scene();
    if (mf::GameObject* enemy = enemyOf(struck)) RocketFired.raise(enemy, this);

    // The gameplay manager may have removed the missile already; the explosion still shows.
    mf::Vec3 at = transform().position();
    mf::Quat rot = transform().rotation();
    if (explosion)
        if (mf::GameObject* fx = explosion->instantiate(scene, at, rot)) scene.destroy(fx, float(kRemoveAfter));
    mf::AudioSource* own = gameObject().getComponent<mf::AudioSource>();
    if (own && own->isActiveAndEnabled())
        own->play();
    else if (SoundManager* sm = SoundManager::instance.get())
        sm->PlayBlastSound();

    std::vector<mf::MeshRenderer*> meshes;
    gameObject().getComponentsInChildren(meshes, true);
    for (mf::MeshRenderer* m : meshes) m->setEnabled(false);
    if (mf::GameObject* trail = gameObject().child(0)) trail->setActive(false);
    // It stays where it blew up and touches nothing more.
    if (mf::RigidBody* rb = gameObject().getComponent<mf::RigidBody>()) {
        // The speed is cleared while the body is still dynamic, before it is made kinematic.
        if (!rb->isKinematic()) rb->setVelocity({});
        rb->setKinematic(true);
    }
    std::vector<mf::Collider*> colliders;
    gameObject().getComponents(colliders);
    for (mf::Collider* c : colliders) c->setEnabled(false);
    // Skipped if a RocketFired listener has already had the missile destroyed.
    if (!gameObject().isPendingDestroy()) scene.destroy(&gameObject(), float(kRemoveAfter));
}

// Bypasses strike: no explosion, no sound and no RocketFired.
void HomingMissile_Launcher::DestroyGameobject() { gameObject().scene().destroy(&gameObject()); }

MF_REGISTER(HomingMissile_Launcher)
{
    t.field("closestTarget", &HomingMissile_Launcher::closestTarget);
    t.field("rocketLauncher", &HomingMissile_Launcher::rocketLauncher);
    t.field("explosion", &HomingMissile_Launcher::explosion);
    t.field("noTarget", &HomingMissile_Launcher::noTarget);
    t.field("target", &HomingMissile_Launcher::target);
    t.field("enemiesInScene", &HomingMissile_Launcher::enemiesInScene);
    t.field("temp", &HomingMissile_Launcher::temp);
    t.field("velocity", &HomingMissile_Launcher::velocity);
    t.field("enemyFound", &HomingMissile_Launcher::enemyFound);
    t.field("followTarget", &HomingMissile_Launcher::followTarget);
    t.field("vDirection", &HomingMissile_Launcher::vDirection);
    t.field("homingCone", &HomingMissile_Launcher::homingCone);
    t.field("homingRange", &HomingMissile_Launcher::homingRange);
    t.field("lifetime", &HomingMissile_Launcher::lifetime);
    t.property<bool>(
        "exploded", [](const HomingMissile_Launcher& m) { return m.exploded(); }, nullptr);
    t.method("DestroyGameobject", &HomingMissile_Launcher::DestroyGameobject);
}
