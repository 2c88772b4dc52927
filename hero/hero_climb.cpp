// HeroCtrl climbing: the climb check of the E key (find a climbable object above or below the hands, classify it by
// name, face it) and the climb step that follows: reach the grip, move along the surface at climbSpeed, pull up
// over a top, step off at the bottom, let go with jump or E.

#include <algorithm>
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
struct Classified {
    ClimbState state = ClimbState::None;
    bool kinematic = false, top = false, overhang = false;
};

Classified classify(const std::string& name, bool upward, bool grounded)
{
    if (name == "climbObject") return {ClimbState::Climb, true, false, false};
    if (name == "climbObjectOh") return {ClimbState::Climb, true, false, true};
    if (name == "climbObjectTop") return {ClimbState::Climb, true, true, false};
    if (name == "climbObjectTopOh") return {ClimbState::Climb, true, true, true};
    if (name == "climbWall") {
        if (!upward) return {};
        return {grounded ? ClimbState::Wall : ClimbState::Area, true, true, false};
    }
    if (name == "climbArea") return {ClimbState::Area, true, false, false};
    return {};
}
} // namespace

void HeroCtrl::ClimbCheck()
{
    if (!canClimb || !doClimb) return;
    if (v >= -0.2f && v <= 0.2f) return;
    // In the air the hands only reach what is just above them.
    climbCheckDistance = (grounded || baseState != BaseState::Base) ? cacheDist : 0.4f;

    mf::Transform& t = transform();
    mf::Vec3 up = t.up(), fwd = t.forward();
    mf::Vec3 hands = t.position() + up * heightOffsetToEdge;
    bool upward = v > 0.2f;
    mf::RaycastHit hit;
    if (!mf::Physics::capsuleCast(hands + fwd, hands - fwd, climbCheckRadius, upward ? up : -up, hit,
                                  climbCheckDistance, climbLayers, mf::QueryTriggers::Ignore, &gameObject()))
        return;
    mf::GameObject* obj = hit.gameObject();
    if (!obj) return;
    if (mf::angleBetween(t.right(), obj->transform().right()) >= 60.0f) return;
    if (upward && isTop) return; // a top was found already; only a downward check clears it

    if (obj != curT.get()) {
        curT = obj;
        nextPoint = hit.point;
    }
    mf::Vec3 e = obj->transform().eulerAngles();
    t.setRotation(upward ? mf::Quat::euler(e.x, e.y, 0) : mf::Quat::euler(0, e.y, 0));
    mf::Animator* an = a.get();
    if (!upward) {
        isTop = false;
        if (an) an->setBool(Top, false);
    }
    if (an) an->setInteger(RandomM, mf::Random::range(0, 3));

    Classified c = classify(obj->name(), upward, grounded);
    if (c.kinematic)
        if (mf::RigidBody* body = rb.get()) body->setKinematic(true);
    if (c.top) isTop = true;
    if (c.overhang) isOverhang = true;
    isClimb = true;
    climbState = c.state;
    climbUp = upward;
    climbLong = hit.distance > 1.0f;
}

void HeroCtrl::climbStep()
{
    if (climbPulling_) return;
    if (doJumpDown) return leaveClimb(true);
    if (doClimb) return leaveClimb(false);

    mf::Transform& t = transform();
    mf::Vec3 up = t.up(), fwd = t.forward(), right = t.right();
    mf::Vec3 pos = t.position();
    float dt = mf::Time::deltaTime();
    mf::LayerMask surface{climbLayers.bits | groundLayers.bits};
    float hold = capsuleRadius() + climbOffsetToWall;
    auto probe = [&](mf::Vec3 from, mf::RaycastHit& hit) {
        return mf::Physics::raycast(from, fwd, hit, hold + 0.6f, surface, mf::QueryTriggers::Ignore, &gameObject());
    };

    if (!climbReached_) {
        // First the hands go to the grip the check found.
        float gap = mf::dot(nextPoint - (pos + up * heightOffsetToEdge), up);
        // A grip found upward is never reached by sinking (a face that starts below the hands is simply held), nor
        // one found downward by rising.
        gap = climbUp ? std::max(gap, 0.0f) : std::min(gap, 0.0f);
        float stepLen = smoothDistanceSpeed * dt;
        if (std::fabs(gap) <= stepLen) {
            pos += up * gap;
            climbReached_ = true;
        } else {
            pos += up * (gap > 0 ? stepLen : -stepLen);
        }
    } else {
        if (v < -0.2f && grounded) return leaveClimb(false); // climbed down to the ground
        mf::Vec3 next = pos + (right * h + up * v) * (climbSpeed * dt);
        mf::RaycastHit handHit, chestHit;
        bool hand = probe(next + up * heightOffsetToEdge, handHit);
        bool chest = probe(next + up * centreHeight(), chestHit);
        if (v > 0.2f && !hand && chest) {
            // The hands are over the edge: pull up onto whatever lies behind it, a roof or the top of a thin wall
            // (the hero then drops down its far side).
            for (float inset : {capsuleRadius() + 0.1f, 0.2f}) {
                mf::Vec3 over = chestHit.point + fwd * inset;
                over += up * (mf::dot(next - over, up) + heightOffsetToEdge + 0.3f);
                mf::RaycastHit top;
                if (mf::Physics::raycast(over, -up, top, heightOffsetToEdge + 0.6f, surface, mf::QueryTriggers::Ignore,
                                         &gameObject()) &&
                    top.normal.y > 0.6f) {
                    startRoutine(climbPullUp(top.point));
                    return;
                }
            }
            next = pos;
        } else if (!hand && !chest) {
            next = pos; // never slide off the side of what is climbed
        }
        pos = next;
    }

    // Keep the climbed surface at arm's length.
    mf::RaycastHit wall;
    if (probe(pos + up * centreHeight(), wall))
        pos += fwd * ((wall.distance - hold) * mf::mathf::clamp01(smoothDistanceSpeed * dt));
    t.setPosition(pos);
}

mf::Routine HeroCtrl::climbPullUp(mf::Vec3 top)
{
    climbPulling_ = true;
    if (mf::Animator* an = a.get()) an->setBool(Top, true);
    mf::Vec3 start = transform().position();
    mf::Vec3 raised{start.x, top.y + 0.05f, start.z};
    mf::Vec3 end = top + mf::Vec3{0, 0.05f, 0};
    // Up over the edge, then forward onto the top.
    const float riseTime = 0.4f, overTime = 0.3f;
    for (float s = 0; s < riseTime + overTime;) {
        co_await mf::nextFrame();
        if (baseState != BaseState::Climb) {
            climbPulling_ = false;
            co_return;
        }
        s += mf::Time::deltaTime();
        mf::Vec3 p =
            s < riseTime ? mf::lerp(start, raised, s / riseTime) : mf::lerp(raised, end, (s - riseTime) / overTime);
        transform().setPosition(p);
    }
    climbPulling_ = false;
    leaveClimb(false);
}

void HeroCtrl::leaveClimb(bool jumpOff)
{
    mf::Vec3 back = -transform().forward();
    back.y = 0;
    back = back.normalized();
    backToBase();
    if (!jumpOff) return;
    if (mf::RigidBody* body = rb.get()) body->setVelocity(back * 3.0f + mf::Vec3::up() * (jumpHeight * 0.75f));
    if (mf::Animator* an = a.get()) an->setBool(Jump, true);
}

void HeroCtrl::ReturnToBase()
{
    if (ragdolled_)
        standUp(); // puts the limbs back first
    else
        backToBase();
}

void HeroCtrl::backToBase()
{
    mf::Transform& t = transform();
    mf::Vec3 f = t.forward();
    f.y = 0;
    if (f.sqrLength() < 1e-6f) f = -t.up(), f.y = 0; // lying face down: the head's side is forward
    if (f.sqrLength() < 1e-6f) f = mf::Vec3::forward();
    t.setRotation(mf::Quat::lookRotation(f.normalized()));
    if (mf::RigidBody* body = rb.get()) {
        body->setKinematic(false);
        body->setUseGravity(true);
        body->setDrag(baseDrag);
        body->setVelocity({});
    }
    if (mf::CapsuleCollider* c = col.get()) c->setEnabled(true);
    if (mf::Animator* an = a.get()) {
        an->setEnabled(true);
        if (hasBaseGraph()) an->setGraph(baseGraph());
    }
    baseState = BaseState::Base;
    climbState = ClimbState::None;
    isClimb = climbUp = climbLong = isTop = isOverhang = false;
    climbReached_ = climbPulling_ = false;
    startRagdoll = false;
    groundTime = 0;
}
