/*
 * Each late step turns the clamped touch axis into a change of yaw, then writes the rig's whole
 * rotation from the running angle, so pitch and roll stay at zero.
 */
#include "hud/screen_rotation.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

void screenRotation::awake() { cam = &gameObject(); }

void screenRotation::lateUpdate()
{
    float h = std::clamp(mf::Input::getAxis("Horizontal_Touch"), -1.0f, 1.0f);
    horizontalMovementValue = h;
    // Full deflection for half a second at the default speed adds 20 degrees, whatever the frame
    // rate.
    angleH += h * horizontalAimingSpeed * mf::Time::deltaTime();
    // A positive drag turns the rig counter-clockwise seen from above.
    if (mf::GameObject* rig = cam.get()) rig->transform().setRotation(mf::Quat::euler(0, -angleH, 0));
}

MF_REGISTER(screenRotation)
{
    t.field("horizontalAimingSpeed", &screenRotation::horizontalAimingSpeed);
    t.field("angleH", &screenRotation::angleH);
    t.field("cam", &screenRotation::cam);
    t.field("horizontalMovementValue", &screenRotation::horizontalMovementValue);
}
