/*
 * Drives four independent effects. The push and the spin act anew in every update, while the shake
 * and the trail pulse are coroutines that keep their progress between waits. A shake begins with
 * DoShake, which saves the pose its routine then scatters around; the pulse begins in start() once
 * a trail is found.
 */
#include "world/set_pieces.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/effects.h"

void RandomForceScript::update()
{
    if (mf::RigidBody* body = rb.get()) body->addForce(transform().forward() * 100.0f);
}

void ShakeCamera::DoShake()
{
    // Saved on every call, even when the routine then ends at once, so a call during a shake moves
    // its centre to the current shaken pose.
    OriginalPos = transform().position();
    OriginalRot = transform().rotation();
    startRoutine("ProcessShake", ProcessShake());
}

mf::Routine ShakeCamera::ProcessShake()
{
    // Keeps two routines from writing the same transform in turn.
    if (isShakeRunning) co_return;
    isShakeRunning = true;
    float current = shakeIntensity;
    // An intensity of 0 or less gives no pose at all. The loop ends only if `shakeDecay` is
    // positive.
    while (current > 0) {
        if (shakePosition) transform().setPosition(OriginalPos + mf::Random::insideUnitSphere() * current);
        if (shakeRotation) {
            // At an intensity of 0.5 each component shifts by at most 0.1.
            auto jitter = [&] { return mf::Random::range(-current, current) * 0.2f; };
            mf::Quat q{OriginalRot.x + jitter(), OriginalRot.y + jitter(), OriginalRot.z + jitter(),
                       OriginalRot.w + jitter()};
            // A pose takes a unit rotation; the jittered components are scaled back onto one.
            transform().setRotation(q.normalized());
        }
        // Falls per frame and not per second, so the shake lasts longer at a low frame rate.
        current -= shakeDecay;
        co_await mf::nextFrame();
    }
    isShakeRunning = false;
}

void SimpleRotate::update() { transform().rotate(mf::Vec3::up(), float(speed) * mf::Time::deltaTime()); }

void TrailEffectManager::start()
{
    trailRender = gameObject().getComponent<mf::TrailRenderer>();
    if (!trailRender) {
        mf::logWarning("TrailEffectManager: ", gameObject().path(), " has no trail renderer");
        return;
    }
    startRoutine(pulse());
}

mf::Routine TrailEffectManager::pulse()
{
    for (;;) {
        // Fetched again at each step, because the trail may be gone after the wait.
        mf::TrailRenderer* trail = trailRender.get();
        if (!trail) co_return;
        if (!isMoveUp) {
            // Turning round uses up a step that changes only the flag. From 0.12 the time drops to
            // 0.07, stays there for the turn and then climbs back to 0.12.
            if (trail->time <= 0.1f)
                isMoveUp = true;
            else
                trail->time -= 0.05f;
        } else {
            if (trail->time >= 0.1f)
                isMoveUp = false;
            else
                trail->time += 0.05f;
        }
        co_await mf::wait(0.1);
    }
}

MF_REGISTER(RandomForceScript) { t.field("rb", &RandomForceScript::rb); }

MF_REGISTER(ShakeCamera)
{
    t.field("shakePosition", &ShakeCamera::shakePosition);
    t.field("shakeRotation", &ShakeCamera::shakeRotation);
    t.field("shakeIntensity", &ShakeCamera::shakeIntensity);
    t.field("shakeDecay", &ShakeCamera::shakeDecay);
    t.field("OriginalPos", &ShakeCamera::OriginalPos);
    t.field("OriginalRot", &ShakeCamera::OriginalRot);
    t.field("isShakeRunning", &ShakeCamera::isShakeRunning);
    t.method("DoShake", &ShakeCamera::DoShake);
}

MF_REGISTER(SimpleRotate) { t.field("speed", &SimpleRotate::speed); }

MF_REGISTER(TrailEffectManager)
{
    t.field("trailRender", &TrailEffectManager::trailRender);
    t.field("isMoveUp", &TrailEffectManager::isMoveUp);
}
