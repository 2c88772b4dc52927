#pragma once
// The car-accident opening: a fast car hits a slow one at a crossing, then the dying person and the pick-up spot
// appear.
// Its events are wired now; the timed sequence comes with the mission scripts.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

class AccidentHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;
};
