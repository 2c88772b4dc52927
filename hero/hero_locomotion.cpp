// HeroCtrl on foot: the base step, turning, jumping, drift stop, movement modes, balancing, the landing timer,
// gestures, double-tap evades, wall running, the wall-ahead check, the fall into a ragdoll and the feet placement.

#include <cmath>

#include "hero/hero_anim.h"
#include "hero/hero_ctrl.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

using namespace hero_anim;

namespace {
// An invalid state matches no name, so callers need not test s.valid themselves.
bool isFullName(const mf::AnimatorStateInfo& s, const std::string& name) { return s.valid && s.fullName == name; }
} // namespace

// The requests form one else-if chain, so a step serves at most one of them; gestures() does its
// work while it is being tested as a condition. A refused weapon draw, take-off or climb ends the
// step early, and so do a climb that begins and a fall that turns into a ragdoll.
void HeroCtrl::baseStep()
{
    mf::Animator* an = a.get();
    // 1. At most one of these, the first whose condition holds.
    if (doNextWeapon && canNextWeapon) {
        startRoutine(NextWeapon());
    } else if (doCombat && canDrawHolster) {
        if (!drawWeapon()) return; // nothing selected: the equip press ends the step
    } else if (gestures()) {
    } else if (doFly && !isFlying && !isNotFlying) {
        // takeOff() returns false when canFly is off. After a successful take-off the step runs
        // on, and driftStop() keeps the upward speed just set because it leaves y alone.
        if (!takeOff()) return;
    } else if (doClimb) {
        if (!canClimb) return;
        ClimbCheck();
        // Climbing begins only with both a climb state and a climb graph; lacking either, the step
        // carries on as an ordinary base step.
        if (climbState != ClimbState::None && animCtrl.climb) {
            switchGraph(animCtrl.climb);
            startRoutine(JustHolster());
            baseState = BaseState::Climb;
            // Both flags are cleared so that a new climb does not start with what the last one
            // left behind.
            climbReached_ = false;
            climbPulling_ = false;
            return;
        }
    }

    // 2. Double-tap evades.
    startDoubleTapWatcher();

    // 3. A fall that lasts turns into a ragdoll (on the state cached in the previous step).
    if (fallCheck()) return;

    // 4.
    refreshState();

    // 5.
    if (grounded) {
        groundedLocomotion(false);
    } else {
        airborneLocomotion();
    }

    // 6.
    if (an && !an->isInTransition(0)) baseResets();
}

// Returns true when a gesture took the step, which keeps the flight and climb requests further
// down the chain from being served. The flags raised here are lowered by baseResets() once the
// matching state is playing.
bool HeroCtrl::gestures()
{
    mf::Animator* an = a.get();
    if (doDance1 || doDance2 || doDance3) {
        an->setBool(Dance, true);
        // The lowest number wins: with doDance2 and doDance3 both set, RandomM becomes 2.
        an->setInteger(RandomM, doDance1 ? 1 : (doDance2 ? 2 : 3));
        return true;
    }
    if (doPullLever) return an->setBool(Pull, true), true;
    if (doPushButton) return an->setBool(Push, true), true;
    if (doThrow) return an->setBool(Throw, true), true;
    return false;
}

// jump() and driftStop() work on the same velocity: the second wipes x and z but keeps y, so the
// jump's vertical push survives.
void HeroCtrl::groundedLocomotion(bool combat)
{
    jump(combat);
    driftStop();
    // The turn per second is half of rotSpeed at mX = 1. Holding doLShift suspends it here, but
    // not in airborneLocomotion().
    if (canRotate && !doLShift) turn(mf::Time::deltaTime() * mX * rotSpeed * 0.5f);
    if (combat) {
        combatAttacks();
    } else if (weaponState != WeaponState::None) {
        baseAttacks();
    }
    movementModes(combat);
    if (combat) {
        wallAheadCheck();
    } else {
        mf::GameObject* g = groundHit.gameObject();
        // Written on every step on foot, so leaving layer 9, or having no ground object, clears
        // the flag again.
        a->setBool(Balancing, g && g->layer() == 9);
    }
    landingTimer();
}

// There is no driftStop() here, so sideways speed from before leaving the ground carries on unless
// wallRun() replaces it.
void HeroCtrl::airborneLocomotion()
{
    landingTimer();
    if (canRotate) turn(mf::Time::deltaTime() * mX * rotSpeed * 0.5f);
    wallRun();
}

// Needs a fresh press; canJump is consulted only outside combat. A press during a jump or landing
// state is dropped, so the hero gets no second push in mid-jump.
void HeroCtrl::jump(bool combat)
{
    if (!doJumpDown) return;
    if (!combat && !canJump) return;
    if (st.isTag(tagJump) || st.isTag(tagLand)) return;
    a->setBool(Jump, true);
    // A ledge jump is carried by its own animation; in combat the ledge tag is not consulted.
    if (!combat && st.isTag(tagLedgeJump)) return;
    // Despite its name jumpHeight is used as a speed: 5 means leaving the ground at 5 units per
    // second. It replaces the old velocity and is not added to it.
    if (mf::RigidBody* body = rb.get()) body->setVelocity(transform().up() * jumpHeight);
}

// Vertical speed is kept, so that falling and jumping still work. Kinematic bodies are left alone.
void HeroCtrl::driftStop()
{
    mf::RigidBody* body = rb.get();
    if (!body || body->isKinematic()) return;
    // On the ground the hero moves by root motion only.
    body->setVelocity({0, body->velocity().y, 0});
}

// Each press toggles its mode: if the mode is already playing, its flag is cleared, otherwise it
// is set and the other two are cleared. Walk outranks sprint, and sprint outranks sneak, when
// several are pressed in one step.
void HeroCtrl::movementModes(bool combat)
{
    mf::Animator* an = a.get();
    // The test looks at the playing state, not at the flag, so a second press before the tree is
    // reached sets the flag again. In combat the tag decides, on foot the full state name.
    auto inMode = [&](const std::string& fullName, const std::string& tag) {
        return combat ? st.isTag(tag) : isFullName(st, fullName);
    };
    if (doWalk) {
        if (inMode(TreeW, tagWalkTree)) {
            an->setBool(Walking, false);
        } else {
            an->setBool(Walking, true);
            an->setBool(Sneaking, false);
            an->setBool(Sprinting, false);
        }
    } else if (doSprint) {
        if (inMode(TreeS, tagSprintTree)) {
            an->setBool(Sprinting, false);
        } else {
            an->setBool(Sprinting, true);
            an->setBool(Walking, false);
            an->setBool(Sneaking, false);
        }
    } else if (doSneak) {
        if (inMode(TreeSn, tagSneakTree)) {
            an->setBool(Sneaking, false);
        } else {
            an->setBool(Sneaking, true);
            an->setBool(Walking, false);
            an->setBool(Sprinting, false);
        }
    }
}

// Drives CanLand with one timer, groundTime, that runs both in the air and on the ground;
// flyStep() counts with the same field. On the ground it restarts from 0 once CanLand is true.
// After a hop too short to set CanLand, it runs on to 0.4 s and then sets the flag.
void HeroCtrl::landingTimer()
{
    mf::Animator* an = a.get();
    float dt = mf::Time::deltaTime();
    if (grounded) {
        if (an->getBool(CanLand)) {
            groundTime = 0;
        } else {
            groundTime += dt;
            if (groundTime >= 0.4f) an->setBool(CanLand, true);
        }
    } else if (groundTime <= 0.3f) {
        // With steps of 0.08 s after leaving the ground, 0.08 and 0.16 give false, 0.24 and 0.32
        // give true. Past 0.3 the counting stops and CanLand stays true for the touchdown.
        groundTime += dt;
        an->setBool(CanLand, groundTime >= 0.2f);
    }
}

// Lowers a request flag once the state it asked for is playing, so that it cannot start the same
// state again. baseStep() calls this only outside a transition on layer 0.
void HeroCtrl::baseResets()
{
    mf::Animator* an = a.get();
    // 1. The first that applies.
    if (st.isTag(tagJump) || st.isTag(tagLedgeJump)) {
        an->setBool(Jump, false);
    } else if (st.isTag(tagDance)) {
        an->setBool(Dance, false);
    } else if (st.isTag(tagAction)) {
        an->setBool(Pull, false);
        an->setBool(Push, false);
        an->setBool(Throw, false);
    } else if (st.isTag(tagStandUp)) {
        an->setInteger(RandomM, 3);
        an->setBool(StandUp, false);
    }
    // 2. The punch and kick chains let go once their first blow is well under way.
    if ((isFullName(st, Punch1) && st.normalizedTime > 0.7f && !doAtk1) || isFullName(st, Punch2))
        an->setBool(Attack1, false);
    // An attack key still held at 0.8 of Kick1 keeps the flag up, which lets the chain go on;
    // reaching Kick2 drops it whatever the key does.
    if ((isFullName(st, Kick1) && st.normalizedTime > 0.7f && !doAtk2) || isFullName(st, Kick2))
        an->setBool(Attack2, false);
    // 3. and 4.
    commonResets();
}

void HeroCtrl::commonResets()
{
    mf::Animator* an = a.get();
    if (st.isTag(tagEvade)) {
        an->setBool(Evade_F, false);
        an->setBool(Evade_B, false);
        an->setBool(Evade_L, false);
        an->setBool(Evade_R, false);
    }
    // In the air wallRun() manages these flags itself; here they are dropped once the hero is
    // down.
    if (st.isTag(tagWallRun) && grounded) {
        an->setBool(WallRunL, false);
        an->setBool(WallRunR, false);
        an->setBool(WallRunUp, false);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Double-tap evades

void HeroCtrl::startDoubleTapWatcher()
{
    if (!canEvade || isDoubleTap) return;
    // A watcher that finds no key pressed ends at once; starting one only when a key went down saves a routine a
    // step and changes nothing that can be seen.
    if ((doFwd && !is2Fwd) || (doBack && !is2Back) || (doLeft && !is2Left) || (doRight && !is2Right))
        startRoutine(DoubleTap(doubleTapSpeed, 1.0f));
}

// isDoubleTap stays true until the awaited watcher has ended, cool-down included, so only one
// direction is watched at a time. If several keys are down, the order is forward, back, left,
// right.
mf::Routine HeroCtrl::DoubleTap(float tapSpeed, float coolDown)
{
    isDoubleTap = true;
    if (doFwd && !is2Fwd) {
        co_await DoubleForward(tapSpeed, coolDown);
    } else if (doBack && !is2Back) {
        co_await DoubleBack(tapSpeed, coolDown);
    } else if (doLeft && !is2Left) {
        co_await DoubleLeft(tapSpeed, coolDown);
    } else if (doRight && !is2Right) {
        co_await DoubleRight(tapSpeed, coolDown);
    }
    isDoubleTap = false;
}

// One watcher for all four directions, told apart by the member pointers. The flag is up through
// both the tap window and the cool-down. param is held as a pointer across the waits, so its
// string must outlive the routine.
mf::Routine HeroCtrl::directionWatcher(bool HeroCtrl::*flag, bool HeroCtrl::*key, const std::string* param,
                                       float tapSpeed, float coolDown)
{
    this->*flag = true;
    float elapsed = 0;
    // The first tap is still down for a moment; a second one counts only after this pause.
    co_await mf::wait(0.1);
    for (;;) {
        // The window is counted in frame times: with tapSpeed 0.05 and frames of 0.02 s the key is
        // looked at three times, at elapsed 0.02, 0.04 and 0.06, before the watcher gives up.
        if (!(elapsed < tapSpeed)) {
            this->*flag = false;
            co_return;
        }
        elapsed += mf::Time::deltaTime();
        co_await mf::wait(0.01);
        if (this->*key) {
            if (mf::Animator* an = a.get()) an->setBool(*param, true);
            co_await mf::wait(coolDown);
            this->*flag = false;
            co_return;
        }
    }
}

// Not a coroutine itself: it hands back the watcher's routine for DoubleTap() to await.
mf::Routine HeroCtrl::DoubleForward(float tapSpeed, float coolDown)
{
    return directionWatcher(&HeroCtrl::is2Fwd, &HeroCtrl::doFwd, &Evade_F, tapSpeed, coolDown);
}

mf::Routine HeroCtrl::DoubleBack(float tapSpeed, float coolDown)
{
    return directionWatcher(&HeroCtrl::is2Back, &HeroCtrl::doBack, &Evade_B, tapSpeed, coolDown);
}

mf::Routine HeroCtrl::DoubleLeft(float tapSpeed, float coolDown)
{
    return directionWatcher(&HeroCtrl::is2Left, &HeroCtrl::doLeft, &Evade_L, tapSpeed, coolDown);
}

mf::Routine HeroCtrl::DoubleRight(float tapSpeed, float coolDown)
{
    return directionWatcher(&HeroCtrl::is2Right, &HeroCtrl::doRight, &Evade_R, tapSpeed, coolDown);
}

// ---------------------------------------------------------------------------------------------------------
// Wall running

void HeroCtrl::wallRun()
{
    // Needs the stick at least 0.2 forward; below that the flags are left as they are.
    if (!canWallRun || v < 0.2f) return;
    const mf::Transform& t = transform();
    mf::Vec3 up = t.up(), fwd = t.forward(), right = t.right();
    mf::Vec3 origin = t.position() + up;
    float len = capsuleRadius() + 0.2f;
    auto ray = [&](mf::Vec3 dir) {
        return mf::Physics::raycast(origin, dir, len, wallRunLayers, mf::QueryTriggers::Ignore, &gameObject());
    };
    // The side rays lean forward by a quarter, about 14 degrees, so they meet the wall slightly
    // ahead of the hero.
    bool left = ray(-right + fwd / 4);
    bool rightHit = ray(right + fwd / 4);
    bool ahead = ray(fwd);

    mf::Animator* an = a.get();
    mf::RigidBody* body = rb.get();
    if (an->isInTransition(0) || !body || body->isKinematic()) return;
    if (left || rightHit) {
        // Set anew each step, so gravity cannot build up along the wall: at v = 1 this is 1
        // forward and 3 up. A wall on the left wins the state choice when both sides hit.
        body->setVelocity(fwd * std::fabs(v) + up * 3.0f);
        const std::string& state = left ? RunL : RunR;
        if (!isFullName(st, state)) {
            an->setBool(left ? WallRunL : WallRunR, true);
            startRoutine(WallRunCoolDown(3));
        }
        if (doJumpDown) an->setBool(Jump, true);
    } else if (ahead) {
        // Only a slow push into the wall; no upward speed is set here.
        body->setVelocity(fwd / 2);
        if (!isFullName(st, RunUp)) {
            an->setBool(WallRunUp, true);
            startRoutine(WallRunCoolDown(3));
        }
        if (doJumpDown) an->setBool(Jump, true);
    }
    // Rewritten from the rays each time, so a wall that comes to an end clears its own flag.
    an->setBool(WallRunL, left);
    an->setBool(WallRunR, rightHit);
    an->setBool(WallRunUp, ahead);
}

// For sec = 3 the run may last 0.75 s and is then barred for 3 s. While canWallRun is false
// wallRun() returns before touching the flags, so they have to be cleared here.
mf::Routine HeroCtrl::WallRunCoolDown(float sec)
{
    canWallRun = true;
    co_await mf::wait(sec / 4);
    canWallRun = false;
    if (mf::Animator* an = a.get()) {
        an->setBool(WallRunL, false);
        an->setBool(WallRunR, false);
        an->setBool(WallRunUp, false);
    }
    co_await mf::wait(sec);
    canWallRun = true;
}

// Two rays, 1.4 and 1 above the origin, tell a high wall from a low one; high wins if both hit.
// With a radius of 0.3 they reach 0.48 and 0.45.
void HeroCtrl::wallAheadCheck()
{
    mf::Animator* an = a.get();
    if (v < 0.5f) {
        an->setBool(WallLow, false);
        an->setBool(WallHigh, false);
        return;
    }
    const mf::Transform& t = transform();
    mf::Vec3 up = t.up(), fwd = t.forward(), pos = t.position();
    float r = capsuleRadius();
    bool high =
        mf::Physics::raycast(pos + up * 1.4f, fwd, r * 1.6f, wallRunLayers, mf::QueryTriggers::Ignore, &gameObject());
    bool low = mf::Physics::raycast(pos + up, fwd, r * 1.5f, wallRunLayers, mf::QueryTriggers::Ignore, &gameObject());
    if (doJumpDown) an->setInteger(RandomM, mf::Random::range(0, 3));
    an->setBool(WallLow, low && !high);
    an->setBool(WallHigh, high);
}

// ---------------------------------------------------------------------------------------------------------
// Falling into a ragdoll

bool HeroCtrl::fallCheck()
{
    // canRagdoll blocks both ways in: the long fall and an outside request through startRagdoll.
    if (!canRagdoll) return false;
    mf::Animator* an = a.get();
    // startRagTime is compared with normalized time, so it counts lengths of the fall state, not
    // seconds.
    bool longFall = st.isTag(tagFall) && an->enabled() && st.normalizedTime > startRagTime && !an->isInTransition(0);
    if (!longFall && !startRagdoll) return false;
    beginRagdoll();
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Feet placement (layer 1's IK pass)

void HeroCtrl::feetPlacement()
{
    mf::Animator* an = a.get();
    if (!an || an->layerCount() < 2) return;
    if (!useIdleFeetPlacement) {
        if (an->getLayerWeight(1) != 0) an->setLayerWeight(1, 0);
        return;
    }
    // In the air or outside the move tree the layer weight simply stays where it was.
    if (!grounded || !st.isTag(tagMoveTree)) return;
    // w is the weight before this pass changes it, and everything below uses that older value.
    // With w = 0.5 and dt = 0.02 the layer goes to 0.62 standing still, or 0.28 when moving.
    float w = an->getLayerWeight(1);
    float dt = mf::Time::deltaTime();
    if (v == 0 && h == 0) {
        if (w < 1) an->setLayerWeight(1, w + (dt + 0.1f));
    } else if (w > 0) {
        an->setLayerWeight(1, w - (dt + 0.2f));
    }
    if (w <= 0.1f) return;

    const mf::Transform& t = transform();
    // The rays start one unit above the origin and are 2 long, so they find ground down to about
    // one unit below it.
    mf::Vec3 base = t.position() + t.up();
    mf::Vec3 side = t.right() / 4.5f;
    mf::RaycastHit left, right;
    bool hitL = mf::Physics::raycast(base - side, mf::Vec3::down(), left, 2, groundLayers, mf::QueryTriggers::Ignore,
                                     &gameObject());
    bool hitR = mf::Physics::raycast(base + side, mf::Vec3::down(), right, 2, groundLayers, mf::QueryTriggers::Ignore,
                                     &gameObject());
    if (!hitL || !hitR) return;
    // Both rays start at the same height on an upright hero, so distances of 1.0 and 1.2 mean a
    // step of 0.2. The body sinks by that much times w, letting the lower foot reach its ground.
    float d = std::fabs(left.distance - right.distance);
    if (d < 0.05f) return;
    an->setIKPositionWeight(mf::AvatarIKGoal::LeftFoot, w);
    an->setIKPositionWeight(mf::AvatarIKGoal::RightFoot, w);
    an->setBodyPosition(an->bodyPosition() - mf::Vec3{0, d, 0} * w);
    an->setIKPosition(mf::AvatarIKGoal::LeftFoot, left.point + mf::Vec3{0, 0.09f, 0});
    an->setIKPosition(mf::AvatarIKGoal::RightFoot, right.point + mf::Vec3{0, 0.09f, 0});
}
