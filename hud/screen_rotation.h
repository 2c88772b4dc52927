#pragma once
// Turns a camera rig about the vertical axis while the player drags on the touch pad. A camera placed inside the
// rig, away from its origin, circles the rig's origin. Runs in the late step, so it has the last word on the rig's
// rotation each frame.

#include "platform/core/behaviour.h"

class screenRotation : public mf::Behaviour {
public:
    /// Degrees per second at full deflection.
    float horizontalAimingSpeed = 40;
    /// Accumulated yaw in degrees; never wrapped or clamped.
    float angleH = 0;
    /// The node that is turned: the rig's own, taken when the object is created.
    mf::Ref<mf::GameObject> cam;
    /// The last clamped input value.
    float horizontalMovementValue = 0;

protected:
    void awake() override;
    void lateUpdate() override;
};
