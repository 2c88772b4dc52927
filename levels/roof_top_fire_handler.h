#pragma once
// The roof-top fire opening: after the fire engine and the ambulance arrive, the people on the roof and the pick-up
// point appear.
// Its events are wired now; the timed sequence comes with the mission scripts.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

class RoofTopFireHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;
};
