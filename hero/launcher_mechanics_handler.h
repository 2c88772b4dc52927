#pragma once
// The robot's missile launcher: one homing missile per press, then locked for 10 s.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

class LauncherMechanics_Handler : public mf::Behaviour {
public:
    using SetRocketFireButton = void(bool check);
    /// False when a missile is launched, true 10 s later.
    static inline mf::Event<bool> SetRocketButton;

    void rocketLauncher_Clicked();
};
