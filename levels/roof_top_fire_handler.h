#pragma once
// The roof-top fire opening: the camera shows the burning roof while the fire engine and the ambulance stand in for
// the real ones; after `delay` seconds the real vehicles, the people around them and the pick-up point on the roof
// appear together.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
}

class RoofTopFireHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;

    mf::Ref<mf::GameObject> pickingPoint;
    mf::Ref<mf::GameObject> cutSceneCam;
    mf::Ref<mf::GameObject> dummyAmbulance;
    mf::Ref<mf::GameObject> dummyFireCar;
    mf::Ref<mf::GameObject> realAmbulance;
    mf::Ref<mf::GameObject> realFireCar;
    /// The people of the scene (crew and onlookers), shown with the real vehicles.
    mf::Ref<mf::GameObject> characters;
    float delay = 0;

protected:
    void start() override;

private:
    mf::Routine fire();
};
