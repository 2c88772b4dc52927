// The cut-scene timetables: when each prepared object is swapped in, when the root goes off, and that a timetable
// runs once per object lifetime.

#include <gtest/gtest.h>

#include "levels/scripts_support.h"
#include "world/cut_scenes.h"

using scripttest::ScriptWorld;

TEST(CutScenes, CarFlightSwapsAt3And4_5AndEndsAt7_5)
{
    ScriptWorld w;
    // Created inactive so that the script cannot start before its three objects are assigned;
    // setActive(true) below sets it going.
    mf::GameObject* root = w.obj("CarFlight", false);
    mf::GameObject* dummy = w.obj("CarDummy", true, root);
    mf::GameObject* animated = w.obj("CarAnimated", false, root);
    mf::GameObject* flying = w.obj("CarFlying", false, root);
    auto* s = root->addComponent<CutScene5Script>();
    s->car_dummy = dummy;
    s->car_animated = animated;
    s->car_flying = flying;
    auto& tl = w.timeline;
    tl.watch("started", [&] { return s->started(); });
    // Both halves must hold at once: if the dummy stayed on beside the animated car, this moment
    // would not be recorded.
    tl.watch("animated", [&] { return animated->activeSelf() && !dummy->activeSelf(); });
    tl.watch("flying", [&] { return flying->activeSelf() && !animated->activeSelf(); });
    tl.watch("off", [&] { return !root->activeSelf(); });
    root->setActive(true);
    // Runs 1.5 s past the expected end at 7.5 s, so a slightly late switch-off is still recorded
    // and shows up as a wrong time.
    w.runFor(9);
    // The delays count from the script's own start, not from the activation or from time zero, so
    // each expectation is an offset from this moment.
    const double t0 = tl.at("started");
    EXPECT_NEAR(tl.at("animated"), t0 + 3, w.tolerance);
    EXPECT_NEAR(tl.at("flying"), t0 + 4.5, w.tolerance);
    EXPECT_NEAR(tl.at("off"), t0 + 7.5, w.tolerance);
}

TEST(CutScenes, CarRobotSwapsAt4AndEndsAt7)
{
    ScriptWorld w;
    mf::GameObject* root = w.obj("CarRobot", false);
    mf::GameObject* dummy = w.obj("CarDummy", true, root);
    mf::GameObject* robot = w.obj("RoboAnimated", false, root);
    auto* s = root->addComponent<cutscene6Script>();
    s->car_dummy = dummy;
    s->robo_animated = robot;
    auto& tl = w.timeline;
    tl.watch("started", [&] { return s->started(); });
    tl.watch("robot", [&] { return robot->activeSelf() && !dummy->activeSelf(); });
    tl.watch("off", [&] { return !root->activeSelf(); });
    root->setActive(true);
    w.runFor(8);
    const double t0 = tl.at("started");
    EXPECT_NEAR(tl.at("robot"), t0 + 4, w.tolerance);
    EXPECT_NEAR(tl.at("off"), t0 + 7, w.tolerance);
}

TEST(CutScenes, JetTurnsIntoTheRobotAt5AndTheRootStays)
{
    ScriptWorld w;
    mf::GameObject* root = w.obj("RobotJetPair", false);
    mf::GameObject* jet = w.obj("Jet", true, root);
    mf::GameObject* robot = w.obj("RoboTransform", false, root);
    auto* s = root->addComponent<CutSceneHandler>();
    s->jet = jet;
    s->robotransform = robot;
    auto& tl = w.timeline;
    tl.watch("started", [&] { return s->started(); });
    tl.watch("robot", [&] { return robot->activeSelf() && !jet->activeSelf(); });
    root->setActive(true);
    // The swap is due after 5 s; the remaining 15 s or so give a late switch-off of the root time
    // to show before the check below.
    w.runFor(20);
    EXPECT_NEAR(tl.at("robot"), tl.at("started") + 5, w.tolerance);
    EXPECT_TRUE(root->activeSelf());
}

TEST(CutScenes, DelayedRootSwitchesItselfOff)
{
    ScriptWorld w;
    mf::GameObject* root = w.obj("Intro", false);
    auto* s = root->addComponent<CutScene1>();
    // 2.5 is exact in a float, so the comparison with the double 2.5 below adds no rounding error.
    s->delay = 2.5f;
    auto& tl = w.timeline;
    tl.watch("started", [&] { return s->started(); });
    tl.watch("off", [&] { return !root->activeSelf(); });
    root->setActive(true);
    w.runFor(4);
    EXPECT_NEAR(tl.at("off"), tl.at("started") + 2.5, w.tolerance);
}

TEST(CutScenes, ATimetableRunsOncePerObjectLifetime)
{
    ScriptWorld w;
    mf::GameObject* root = w.obj("CarFlight", false);
    mf::GameObject* dummy = w.obj("CarDummy", true, root);
    mf::GameObject* animated = w.obj("CarAnimated", false, root);
    // car_flying stays unset: the run is halted at 3.5 s, before the swap at 4.5 s that would need
    // it.
    auto* s = root->addComponent<CutScene5Script>();
    s->car_dummy = dummy;
    s->car_animated = animated;
    root->setActive(true);
    w.runFor(3.5);
    ASSERT_TRUE(animated->activeSelf());
    root->setActive(false); // switched off mid-way: it stops where it is
    w.runFor(1);
    root->setActive(true); // and does not start again
    // Ten seconds outlast both ways of going on: a resumed timetable would switch the root off
    // after about 4 s (7.5 - 3.5), a restarted one after 7.5 s.
    w.runFor(10);
    EXPECT_TRUE(root->activeSelf()) << "the end of the timetable never came";
    EXPECT_TRUE(animated->activeSelf());
    // The swap made before the interruption is kept; switching the root off and on does not bring
    // the dummy back.
    EXPECT_FALSE(dummy->activeSelf());
}
