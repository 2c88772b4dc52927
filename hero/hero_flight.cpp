// HeroCtrl in the air and in water: the two-phase flight protocol, the take-off, the fly step, the dive tilt, the
// water volume and the swim step (float below the surface, swim along stick and camera).

#include <cmath>

#include "hero/hero_anim.h"
#include "hero/hero_camera.h"
#include "hero/hero_controller_extension.h"
#include "hero/hero_ctrl.h"
#include "hud/sound_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

using namespace hero_anim;

namespace {
bool isWater(const mf::Collider& c) { return c.gameObject().name() == "WaterTrigger"; }
} // namespace

// ---------------------------------------------------------------------------------------------------------
// The flight protocol

void HeroCtrl::StartFlying()
{
    HeroControllerExtension* ext = extension();
    if (ext) ext->SetFlyParticles(true);
    if (HeroCamera* c = heroCamera()) {
        c->minAngleY = -50;
        c->maxAngleY = 60;
    }
    isFlying = false;
    isNotFlying = false;
    if (baseState != BaseState::Fly) {
        if (ext) ext->SetFlyParticles(true);
        doFly = !doFly;
        startRoutine(IsFlyStarted());
        return;
    }
    RobotFlyingStopped.raise();
}

mf::Routine HeroCtrl::IsFlyStarted()
{
    co_await mf::wait(0.1);
    doFly = !doFly;
    StartFlying();
}

void HeroCtrl::StopFlying()
{
    HeroControllerExtension* ext = extension();
    if (ext) ext->SetFlyParticles(false);
    if (HeroCamera* c = heroCamera()) {
        c->minAngleY = 5;
        c->maxAngleY = 5;
    }
    isFlying = false;
    isNotFlying = true;
    if (baseState == BaseState::Fly) {
        if (ext) ext->SetFlyParticles(false);
        doFly = !doFly;
        startRoutine(IsFlyStopped());
        return;
    }
    RobotFlyingStopped.raise();
}

mf::Routine HeroCtrl::IsFlyStopped()
{
    co_await mf::wait(0.1);
    doFly = !doFly;
    StopFlying();
}

bool HeroCtrl::takeOff()
{
    isFlying = true;
    if (!canFly) return false;
    mf::RigidBody* body = rb.get();
    if (body) body->setUseGravity(false);
    a->setBool(Jump, true);
    if (body) body->setVelocity({0, 5, 0});
    if (SoundManager* sm = SoundManager::instance.get()) sm->PlayFlyTakeOffSound();
    if (hasFlyGraph()) {
        switchGraph(flyGraph());
        startRoutine(JustHolster());
        baseState = BaseState::Fly;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The fly step

void HeroCtrl::flyStep()
{
    mf::RigidBody* body = rb.get();
    if (!body) return;
    float dt = mf::Time::deltaTime();
    body->setDrag(flyDrag);
    if (mX != 0) turn(mX * dt * diveRotSpeed * 5.0f);

    // Landing.
    if (doFly && !isFlying) {
        body->setUseGravity(true);
        if (HeroControllerExtension* ext = extension()) ext->SetFlyParticles(false);
        if (hasBaseGraph()) {
            body->setDrag(baseDrag);
            switchGraph(baseGraph());
            baseState = BaseState::Base;
        }
    }

    // Without stick input the velocity is left to the drag; with gravity off the hero hovers.
    if (h == 0 && v == 0) return;
    const mf::Transform& t = transform();
    mf::GameObject* camera = cam.get();
    mf::Vec3 camFwd = camera ? camera->transform().forward() : t.forward();
    mf::Vec3 dir = t.right() * h + camFwd * v;
    if (!grounded) {
        body->setVelocity(dir.normalized() * flySpeed);
        return;
    }
    // Flying into the ground with the stick held bounces the hero up again.
    groundTime += dt;
    if (groundTime > 0.6f) {
        body->setVelocity(mf::Vec3::up() * (22.0f * std::min(groundTime, 1.0f)));
        groundTime = 0;
    }
}

// ---------------------------------------------------------------------------------------------------------
// The dive tilt (late step)

void HeroCtrl::diveTilt(float speed)
{
    mf::GameObject* bone = rootBone.get();
    if (!bone) return;
    mf::Transform& bt = bone->transform();
    // Take back last frame's tilt where no clip has posed the bone since.
    if (tiltActive_ && bt.localRotation() == tiltApplied_) bt.setLocalRotation(tiltBase_);
    tiltActive_ = false;
    if (speed < 0) return;

    const mf::Transform& t = transform();
    mf::GameObject* camera = cam.get();
    mf::Vec3 camFwd = camera ? camera->transform().forward() : t.forward();
    float angle = std::fabs(mf::angleBetween(camFwd, t.up()));
    float target = grounded ? 0.0f : (angle < 150.0f ? angle - 90.0f : 140.0f);
    curAngle = mf::mathf::lerp(curAngle, target, std::min(1.0f, mf::Time::deltaTime() * speed));
    if (curAngle <= 5.0f) return;
    tiltBase_ = bt.localRotation();
    bt.setLocalRotation(tiltBase_ * mf::Quat::angleAxis(curAngle, diveTiltAxis));
    tiltApplied_ = bt.localRotation();
    tiltActive_ = true;
}

// ---------------------------------------------------------------------------------------------------------
// Water

void HeroCtrl::waterEnter(mf::Collider& other)
{
    if (!isWater(other) || !canSwim || baseState == BaseState::PhysX) return;
    distY = other.bounds().max.y;
    if (mf::RigidBody* body = rb.get()) {
        body->setUseGravity(false);
        body->setVelocity({0, -5, 0});
    }
    if (animCtrl.swim) {
        switchGraph(animCtrl.swim);
        startRoutine(JustHolster());
        baseState = BaseState::Swim;
        inWater_ = true;
    }
}

void HeroCtrl::waterExit(mf::Collider& other)
{
    if (!isWater(other) || !canSwim || baseState == BaseState::PhysX) return;
    distY = 0;
    inWater_ = false;
    mf::RigidBody* body = rb.get();
    if (body) body->setUseGravity(true);
    if (hasBaseGraph()) {
        if (body) body->setDrag(baseDrag);
        switchGraph(baseGraph());
        baseState = BaseState::Base;
    }
}

void HeroCtrl::swimStep()
{
    mf::RigidBody* body = rb.get();
    if (!body) return;
    // A hero that was climbing when it fell in swims with a free body.
    if (body->isKinematic()) body->setKinematic(false);
    body->setUseGravity(false);
    body->setDrag(waterDrag);
    float dt = mf::Time::deltaTime();
    if (canRotate) turn(dt * mX * rotSpeed * 0.5f);

    const mf::Transform& t = transform();
    mf::Vec3 pos = t.position();
    // The float line: the hero's origin rests offsetToSurf below the surface.
    float floatY = distY - offsetToSurf;
    float depth = floatY - pos.y;
    const float buoyancyRate = 2.0f; // per second: 1 m below the line rises at 2 m/s
    float lift = std::clamp(depth * buoyancyRate, -swimSpeed, swimSpeed);

    mf::Vec3 vel = body->velocity();
    float amount = std::min(1.0f, std::sqrt(h * h + v * v));
    mf::Vec3 want{vel.x, lift, vel.z};
    if (amount > 0) {
        mf::GameObject* camera = cam.get();
        mf::Vec3 camFwd = camera ? camera->transform().forward() : t.forward();
        mf::Vec3 stroke = (t.right() * h + camFwd * v).normalized() * (swimSpeed * amount);
        want = {stroke.x, stroke.y + lift, stroke.z};
    }
    // Never swim up out of the water; the float line is as high as it goes.
    if (depth <= 0) want.y = std::min(want.y, lift);
    // Strokes drive the hero at once, like flight; buoyancy takes hold over a quarter of a second, so a dive in
    // carries on down for a moment.
    vel.x = want.x;
    vel.z = want.z;
    vel.y += (want.y - vel.y) * std::min(1.0f, dt * 4.0f);
    body->setVelocity(vel);

    if (mf::Animator* an = a.get())
        if (an->hasParameter(WaterLevel)) an->setFloat(WaterLevel, distY - pos.y);
}
