#pragma once
// The person-hit opening: a walker crosses the street and is struck by a car; the car's wheels stop, the walker
// stumbles, and after a while the injured person and the pick-up spot take the walker's place. The parked traffic
// car of the street stays hidden while the scene plays.

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"

namespace mf {
class Animator;
class ClipPlayer;
class GameObject;
class PathMover;
} // namespace mf

class PersonHitHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;

    /// Carries a PathMover (the way across the street) and an Animator with the bool "Stumble".
    mf::Ref<mf::GameObject> walkingPerson;
    mf::Ref<mf::GameObject> pickingSpot;
    mf::Ref<mf::GameObject> cutSceneCam;
    /// The spinning wheels of the car that hits the walker.
    std::vector<mf::Ref<mf::ClipPlayer>> wheelAnims;
    /// Seconds the walker walks before the hit.
    float hitDelay = 0;
    /// Seconds before the walker sets off.
    float walkingDelay = 0;
    mf::Ref<mf::GameObject> realInjuredPerson;
    mf::Ref<mf::GameObject> trafficCar;

protected:
    void awake() override;
    void start() override;

private:
    mf::Routine personHit();
    mf::Ref<mf::PathMover> walker_;
    mf::Ref<mf::Animator> walkerAnim_;
};
