#pragma once
// The tutorial mission's script: fades, puts the hero at the start and walks the player through the stick, the
// touch pad and flying. Its events are wired now; the steps come with the tutorial.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

class TutorialHandler : public mf::Behaviour {
public:
    using JoyStickManager = void();
    using LevelComplete = void();
    /// A checkpoint was reached: the hero's movement input is zeroed.
    static inline mf::Event<> DisableJoyStick;
    /// The tutorial is over.
    static inline mf::Event<> LevelCompleteHandler;

    void JoyStickTutorialEnd();
    void FinalPointReached();
    void FlyButtonClicked();
};
