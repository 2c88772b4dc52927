#pragma once
// The police-station raid: criminals storm the station; the scene calls the later steps (end of the raid, the
// pick-up point).
// Its events are wired now; the timed sequence comes with the mission scripts.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

class HiestHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;

    void PoliceStationHandling();
    void ShowPickingPosition();
};
