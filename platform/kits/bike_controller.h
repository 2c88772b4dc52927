#pragma once
// The bike kit: an arcade motorbike on a rigid body, steered by the on-screen stick (the "Vertical" axis is the
// throttle and brake, "Horizontal" steers). It leans into turns, spins its wheels and keeps to the ground; the
// body's rotation is frozen on every axis, so the kit alone turns it.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/layer_mask.h"

namespace mf {

class RigidBody;

class BikeController : public Behaviour {
public:
    float maxSpeed = 22;       ///< metres per second at full throttle
    float reverseSpeed = 5;    ///< metres per second backwards
    float acceleration = 9;    ///< metres per second² at full throttle
    float braking = 18;        ///< metres per second² when the stick pulls against the motion
    float rollingDrag = 2.5f;  ///< metres per second² lost with the stick at rest
    float turnRate = 80;       ///< degrees per second at full steer and speed
    float leanAngle = 25;      ///< degrees the body leans at full steer and speed
    float wheelRadius = 0.35f; ///< metres, for the wheel spin
    LayerMask groundLayers = LayerMask::all();
    float groundProbe = 1.2f; ///< metres below the bike's origin that still count as the ground
    /// The part that leans (the frame and rider), and the wheels that spin about their own X axis.
    Ref<GameObject> leanBody;
    std::vector<Ref<GameObject>> wheels;
    /// Reads the stick; off while another part drives the bike.
    bool acceptInput = true;

    float speed() const { return speed_; }
    bool grounded() const { return grounded_; }

protected:
    void awake() override;
    void fixedUpdate() override;
    void update() override;

private:
    RigidBody* body_ = nullptr;
    float speed_ = 0;
    float steer_ = 0;
    float lean_ = 0;
    bool grounded_ = false;
};

/// Follows a target from behind and above with smoothing (the bike camera).
class ChaseCamera : public Behaviour {
public:
    Ref<GameObject> target;
    float distance = 6;
    float height = 2.5f;
    float lookHeight = 1;
    float followRate = 6; ///< how fast the camera catches up, per second

protected:
    void lateUpdate() override;
};

} // namespace mf
