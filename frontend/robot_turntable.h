#pragma once
// Turns a model on show about its vertical axis (the robots of the selection screen).

#include "platform/core/behaviour.h"

class RobotTurntable : public mf::Behaviour {
public:
    /// Degrees a second, clockwise seen from above.
    float degreesPerSecond = 40;

protected:
    void update() override;
};
