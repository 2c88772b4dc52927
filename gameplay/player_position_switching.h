#pragma once
// Switches between a robot and a jet that are not among the mission's characters: the other form appears where
// this one stood after its transformation rig has played for 4 s. Bound to scene buttons.

#include "platform/core/behaviour.h"

namespace mf {
class GameObject;
}

class PlayerPositionSwitching : public mf::Behaviour {
public:
    mf::Ref<mf::GameObject> robot, jet;
    mf::Ref<mf::GameObject> jetcam, robotcam;
    /// The transformation rigs; the scene decides whether they hide themselves when done.
    mf::Ref<mf::GameObject> robotToJet, jetToRobot;

    void ConvertyToJet();
    void ConvertyToRobot();

private:
    mf::Routine arrive(mf::Ref<mf::GameObject> form, mf::Ref<mf::GameObject> cam);
};
