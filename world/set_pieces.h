#pragma once
// Small behaviours of the city's set pieces: a constant forward push on a body, a camera (or any object) shake, a
// steady spin and a trail whose length pulses towards a tenth of a second.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace mf {
class RigidBody;
class TrailRenderer;
} // namespace mf

/// Pushes `rb` along its object's forward direction with a force of 100 every rendered frame.
class RandomForceScript : public mf::Behaviour {
public:
    mf::Ref<mf::RigidBody> rb;

protected:
    void update() override;
};

/// Shakes the object's position and/or rotation about the pose it had when DoShake was called, one random offset
/// per frame, with an intensity that falls by `shakeDecay` each frame. The last shaken pose stays.
class ShakeCamera : public mf::Behaviour {
public:
    bool shakePosition = false;
    bool shakeRotation = false;
    float shakeIntensity = 0.5f;
    float shakeDecay = 0.02f;
    mf::Vec3 OriginalPos;
    mf::Quat OriginalRot;
    bool isShakeRunning = false;

    /// Saves the pose and starts "ProcessShake" (which ends at once while a shake is already running).
    void DoShake();

private:
    mf::Routine ProcessShake();
};

/// Turns the object about its own up axis by `speed` degrees per second.
class SimpleRotate : public mf::Behaviour {
public:
    int speed = 50;

protected:
    void update() override;
};

/// Walks its trail's time in steps of 0.05 every 0.1 s towards 0.1: down while `isMoveUp` is clear, up while it
/// is set, turning round at 0.1.
class TrailEffectManager : public mf::Behaviour {
public:
    mf::Ref<mf::TrailRenderer> trailRender;
    bool isMoveUp = false;

protected:
    void start() override;

private:
    mf::Routine pulse();
};
