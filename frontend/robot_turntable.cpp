#include "frontend/robot_turntable.h"

#include "platform/core/reflect.h"
#include "platform/core/time.h"

void RobotTurntable::update()
{
    // Real time: the screen keeps turning whatever the time scale.
    transform().rotate(mf::Vec3{0, 1, 0}, degreesPerSecond * mf::Time::unscaledDeltaTime(), mf::Space::World);
}

MF_REGISTER(RobotTurntable) { t.field("degreesPerSecond", &RobotTurntable::degreesPerSecond); }
