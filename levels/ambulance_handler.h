#pragma once
// The ambulance-breakdown opening: the ambulance stalls twice and stops, then the patient and the pick-up spot
// appear.
// Its events are wired now; the timed sequence comes with the mission scripts.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

class AmbulanceHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;
};
