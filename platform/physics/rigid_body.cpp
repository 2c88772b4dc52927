/*
 * Keeps the settings and pending motion of one physics body and passes them on to Bullet. Until
 * the physics world has given the component a Bullet body, setters only store values and getters
 * answer from those stored values or from the transform; afterwards velocities and poses are read
 * from Bullet. Mass, kinematic state and constraints are not written to Bullet here but reported
 * through bodyChanged. Forces, torques and move requests are summed or stored in members and wait
 * there for the next physics step.
 */
#include "platform/physics/rigid_body.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/physics_world.h"

namespace mf {

RigidBody::~RigidBody()
{
    if (world_) world_->bullet().bodyDestroyed(*this);
}

void RigidBody::onEnable()
{
    // Without a current world the component stays enabled but detached: it gets no body from here,
    // and the null checks in the other methods let calls go through harmlessly.
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) {
        reportNoPhysicsWorld(*this);
        return;
    }
    world_ = w;
    w->bullet().bodyEnabled(*this);
}

void RigidBody::onDisable()
{
    // world_ is kept after disabling, so the destructor can still report the body to the same
    // world.
    if (world_) world_->bullet().bodyDisabled(*this);
}

void RigidBody::setMass(float mass)
{
    // The floor keeps force / mass_ in addForce finite: setMass(0) stores 0.0001.
    mass = std::max(mass, 1e-4f);
    if (mass_ == mass) return;
    mass_ = mass;
    if (world_ && body_) world_->bullet().bodyChanged(*this);
}

Vec3 RigidBody::velocity() const { return body_ ? fromBt(body_->getLinearVelocity()) : velocity_; }

void RigidBody::setVelocity(Vec3 v)
{
    // Stored even when Bullet cannot take it, because velocity() answers from this member while
    // there is no body.
    velocity_ = v;
    if (!body_ || kinematic_) return;
    // The factor scales each axis, so an axis with factor 0 gets no speed: (3, 2, 0) with factor
    // (1, 0, 1) becomes (3, 0, 0).
    body_->setLinearVelocity(toBt(v) * body_->getLinearFactor());
    // Setting a velocity does not wake a Bullet body, and a sleeping one is not moved.
    body_->activate(true);
}

Vec3 RigidBody::angularVelocity() const { return body_ ? fromBt(body_->getAngularVelocity()) : angularVelocity_; }

void RigidBody::setAngularVelocity(Vec3 w)
{
    angularVelocity_ = w;
    if (!body_ || kinematic_) return;
    body_->setAngularVelocity(toBt(w) * body_->getAngularFactor());
    body_->activate(true);
}

void RigidBody::setUseGravity(bool use)
{
    if (useGravity_ == use) return;
    useGravity_ = use;
    // A sleeping body would otherwise stay where it rests, even though gravity now acts on it
    // differently.
    wakeUp();
}

// Negative drag would speed the body up instead of slowing it.
void RigidBody::setDrag(float drag) { drag_ = std::max(drag, 0.0f); }

void RigidBody::setAngularDrag(float drag) { angularDrag_ = std::max(drag, 0.0f); }

void RigidBody::setKinematic(bool kinematic)
{
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    if (world_ && body_) world_->bullet().bodyChanged(*this);
}

void RigidBody::setConstraints(BodyConstraints constraints)
{
    // Bits outside the six axes are dropped first, so the comparison below cannot see a change
    // that freezes nothing: 66 becomes 2.
    constraints = constraints & BodyConstraints::FreezeAll;
    if (constraints_ == constraints) return;
    constraints_ = constraints;
    if (world_ && body_) world_->bullet().bodyChanged(*this);
}

void RigidBody::setFreezeRotation(bool freeze)
{
    // Only the three rotation bits change. From 10 (Y position and X rotation), freezing gives 58
    // and releasing gives 2.
    setConstraints(freeze ? constraints_ | BodyConstraints::FreezeRotation
                          : constraints_ & ~BodyConstraints::FreezeRotation);
}

void RigidBody::setSleepThreshold(float speed)
{
    sleepThreshold_ = std::max(speed, 0.0f);
    if (body_) body_->setSleepingThresholds(sleepThreshold_, sleepThreshold_);
}

void RigidBody::addForce(Vec3 force, ForceMode mode)
{
    if (kinematic_) return; // code moves a kinematic body; forces do not
    // Mass is divided out at once, so two sums are enough. With mass 2, a Force of 10 adds 5 to
    // accel_ and an Impulse of 10 adds 5 to deltaV_. A later setMass does not rescale what is
    // already summed.
    switch (mode) {
    case ForceMode::Force:
        accel_ += force / mass_;
        break;
    case ForceMode::Acceleration:
        accel_ += force;
        break;
    case ForceMode::Impulse:
        deltaV_ += force / mass_;
        break;
    case ForceMode::VelocityChange:
        deltaV_ += force;
        break;
    }
    if (body_) body_->activate(true);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 position, ForceMode mode)
{
    addForce(force, mode);
    // The lever arm runs from the body's origin to the point. A force of (0, 0, 10) applied 1 m
    // along +X gives the torque (0, -10, 0); a force at the origin gives none.
    addTorque(cross(position - this->position(), force), mode);
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode)
{
    if (kinematic_) return;
    // Unlike in addForce nothing is divided here, so each mode needs its own sum: the first two
    // amounts still depend on the body's inertia, the last two do not.
    switch (mode) {
    case ForceMode::Force:
        torque_ += torque;
        break;
    case ForceMode::Impulse:
        angularImpulse_ += torque;
        break;
    case ForceMode::Acceleration:
        angularAccel_ += torque;
        break;
    case ForceMode::VelocityChange:
        deltaW_ += torque;
        break;
    }
    if (body_) body_->activate(true);
}

void RigidBody::movePosition(Vec3 position)
{
    // The flag marks a waiting request, since any position, zero included, is a valid target. A
    // second call before the step replaces the first.
    hasMovePosition_ = true;
    movePosition_ = position;
    if (body_) body_->activate(true);
}

void RigidBody::moveRotation(const Quat& rotation)
{
    hasMoveRotation_ = true;
    // Normalized so that a quaternion that has drifted from unit length still describes a pure
    // rotation.
    moveRotation_ = rotation.normalized();
    if (body_) body_->activate(true);
}

Vec3 RigidBody::position() const
{
    return body_ ? fromBt(body_->getWorldTransform().getOrigin()) : transform().position();
}

Quat RigidBody::rotation() const
{
    return body_ ? fromBt(body_->getWorldTransform().getRotation()) : transform().rotation();
}

Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const
{
    // Turning adds the cross product of spin and arm: at 2 rad/s about Y, a point 3 m along +X
    // gains (0, 0, -6).
    return velocity() + cross(angularVelocity(), worldPoint - position());
}

// A kinematic body, or one without a Bullet body, never counts as sleeping.
bool RigidBody::isSleeping() const { return body_ && !kinematic_ && !body_->isActive(); }

void RigidBody::sleep()
{
    if (!body_ || kinematic_) return;
    // Cleared first, so that the body does not resume its old motion when something wakes it.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp()
{
    if (body_ && !kinematic_) body_->activate(true);
}

// Properties go through the setters, so reflected writes get the same clamping and notifications
// as code does. "constraints" and "freezeRotation" change the same bits, so the one written last
// decides the rotation axes.
MF_REGISTER(RigidBody)
{
    t.property<float>(
        "mass", [](const RigidBody& b) { return b.mass(); }, [](RigidBody& b, const float& v) { b.setMass(v); });
    t.property<float>(
        "drag", [](const RigidBody& b) { return b.drag(); }, [](RigidBody& b, const float& v) { b.setDrag(v); });
    t.property<float>(
        "angularDrag", [](const RigidBody& b) { return b.angularDrag(); },
        [](RigidBody& b, const float& v) { b.setAngularDrag(v); });
    t.property<bool>(
        "useGravity", [](const RigidBody& b) { return b.useGravity(); },
        [](RigidBody& b, const bool& v) { b.setUseGravity(v); });
    t.property<bool>(
        "isKinematic", [](const RigidBody& b) { return b.isKinematic(); },
        [](RigidBody& b, const bool& v) { b.setKinematic(v); });
    t.property<BodyConstraints>(
        "constraints", [](const RigidBody& b) { return b.constraints(); },
        [](RigidBody& b, const BodyConstraints& v) { b.setConstraints(v); });
    t.property<bool>(
        "freezeRotation", [](const RigidBody& b) { return b.freezeRotation(); },
        [](RigidBody& b, const bool& v) { b.setFreezeRotation(v); });
    t.property<float>(
        "sleepThreshold", [](const RigidBody& b) { return b.sleepThreshold(); },
        [](RigidBody& b, const float& v) { b.setSleepThreshold(v); });
    t.property<Vec3>(
        "velocity", [](const RigidBody& b) { return b.velocity(); },
        [](RigidBody& b, const Vec3& v) { b.setVelocity(v); });
    t.property<Vec3>(
        "angularVelocity", [](const RigidBody& b) { return b.angularVelocity(); },
        [](RigidBody& b, const Vec3& v) { b.setAngularVelocity(v); });
    t.method("addForce", &RigidBody::addForce);
    t.method("addForceAtPosition", &RigidBody::addForceAtPosition);
    t.method("addTorque", &RigidBody::addTorque);
    t.method("movePosition", &RigidBody::movePosition);
    t.method("moveRotation", &RigidBody::moveRotation);
    t.method("setKinematic", &RigidBody::setKinematic);
    t.method("setUseGravity", &RigidBody::setUseGravity);
    t.method("wakeUp", &RigidBody::wakeUp);
    t.method("sleep", &RigidBody::sleep);
    t.method("isSleeping", &RigidBody::isSleeping);
}

} // namespace mf
