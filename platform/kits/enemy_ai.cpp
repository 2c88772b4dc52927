/*
 * Runs an enemy as a state machine on the fixed step. think finds whom to pursue, picks a state
 * from the distance and any recent alert, and then patrols, chases, turns or calls on the
 * EnemyAttack component. Walking goes through moveTo, which plans a list of corners, steers to the
 * next one and hands the velocity to applyVelocity. Patrol and chase share one goal and one corner
 * list, so a switch between them must force a new plan. awake caches the components and joins the
 * registry, onEnable restarts the behaviour, and kill ends it for good.
 */
#include "platform/kits/enemy_ai.h"

#include <cmath>
#include <limits>

#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/kits/enemy_attack.h"
#include "platform/kits/enemy_registry.h"
#include "platform/kits/navigation.h"
#include "platform/physics/rigid_body.h"

namespace {
// Needs to be larger than one step of travel, or a corner could be overshot again and again; 5 m/s
// at a 0.02 s step covers 0.1 m.
constexpr float kCornerReached = 0.4f; // metres, flat
constexpr float kGoalMoved = 1.5f;     // a chase goal that moved further needs a new path
// Together with kStuckTime: still within 0.3 m of the last progress point after 2 seconds counts
// as stuck.
constexpr float kStuckDistance = 0.3f;
constexpr double kStuckTime = 2.0;
constexpr float kAimCone = 25; // degrees: fires only when turned at least this close to the target

mf::Vec3 flat(mf::Vec3 v) { return {v.x, 0, v.z}; }

// Scales a draw of 1 down to 0.9999, so the result stays below 1 for the mesh's random point
// search.
float random01() { return mf::Random::value() * 0.9999f; }

/// The hero object below a character root (or a marker's own object when there is none).
mf::GameObject* heroBelow(mf::GameObject& obj)
{
    if (obj.compareTag("Player")) return &obj;
    // Depth first through active children only. A failed search returns the child itself, which is
    // why the tag is checked again before a result is accepted.
    for (mf::GameObject* c : obj.children())
        if (c->activeInHierarchy())
            if (mf::GameObject* h = heroBelow(*c); h && h->compareTag("Player")) return h;
    return &obj;
}
} // namespace

void EnemyAI::awake()
{
    awoke_ = true;
    body_ = gameObject().getComponent<mf::RigidBody>();
    animator_ = gameObject().getComponent<mf::Animator>();
    attack_ = gameObject().getComponent<EnemyAttack>();
    if (mf::Animator* a = animator_.get()) {
        // Remembers which parameters the graph has, so later calls skip those that are absent.
        animSpeed_ = a->hasParameter("Speed");
        animAim_ = a->hasParameter("Aim");
        animShoot_ = a->hasParameter("Shoot");
        animMelee_ = a->hasParameter("Melee");
    }
    clips_ = gameObject().getComponent<mf::ClipPlayer>();
    runClip_ = clips_ && clips_->findClip("run");
    // onDisable does not undo this, so a disabled enemy stays registered; kill takes it out.
    if (EnemyRegistry* r = EnemyRegistry::of(gameObject().scene())) r->add(this);
}

void EnemyAI::onEnable()
{
    if (dead_) return;
    // Starting (again): the registry says who the player is now.
    EnemyRegistry* r = EnemyRegistry::of(gameObject().scene());
    if (r && r->playerObj) playerObj = r->playerObj;
    if (!spawned) {
        // Taken on the first start only, so enabling the enemy again elsewhere does not move the
        // centre of its patrol.
        home_ = transform().position();
        spawned = true;
        patrolIndex_ = 0;
    }
    // Drops the old path, since the enemy may have been moved while it was disabled.
    corners_.clear();
    corner_ = 0;
    hasGoal_ = false;
    patrolling_ = false;
    nextPlan_ = 0;
    // A random share of the wait keeps enemies enabled together from setting off in the same step;
    // a patrolWait of 2 gives 0 to 2 seconds.
    waitUntil_ = mf::Time::time() + double(mf::Random::value()) * patrolWait;
    progressAt_ = transform().position();
    progressTime_ = mf::Time::time();
    state_ = State::Patrol;
}

void EnemyAI::onDisable()
{
    // No further step would clear the velocity, so a dynamic body would slide on without this.
    stopMoving();
    if (mf::Animator* a = animator_.get(); a && animAim_) a->setBool("Aim", false);
}

mf::GameObject* EnemyAI::pursued()
{
    mf::GameObject* base = nullptr;
    // An explicit target comes first, then playerObj, then the registry's player; an inactive one
    // falls through to the next.
    if (target && target->activeInHierarchy())
        base = target.get();
    else if (playerObj && playerObj->activeInHierarchy())
        base = playerObj.get();
    else if (EnemyRegistry* r = EnemyRegistry::of(gameObject().scene());
             r && r->playerObj && r->playerObj->activeInHierarchy())
        base = r->playerObj.get();
    if (!base) return nullptr;
    // The search below the root is repeated only when the base changes or the found hero is gone
    // or inactive, not on every step.
    if (resolvedFrom_.get() != base || !resolved_ || !resolved_->activeInHierarchy()) {
        resolvedFrom_ = base;
        resolved_ = heroBelow(*base);
    }
    return resolved_.get();
}

mf::Vec3 EnemyAI::aimPointOf(mf::GameObject& obj) const
{
    // Attacks use this raised point, while distances and turning use the object's origin.
    return obj.transform().position() + mf::Vec3::up() * aimHeight;
}

// A new alert moves the deadline and does not add to it: with forgetTime 5, hits at 10 and 12
// seconds end at 17.
void EnemyAI::alert() { alertedUntil_ = mf::Time::time() + forgetTime; }

void EnemyAI::kill()
{
    if (dead_) return;
    stopMoving();
    dead_ = true;
    state_ = State::Dead;
    corners_.clear();
    if (mf::Animator* a = animator_.get(); a && animAim_) a->setBool("Aim", false);
    // Reached once because of the guard above, so the registry sees a single removal.
    if (EnemyRegistry* r = EnemyRegistry::of(gameObject().scene())) r->remove(this);
}

void EnemyAI::fixedUpdate()
{
    // A killed enemy's component stays enabled, so this check is what ends its thinking.
    if (dead_) return;
    think(mf::Time::deltaTime());
}

void EnemyAI::think(float dt)
{
    const double now = mf::Time::time();
    mf::GameObject* p = pursued();
    const mf::Vec3 me = transform().position();
    float d = std::numeric_limits<float>::infinity();
    if (p) d = mf::distance(me, p->transform().position());
    const bool alerted = now < alertedUntil_;
    // A listenRange of 0 makes the enemy deaf until it is alerted; an alert engages it at whatever
    // distance.
    const bool engaged = p && ((listenRange > 0 && d <= listenRange) || alerted);

    State before = state_;
    if (!engaged) {
        state_ = State::Patrol;
        patrol(dt, now);
    } else {
        mf::Vec3 aim = aimPointOf(*p);
        mf::Vec3 there = p->transform().position();
        EnemyAttack* attack = attack_.get();
        if (attack && !attack->isActiveAndEnabled()) attack = nullptr;
        // Ranges are tested from the nearest outwards. With melee 2, shoot 15, attack 25 and
        // listen 40, a distance of 1 is Melee, 10 Shoot, 20 Chase, 30 Notice and 50 Patrol; while
        // alerted, 30 and 50 become Chase.
        if (d <= meleeRange && meleeRange > 0) {
            state_ = State::Melee;
            stopMoving();
            face(there, dt);
            // The turn just made counts, as facing reads the updated rotation. A strike accepts
            // twice the firing cone, 50 degrees to either side.
            if (attack && attack->readyToStrike() && facing(there, kAimCone * 2)) {
                if (mf::Animator* a = animator_.get(); a && animMelee_) a->setTrigger("Melee");
                attack->Melee(aim);
            }
        } else if (d <= shootRange) {
            state_ = State::Shoot;
            // Standing to fire unless the last shot hit a wall or a car: then it closes in for a clear line.
            if (attack && attack->lastShotBlocked())
                moveTo(there, runSpeed, dt, now, true);
            else
                stopMoving();
            // When closing in, moveTo has turned the enemy towards its next corner; this brings
            // the aim back to the target.
            face(there, dt);
            if (attack && attack->readyToFire() && facing(there, kAimCone)) {
                if (mf::Animator* a = animator_.get(); a && animShoot_) a->setTrigger("Shoot");
                attack->Shoot(aim);
            }
        } else if (d <= attackRange || alerted) {
            state_ = State::Chase;
            // False means the path has been walked to its end, so only the turn is left to do.
            if (!moveTo(there, runSpeed, dt, now, true)) face(there, dt);
        } else {
            state_ = State::Notice;
            stopMoving();
            face(there, dt);
        }
    }
    if (state_ != before) {
        // The weapon is up while it faces the player or fires.
        if (mf::Animator* a = animator_.get(); a && animAim_)
            a->setBool("Aim", state_ == State::Shoot || state_ == State::Notice);
        // The chase overwrites goal_, so the old leg cannot be resumed; patrol picks a new stop on
        // return.
        if (before == State::Patrol) patrolling_ = false;
    }
}

void EnemyAI::patrol(float dt, double now)
{
    if (now < waitUntil_) {
        stopMoving();
        return;
    }
    if (!patrolling_) {
        // Choose the next stop.
        mf::Vec3 next = home_;
        bool have = false;
        if (!patrolPoints.empty()) {
            // Looks at each entry at most once, so a list of empty references ends in a wait, not
            // an endless loop. With the second of three points empty, the stops run first, third,
            // first.
            for (size_t tries = 0; tries < patrolPoints.size() && !have; ++tries) {
                mf::GameObject* pt = patrolPoints[patrolIndex_ % patrolPoints.size()].get();
                patrolIndex_ = (patrolIndex_ + 1) % patrolPoints.size();
                if (pt) next = pt->transform().position(), have = true;
            }
        } else if (patrolRadius > 0) {
            mf::NavMeshSurface* s = mf::NavMeshSurface::current();
            const std::shared_ptr<mf::NavMesh> nav = s ? s->navMesh() : nullptr;
            if (nav) {
                // Searched around home_, not the current position, so the patrol does not drift
                // away over time.
                have = nav->randomPointAround(home_, patrolRadius, next, &random01);
            } else {
                mf::Vec2 c = mf::Random::insideUnitCircle() * patrolRadius;
                next = home_ + mf::Vec3{c.x, 0, c.y};
                have = true;
            }
        }
        if (!have) {
            stopMoving();
            // Waiting here keeps a failed search from being repeated on every step.
            waitUntil_ = now + patrolWait;
            return;
        }
        goal_ = next;
        // Without these two resets moveTo could follow corners left from a chase or hold back for
        // the repath delay.
        hasGoal_ = false; // plan anew
        nextPlan_ = 0;
        patrolling_ = true;
    }
    if (!moveTo(goal_, walkSpeed, dt, now, false)) {
        // Arrived (or cannot get there): wait, then the next stop.
        patrolling_ = false;
        stopMoving();
        waitUntil_ = now + patrolWait;
    }
}

bool EnemyAI::moveTo(mf::Vec3 destination, float speed, float dt, double now, bool chasing)
{
    const mf::Vec3 me = transform().position();
    bool needPlan = !hasGoal_ || corners_.empty();
    // Small moves of the target keep the current path; a larger one waits for nextPlan_, which
    // limits how often a path is searched.
    if (chasing && hasGoal_ && mf::distance(flat(destination), flat(goal_)) > kGoalMoved && now >= nextPlan_)
        needPlan = true;
    if (!chasing && hasGoal_ && mf::distance(flat(destination), flat(goal_)) > 0.01f) needPlan = true;
    // Stuck against something the mesh does not know (a car, another enemy): plan again.
    if (mf::distance(flat(me), flat(progressAt_)) > kStuckDistance) {
        progressAt_ = me;
        progressTime_ = now;
    } else if (now - progressTime_ > kStuckTime && !corners_.empty()) {
        // Restarts the clock, so a chase gets another two seconds before it counts as stuck again.
        progressTime_ = now;
        if (!chasing) return false; // give up this patrol leg
        needPlan = true;
    }
    // A wanted plan still waits for its time, except when there is no goal at all.
    if (needPlan && (now >= nextPlan_ || !hasGoal_)) {
        corners_.clear();
        corner_ = 0;
        mf::NavMeshSurface* s = mf::NavMeshSurface::current();
        const std::shared_ptr<mf::NavMesh> nav = s ? s->navMesh() : nullptr;
        // Without a mesh or a path the destination becomes the only corner, and the enemy walks
        // straight at it.
        if (!nav || !nav->findPath(me, destination, corners_)) corners_.assign(1, destination);
        goal_ = destination;
        // With a repathInterval of 1, the next plan is due 0.75 to 1.25 seconds from now.
        hasGoal_ = true;
        // Spread the planning of many enemies over different steps.
        nextPlan_ = now + repathInterval * (0.75 + 0.5 * double(mf::Random::value()));
    }
    while (corner_ < corners_.size() && mf::distance(flat(me), flat(corners_[corner_])) < kCornerReached) ++corner_;
    // The loop above may pass several close corners in one step; none left means arrival.
    if (corner_ >= corners_.size()) {
        stopMoving();
        return false;
    }
    mf::Vec3 to = flat(corners_[corner_] - me);
    float len = to.length();
    mf::Vec3 dir = len > 1e-4f ? to / len : mf::Vec3{};
    // The turn is gradual but the velocity points at the corner at once, so the enemy may briefly
    // move sideways.
    face(me + dir, dt);
    applyVelocity(dir * speed, dt);
    setAnimSpeed(speed);
    return true;
}

void EnemyAI::stopMoving()
{
    // A step of 0 leaves kinematic and bodiless enemies where they are; a dynamic body has its
    // horizontal velocity cleared.
    applyVelocity({}, 0);
    setAnimSpeed(0);
}

void EnemyAI::applyVelocity(mf::Vec3 horizontal, float dt)
{
    if (mf::RigidBody* b = body_.get(); b && b->isActiveAndEnabled()) {
        if (b->isKinematic()) {
            if (dt > 0) b->movePosition(b->position() + horizontal * dt);
        } else {
            mf::Vec3 v = b->velocity();
            // Keeps the vertical speed, so gravity still acts on a walking enemy.
            b->setVelocity({horizontal.x, v.y, horizontal.z});
        }
        return;
    }
    // Without an active body the transform is moved directly: 4 m/s over 0.02 s is 0.08 m.
    if (dt > 0) transform().setPosition(transform().position() + horizontal * dt);
}

void EnemyAI::face(mf::Vec3 point, float dt)
{
    mf::Vec3 to = flat(point - transform().position());
    if (to.sqrLength() < 1e-6f) return;
    // Yaw is measured from +Z towards +X, so a point straight along +X gives 90 degrees.
    float want = std::atan2(to.x, to.z) * mf::kRad2Deg;
    mf::Quat goal = mf::Quat::euler(0, want, 0);
    mf::Quat current = transform().rotation();
    // Turned already: leave the pose alone, so the physics world has nothing to push for this body.
    if (mf::angleBetween(current, goal) < 0.05f) return;
    // Limited by turnSpeed: 360 degrees per second over 0.02 s turns at most 7.2 degrees.
    transform().setRotation(mf::rotateTowards(current, goal, turnSpeed * dt));
}

bool EnemyAI::facing(mf::Vec3 point, float degrees) const
{
    mf::Vec3 to = flat(point - transform().position());
    // Matches face, which does not turn for a point straight above or below; returning false would
    // block attacks there.
    if (to.sqrLength() < 1e-6f) return true;
    return mf::angleBetween(flat(transform().forward()), to) <= degrees;
}

void EnemyAI::setAnimSpeed(float speed)
{
    if (mf::Animator* a = animator_.get(); a && animSpeed_) {
        a->setFloat("Speed", speed);
    } else if (mf::ClipPlayer* c = clips_.get(); c && runClip_ && c->isActiveAndEnabled()) {
        // The clip's rate follows the speed: walking at 2 with a runSpeed of 4 plays it at 0.5.
        // The 0.1 floor avoids dividing by zero.
        if (speed > 0.1f)
            c->play("run", speed / (runSpeed > 0.1f ? runSpeed : 0.1f));
        else if (c->isPlaying("run"))
            c->stop("run");
    }
}

MF_REGISTER(EnemyAI)
{
    t.field("shootRange", &EnemyAI::shootRange);
    t.field("attackRange", &EnemyAI::attackRange);
    t.field("listenRange", &EnemyAI::listenRange);
    t.field("target", &EnemyAI::target);
    t.field("playerObj", &EnemyAI::playerObj);
    t.field("spawned", &EnemyAI::spawned);
    t.field("walkSpeed", &EnemyAI::walkSpeed);
    t.field("runSpeed", &EnemyAI::runSpeed);
    t.field("turnSpeed", &EnemyAI::turnSpeed);
    t.field("meleeRange", &EnemyAI::meleeRange);
    t.field("patrolPoints", &EnemyAI::patrolPoints);
    t.field("patrolRadius", &EnemyAI::patrolRadius);
    t.field("patrolWait", &EnemyAI::patrolWait);
    t.field("repathInterval", &EnemyAI::repathInterval);
    t.field("forgetTime", &EnemyAI::forgetTime);
    t.field("aimHeight", &EnemyAI::aimHeight);
    // Goes out as the enum's integer, so reordering State changes what readers of this property
    // see.
    t.property<int>(
        "state", [](const EnemyAI& ai) { return int(ai.state()); }, nullptr);
    t.property<bool>(
        "dead", [](const EnemyAI& ai) { return ai.dead(); }, nullptr);
    t.method("alert", &EnemyAI::alert);
}
