#pragma once
// Criminals, civilians and two pick-ups: the opening shoots a civilian and the criminals run; later a fade moves the
// pick-up point to the second person.
// Its events are wired now; the timed sequence comes with the mission scripts.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}

class TriosLevelHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;
    static inline mf::Event<> OnExitPickingPosition;
    static inline mf::Event<mf::GameObject*> SetPickUpPosition;

    void ShowPickingPosition();
    void ShowCriminals();
};
