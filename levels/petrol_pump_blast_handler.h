#pragma once
// The petrol-pump blast opening: the pump explodes, the car burns, then the pick-up spot appears.
// Its events are wired now; the timed sequence comes with the mission scripts.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

class petrolPumpBlastHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;
};
