#pragma once
// The ambulance-breakdown opening: on its way to the hospital the ambulance's engine fails, it stalls twice and
// stops; then the patient, the driver, the parked ambulance and the pick-up spot take the moving one's place.

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class GameObject;
class PathMover;
} // namespace mf

class AmbulanceHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;

    mf::Ref<mf::GameObject> patient;
    mf::Ref<mf::GameObject> ambulanceDriver;
    mf::Ref<mf::GameObject> cutSceneCam;
    mf::Ref<mf::GameObject> pickingSpot;
    /// The moving ambulance's mover (it drives from the start of the scene).
    mf::Ref<mf::PathMover> ambulance;
    mf::Ref<mf::GameObject> dummyAmbulance;

protected:
    void start() override;

private:
    mf::Routine breakdown();
};
