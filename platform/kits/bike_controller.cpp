/*
 * Drives a motorbike from two stick axes and trails a camera behind a target. On the fixed step,
 * BikeController turns the axes into a signed speed along the heading and a steer value, then
 * writes rotation and velocity to the rigid body found in awake. The frame update reads those two
 * values to lean and spin the attached parts. The speed is the controller's own figure and is not
 * read back from the body. ChaseCamera needs nothing from the bike but a target's transform.
 */
#include "platform/kits/bike_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigid_body.h"

namespace mf {

void BikeController::awake()
{
    body_ = gameObject().getComponent<RigidBody>();
    if (body_) body_->setConstraints(BodyConstraints::FreezeRotation);
}

void BikeController::fixedUpdate()
{
    if (!body_) return;
    float dt = Time::deltaTime();
    // With acceptInput off the throttle reads 0, so a rolling bike coasts down through rollingDrag
    // instead of stopping dead.
    float throttle = acceptInput ? std::clamp(Input::getAxis("Vertical"), -1.0f, 1.0f) : 0.0f;
    steer_ = acceptInput ? std::clamp(Input::getAxis("Horizontal"), -1.0f, 1.0f) : 0.0f;
    Transform& t = transform();
    // The ray starts 0.5 m above the origin and is longer by the same 0.5, so with groundProbe at
    // 1.2 it ends 1.2 m below the origin.
    grounded_ = Physics::raycast(t.position() + Vec3::up() * 0.5f, Vec3::down(), groundProbe + 0.5f, groundLayers,
                                 QueryTriggers::Ignore, &gameObject());

    // Speed along the bike's heading: throttle up to the top speed, brake when pulling against the motion,
    // roll to a stop without input. In the air the bike keeps its speed.
    if (grounded_) {
        if (throttle > 0.01f) {
            if (speed_ < 0)
                speed_ = std::min(0.0f, speed_ + braking * dt);
            else
                speed_ = std::min(maxSpeed, speed_ + acceleration * throttle * dt);
        } else if (throttle < -0.01f) {
            if (speed_ > 0)
                speed_ = std::max(0.0f, speed_ - braking * -throttle * dt);
            else
                speed_ = std::max(-reverseSpeed, speed_ - acceleration * 0.5f * -throttle * dt);
        } else {
            float drop = rollingDrag * dt;
            // Snaps to 0 once the drop would cross it: at dt 0.02 the drop is 0.05, so a speed of
            // 0.03 becomes 0, not -0.02.
            speed_ = std::fabs(speed_) <= drop ? 0.0f : speed_ - std::copysign(drop, speed_);
        }
    }
    // Steering bites with speed, like a bike; reversing turns the other way.
    float speedShare = std::clamp(std::fabs(speed_) / 6.0f, 0.0f, 1.0f);
    // Without speed there is no yaw, so the bike cannot turn on the spot. Full steer at 3 m/s
    // gives 80 * 0.5 = 40 degrees per second.
    float yaw = steer_ * turnRate * speedShare * dt * (speed_ < 0 ? -1.0f : 1.0f);
    if (yaw != 0) body_->moveRotation(Quat::angleAxis(yaw, Vec3::up()) * body_->rotation());
    Vec3 heading = body_->rotation() * Vec3::forward();
    heading.y = 0;
    heading = heading.normalized();
    Vec3 v = body_->velocity();
    // The horizontal velocity is replaced, which removes sideways sliding; v.y is kept so a fall
    // carries on.
    body_->setVelocity({heading.x * speed_, v.y, heading.z * speed_});
}

void BikeController::update()
{
    float dt = Time::deltaTime();
    float speedShare = std::clamp(std::fabs(speed_) / maxSpeed, 0.0f, 1.0f);
    // The blend factor is capped at 1 so a long frame cannot overshoot the target lean.
    lean_ = mathf::lerp(lean_, -steer_ * leanAngle * speedShare, std::min(1.0f, dt * 6));
    if (GameObject* body = leanBody.get()) body->transform().setLocalRotation(Quat::euler(0, 0, lean_));
    // Speed over radius is radians per second: 7 m/s on 0.35 m is 20, about 1146 degrees per
    // second.
    float spin = wheelRadius > 0 ? speed_ / wheelRadius * kRad2Deg * dt : 0;
    for (auto& w : wheels)
        if (GameObject* wheel = w.get()) wheel->transform().rotate({spin, 0, 0});
}

void ChaseCamera::lateUpdate()
{
    GameObject* t = target.get();
    if (!t) return;
    Transform& me = transform();
    Transform& tt = t->transform();
    Vec3 flatForward = tt.forward();
    flatForward.y = 0;
    // A target pointing straight up or down has no flat heading, so world forward stands in.
    flatForward = flatForward.sqrLength() > 1e-6f ? flatForward.normalized() : Vec3::forward();
    Vec3 wanted = tt.position() - flatForward * distance + Vec3::up() * height;
    float k = std::min(1.0f, Time::deltaTime() * followRate);
    me.setPosition(lerp(me.position(), wanted, k));
    // Only the position is smoothed; the view turns to the target at once.
    me.lookAt(tt.position() + Vec3::up() * lookHeight);
}

MF_REGISTER(BikeController)
{
    t.field("maxSpeed", &BikeController::maxSpeed);
    t.field("reverseSpeed", &BikeController::reverseSpeed);
    t.field("acceleration", &BikeController::acceleration);
    t.field("braking", &BikeController::braking);
    t.field("rollingDrag", &BikeController::rollingDrag);
    t.field("turnRate", &BikeController::turnRate);
    t.field("leanAngle", &BikeController::leanAngle);
    t.field("wheelRadius", &BikeController::wheelRadius);
    t.field("groundLayers", &BikeController::groundLayers);
    t.field("groundProbe", &BikeController::groundProbe);
    t.field("leanBody", &BikeController::leanBody);
    t.field("wheels", &BikeController::wheels);
    t.field("acceptInput", &BikeController::acceptInput);
    t.property<float>(
        "speed", [](const BikeController& b) { return b.speed(); }, nullptr);
    t.property<bool>(
        "grounded", [](const BikeController& b) { return b.grounded(); }, nullptr);
}

MF_REGISTER(ChaseCamera)
{
    t.field("target", &ChaseCamera::target);
    t.field("distance", &ChaseCamera::distance);
    t.field("height", &ChaseCamera::height);
    t.field("lookHeight", &ChaseCamera::lookHeight);
    t.field("followRate", &ChaseCamera::followRate);
}

} // namespace mf
