#pragma once
// The petrol-pump blast opening: the pump explodes at once and the car beside it burns out; five seconds later the
// pick-up spot by the injured driver appears.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}

class petrolPumpBlastHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;

    mf::Ref<mf::GameObject> explosionParticles;
    mf::Ref<mf::GameObject> repairedCar;
    mf::Ref<mf::GameObject> damagedCar;
    mf::Ref<mf::GameObject> pickingSpot;
    mf::Ref<mf::GameObject> cutSceneCam;

protected:
    void start() override;

private:
    mf::Routine blast();
};
