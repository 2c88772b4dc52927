#pragma once
// The car-accident opening: with the engine roaring, a slow car pulls out into the crossing and a fast car hits it;
// after the crash and the impact flash the wreck, the dying person and the pick-up spot take the cars' place.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}

class AccidentHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;

    mf::Ref<mf::GameObject> fastCar;
    /// Carries the PathMover that takes it into the crossing.
    mf::Ref<mf::GameObject> slowCar;
    mf::Ref<mf::GameObject> hitParticle;
    mf::Ref<mf::GameObject> dyingPerson;
    mf::Ref<mf::GameObject> damagedCar;
    mf::Ref<mf::GameObject> cutSceneCam;
    mf::Ref<mf::GameObject> dummySpot;
    /// Seconds before the slow car sets off.
    float timeDelay = 0;
    /// Seconds from the slow car setting off to the end of the crash (the crash sound comes 0.5 s before).
    float timeOfHit = 0;

protected:
    void onEnable() override;

private:
    mf::Routine accident();
};
