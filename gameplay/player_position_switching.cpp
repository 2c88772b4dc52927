/*
 * Swaps two scene objects, a robot and a jet, by position and visibility. A switch moves the
 * arriving form to the leaving one, hides the leaving form and its camera, turns on the rig for
 * that direction and starts arrive, which reveals the new form and camera after the wait.
 */
#include "gameplay/player_position_switching.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace {
void show(const mf::Ref<mf::GameObject>& o, bool visible)
{
    // An empty reference is skipped, so an unassigned rig or camera drops just that step of the
    // switch.
    if (mf::GameObject* g = o.get()) g->setActive(visible);
}

/// The arriving form takes the leaving one's position and keeps its own rotation.
void takePosition(const mf::Ref<mf::GameObject>& who, const mf::Ref<mf::GameObject>& from)
{
    if (who && from) who->transform().setPosition(from->transform().position());
}
} // namespace

void PlayerPositionSwitching::ConvertyToJet()
{
    // Read once, before the wait; arrive does not refresh the position.
    takePosition(jet, robot);
    show(robot, false);
    show(robotcam, false);
    show(robotToJet, true);
    startRoutine(arrive(jet, jetcam));
}

void PlayerPositionSwitching::ConvertyToRobot()
{
    takePosition(robot, jet);
    show(jet, false);
    show(jetcam, false);
    show(jetToRobot, true);
    startRoutine(arrive(robot, robotcam));
}

// The references are taken by value, so the routine keeps its own copies across the wait.
mf::Routine PlayerPositionSwitching::arrive(mf::Ref<mf::GameObject> form, mf::Ref<mf::GameObject> cam)
{
    co_await mf::wait(4.0);
    show(form, true);
    show(cam, true);
}

MF_REGISTER(PlayerPositionSwitching)
{
    t.field("robot", &PlayerPositionSwitching::robot);
    t.field("jet", &PlayerPositionSwitching::jet);
    t.field("jetcam", &PlayerPositionSwitching::jetcam);
    t.field("robotcam", &PlayerPositionSwitching::robotcam);
    t.field("robotToJet", &PlayerPositionSwitching::robotToJet);
    t.field("jetToRobot", &PlayerPositionSwitching::jetToRobot);
    t.method("ConvertyToJet", &PlayerPositionSwitching::ConvertyToJet);
    t.method("ConvertyToRobot", &PlayerPositionSwitching::ConvertyToRobot);
}
