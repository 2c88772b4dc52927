// The flight protocol, the take-off, the fly step, the dive tilt, the water volume and the swim step.

#include "hero_support.h"

using herotest::HeroOptions;
using herotest::HeroWorld;
using mf::Key;

namespace {
// Pairs a world with a recorder for the flight event. It keeps a reference, so the world must
// outlive it, and it misses events raised before it was built: create it ahead of the first press.
struct Flight {
    HeroWorld& w;
    mftest::EventRecorder rec;
    explicit Flight(HeroWorld& world) : w(world) { rec.watch("RobotFlyingStopped", HeroCtrl::RobotFlyingStopped); }
    /// What the gameplay manager's fly button does.
    void press()
    {
        // PlayerState turns true when the Fly state is entered, not when the button goes down. A
        // second press before that is another StartFlying, not a cancel.
        if (w.ctrl->PlayerState())
            w.ctrl->StopFlying();
        else
            w.ctrl->StartFlying();
    }
};
} // namespace

TEST(HeroFlight, TakeOffIsTwoPhasedAndAnnouncedWhenDone)
{
    // The camera is needed because StartFlying also sets its pitch limits, which are checked
    // below.
    HeroWorld w({.camera = true});
    mf::GameObject* jet = w.scene().createObject("Jet", w.hips);
    jet->setActive(false);
    w.ext->flyParticles = {jet};
    w.steps(3);
    Flight f(w);
    f.press();
    // First phase, inside the call: the request flag, the particles and the camera limits are set,
    // but the state has not changed yet.
    EXPECT_TRUE(w.ctrl->doFly);
    EXPECT_TRUE(jet->activeSelf());
    EXPECT_EQ(w.camera->minAngleY, -50);
    EXPECT_EQ(w.camera->maxAngleY, 60);
    w.steps(1);
    // Second phase, one step later: the state, the graph, gravity and the upward speed of 5 change
    // together. The event is still outstanding, so a listener must not take the Fly state as the
    // end of the take-off.
    EXPECT_EQ(w.ctrl->baseState, BaseState::Fly);
    EXPECT_TRUE(w.ctrl->isFlying);
    EXPECT_FALSE(w.body->useGravity());
    EXPECT_EQ(w.anim->graph(), w.graphs.fly);
    EXPECT_NEAR(w.body->velocity().y, 5, 0.01);
    EXPECT_FALSE(f.rec.raised("RobotFlyingStopped"));
    // Just over a tenth of a second, the interval at which the request is looked at again. By then
    // the hero flies, so the event is raised and both flags are cleared.
    w.runFor(0.12);
    EXPECT_EQ(f.rec.count("RobotFlyingStopped"), 1u);
    EXPECT_FALSE(w.ctrl->doFly);
    EXPECT_FALSE(w.ctrl->isFlying);
    EXPECT_TRUE(w.ctrl->PlayerState());
    w.runFor(1);
    // The same count a second later: the watcher has ended and does not announce the take-off
    // again.
    EXPECT_EQ(f.rec.count("RobotFlyingStopped"), 1u);
}

TEST(HeroFlight, LandingIsTwoPhasedAndTheEventFollowsWithPlayerStateFalse)
{
    HeroWorld w({.camera = true});
    // An unusual drag, so that the check after landing can tell a restored baseDrag from the
    // flight's own 1.4.
    w.ctrl->baseDrag = 0.25f;
    w.steps(3);
    Flight f(w);
    f.press();
    w.runFor(0.3);
    // Take-off raises the same event. Without the clear, the count below would be 2.
    f.rec.clear();
    f.press();
    // Equal limits pin the camera's pitch at 5 degrees from the moment the landing is requested.
    EXPECT_EQ(w.camera->minAngleY, 5);
    EXPECT_EQ(w.camera->maxAngleY, 5);
    EXPECT_TRUE(w.ctrl->isNotFlying);
    w.steps(1);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_TRUE(w.body->useGravity());
    EXPECT_FLOAT_EQ(w.body->drag(), 0.25f);
    EXPECT_EQ(w.anim->graph(), w.graphs.baseC);
    w.runFor(0.12);
    ASSERT_EQ(f.rec.count("RobotFlyingStopped"), 1u);
    // Take-off and landing share one event, so listeners tell them apart by PlayerState. It must
    // already be false when the event arrives.
    EXPECT_FALSE(w.ctrl->PlayerState());
    EXPECT_FALSE(w.ctrl->doFly);
    // The landing latch holds off a take-off until the next StartFlying.
    w.ctrl->doFly = true;
    w.steps(2);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
}

TEST(HeroFlight, RequestRearmsEveryTenthOfASecondUntilTheHeroFlies)
{
    HeroWorld w;
    // canFly is the condition that holds the take-off back here. The request itself is still
    // accepted and stays alive.
    w.ctrl->canFly = false;
    w.steps(3);
    Flight f(w);
    f.press();
    // The take-off latch is set by each attempt; without canFly no take-off happens.
    for (int i = 0; i < 5; ++i) {
        w.runFor(0.1);
        EXPECT_EQ(w.ctrl->baseState, BaseState::Base) << i;
    }
    EXPECT_FALSE(f.rec.raised("RobotFlyingStopped"));
    // Which of the two flags is set depends on the moment within the cycle: an attempt sets
    // isFlying, and re-arming sets doFly. Either one shows that the request is still pending.
    EXPECT_TRUE(w.ctrl->isFlying || w.ctrl->doFly);
    w.ctrl->canFly = true;
    // At a tenth of a second per round, 0.25 seconds hold at least two re-arms, so the hero takes
    // off without a second press.
    w.runFor(0.25);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Fly);
    w.runFor(0.25);
    EXPECT_EQ(f.rec.count("RobotFlyingStopped"), 1u);
}

TEST(HeroFlight, FlyPressedWhilePunchingTakesOffWhenCombatEnds)
{
    HeroWorld w;
    w.steps(3);
    w.ctrl->DoPunch();
    Flight f(w);
    f.press();
    // The punch is still running, and the request waits. Nothing is pressed again before the Fly
    // check below: the earlier press takes effect once Combat has ended.
    w.runFor(0.4);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Combat);
    w.runFor(0.4);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Fly);
    w.runFor(0.2);
    EXPECT_TRUE(f.rec.raised("RobotFlyingStopped"));
}

TEST(HeroFlight, NoFlyGraphMeansNoFlyStateButTheLiftHappens)
{
    HeroOptions o;
    o.fly = o.flyCarry = false;
    HeroWorld w(o);
    w.steps(3);
    w.ctrl->StartFlying();
    w.steps(1);
    // With both fly graphs missing, the state stays Base although gravity is already off and the
    // lift is applied. This differs from a hero who carries a person and lacks just the carrying
    // graph: that one does enter Fly.
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_FALSE(w.body->useGravity());
    EXPECT_GT(w.body->velocity().y, 4);
}

TEST(HeroFlyStep, FliesWhereStickAndCameraPointAndHoversWhenReleased)
{
    HeroWorld w;
    w.steps(3);
    w.ctrl->StartFlying();
    // Lets the take-off finish, so that its lift does not mix with the speed set by the stick.
    w.runFor(1.0);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Fly);
    // The camera looks 45 degrees down along +Z: the stick forward dives along it.
    w.camObj->transform().setRotation(mf::Quat::euler(45, 0, 0));
    w.stick(0, 1);
    w.steps(2);
    mf::Vec3 vel = w.body->velocity();
    // 7.5 / (1 + 1.4 × 0.02) = 7.5 / 1.028 ≈ 7.30. The fly step sets the full speed, and physics
    // then takes one step of drag from it.
    EXPECT_NEAR(vel.length(), 7.5f / (1 + 1.4f * 0.02f), 0.05f); // one step of drag after the set
    // At 45 degrees down the speed splits evenly: as much downwards as forwards.
    EXPECT_NEAR(vel.y, -vel.z, 0.05f);
    EXPECT_FLOAT_EQ(w.body->drag(), 1.4f);
    // Released: the velocity decays by drag and gravity stays off.
    w.stick(0, 0);
    w.steps(1);
    float before = w.body->velocity().length();
    w.runFor(0.5);
    float after = w.body->velocity().length();
    EXPECT_LT(after, before);
    // Half a second is 25 steps, each dividing the speed by 1.028, which leaves about 0.50 of it.
    // The limit of 0.4 therefore allows drag but rules out an abrupt stop.
    EXPECT_GT(after, before * 0.4f);
    EXPECT_FALSE(w.body->useGravity());
}

TEST(HeroFlyStep, TouchTurnsSlowlyInFlight)
{
    HeroWorld w;
    w.steps(3);
    w.ctrl->StartFlying();
    w.runFor(0.5);
    w.touch(1);
    w.runFor(1.0);
    // mX × step × diveRotSpeed × 5: five degrees a second.
    EXPECT_NEAR(w.heroObj->transform().eulerAngles().y, 5, 0.3);
}

TEST(HeroFlyStep, FlyingIntoTheGroundBouncesBackUp)
{
    HeroWorld w;
    w.steps(3);
    w.ctrl->StartFlying();
    w.runFor(0.3);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Fly);
    w.camObj->transform().setRotation(mf::Quat::euler(90, 0, 0)); // straight down
    w.stick(0, 1);
    // Counts from the first ground contact onwards, so the upward speed of the take-off cannot
    // pass for a bounce.
    float top = 0;
    bool grounded = false;
    for (int i = 0; i < 150; ++i) {
        w.steps(1);
        // The flag is kept once set, because the bounce soon carries the hero out of the probe's
        // reach again.
        grounded |= w.ctrl->grounded;
        if (grounded) top = std::max(top, w.body->velocity().y);
    }
    EXPECT_TRUE(grounded);
    // Well above both the take-off's 5 and the flySpeed of 7.5, so neither of them could explain
    // the value.
    EXPECT_GT(top, 13.0f);
    EXPECT_LE(top, 22.0f);
}

TEST(HeroDiveTilt, LookingDownTiltsTheRootBoneAndLevelFlightDoesNot)
{
    struct Case {
        float pitch;
        float target;
    };
    // Target is the angle that curAngle settles at. A pitch of 45 is taken as it is, while 70 is
    // doubled to 140. Looking up gives a negative target, which curAngle follows but the bone does
    // not.
    for (Case c : {Case{0, 0}, Case{-30, -30}, Case{45, 45}, Case{70, 140}}) {
        HeroWorld w;
        w.steps(3);
        w.ctrl->StartFlying();
        w.runFor(0.2);
        w.camObj->transform().setRotation(mf::Quat::euler(c.pitch, 0, 0));
        // curAngle eases towards its target, so the check waits until it has settled.
        w.runFor(6);
        ASSERT_FALSE(w.ctrl->grounded);
        EXPECT_NEAR(w.ctrl->curAngle, c.target, 1.0f) << c.pitch;
        // The hips (no clip poses them here) are turned once per frame, not a little more every frame.
        float turned = mf::angleBetween(w.hips->transform().localRotation(), mf::Quat{});
        // The bone turns for targets above 5 only. For -30 curAngle reads -30 while the hips stay
        // at 0.
        EXPECT_NEAR(turned, c.target > 5 ? c.target : 0, 1.0f) << c.pitch;
    }
}

TEST(HeroDiveTilt, LandingPutsTheBoneBack)
{
    HeroWorld w;
    w.steps(3);
    w.ctrl->StartFlying();
    w.runFor(0.2);
    w.camObj->transform().setRotation(mf::Quat::euler(45, 0, 0));
    w.runFor(3);
    // Makes sure the bone is really tilted first, or the zero after landing would prove nothing.
    ASSERT_GT(mf::angleBetween(w.hips->transform().localRotation(), mf::Quat{}), 30);
    w.ctrl->StopFlying();
    w.runFor(0.3);
    EXPECT_NEAR(mf::angleBetween(w.hips->transform().localRotation(), mf::Quat{}), 0, 1e-3);
}

// ---------------------------------------------------------------------------------------------------------

namespace {
/// A pond: a water volume whose top is at y = 0 over a basin floor 6 m down.
mf::GameObject* pond(HeroWorld& w)
{
    // Centre -6.5 and height 1 put the top of the basin floor at -6, where the water volume ends.
    w.box("PondFloor", {0, -6.5f, 20}, {20, 1, 20});
    // Centre -3 and height 6 span y from -6 to 0, and the volume reaches from z 10 to 30. The
    // water is what gets returned, not the floor.
    return w.box("WaterTrigger", {0, -3, 20}, {20, 6, 20}, 4, true);
}
} // namespace

TEST(HeroWater, EnteringFromAnyStateSwimsAndLeavingReturnsToBase)
{
    for (BaseState from : {BaseState::Base, BaseState::Fly, BaseState::Combat, BaseState::Climb}) {
        HeroOptions o;
        // The usual floor would lie over the pond at y = 0 and keep the hero out of the water.
        o.floor = false;
        HeroWorld w(o);
        pond(w);
        w.ctrl->baseDrag = 0.3f;
        w.heroObj->transform().setPosition({0, 3, 20});
        // Holds the hero above the water while the first steps do the start work. Gravity comes
        // back on for the drop.
        w.body->setUseGravity(false);
        w.steps(2);
        w.ctrl->baseState = from;
        w.ctrl->canRagdoll = false;
        if (from == BaseState::Climb) w.body->setKinematic(true);
        // Drop in.
        w.body->setKinematic(false);
        w.body->setUseGravity(true);
        // Stops in the very step that enters Swim, so the checks see the values set on entry. The
        // limit of 200 steps, or 4 seconds, turns a missed entry into a failure instead of an
        // endless loop.
        for (int i = 0; i < 200 && w.ctrl->baseState != BaseState::Swim; ++i) w.steps(1);
        ASSERT_EQ(w.ctrl->baseState, BaseState::Swim) << int(from);
        // distY is the height of the water's surface, and the pond's top is at y = 0. A volume
        // centred at 1 with height 4 gives 1 + 2 = 3 instead.
        EXPECT_FLOAT_EQ(w.ctrl->distY, 0);
        EXPECT_FALSE(w.body->useGravity());
        EXPECT_EQ(w.anim->graph(), w.graphs.swim);
        // Out of the volume (as a hero carried out of it).
        w.heroObj->transform().setPosition({0, 10, 20});
        w.steps(2);
        EXPECT_EQ(w.ctrl->baseState, BaseState::Base) << int(from);
        EXPECT_TRUE(w.body->useGravity());
        // Leaving the water puts back baseDrag in place of the swimming drag of 1.4.
        EXPECT_FLOAT_EQ(w.body->drag(), 0.3f);
        EXPECT_EQ(w.anim->graph(), w.graphs.baseC);
    }
}

TEST(HeroWater, LeavingTheWaterWhileFlyingLands)
{
    HeroWorld w;
    // The volume spans y from -1 to 3 around the standing hero, so the hero swims without having
    // to move.
    mf::GameObject* water = w.box("WaterTrigger", {0, 1, 0}, {4, 4, 4}, 4, true);
    (void)water;
    w.steps(3);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Swim);
    // Puts the hero in Fly inside the water. Leaving the volume must end this state too, not just
    // Swim.
    w.ctrl->baseState = BaseState::Fly;
    w.body->setUseGravity(false);
    w.heroObj->transform().setPosition({0, 10, 0});
    w.steps(2);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_TRUE(w.body->useGravity());
}

TEST(HeroWater, RagdollAndCanSwimOffIgnoreTheWater)
{
    for (bool ragdoll : {true, false}) {
        HeroWorld w;
        // One flag picks the reason for ignoring the water: either swimming is allowed and the
        // hero is a ragdoll, or swimming is switched off.
        w.ctrl->canSwim = ragdoll;
        w.steps(3);
        if (ragdoll) {
            w.ctrl->startRagdoll = true;
            w.steps(1);
            ASSERT_EQ(w.ctrl->baseState, BaseState::PhysX);
        }
        BaseState before = w.ctrl->baseState;
        // The volume appears after the state has been set, so the entry happens while the hero is
        // already in that state.
        w.box("WaterTrigger", {0, 1, 0}, {4, 4, 4}, 4, true);
        w.steps(3);
        EXPECT_EQ(w.ctrl->baseState, before) << ragdoll;
        // The surface of this volume is at 3. A distY still at 0 shows that the entry was ignored
        // altogether and not just the change of state.
        EXPECT_FLOAT_EQ(w.ctrl->distY, 0);
    }
}

TEST(HeroWater, NoSwimGraphKeepsTheStateButTurnsGravityOff)
{
    HeroOptions o;
    o.swim = false;
    HeroWorld w(o);
    w.steps(3);
    w.box("WaterTrigger", {0, 1, 0}, {4, 4, 4}, 4, true);
    w.steps(2);
    // Without a graph to apply, the state stays Base, but the rest of the entry still runs:
    // gravity goes off and distY takes the surface height, 1 + 4 / 2 = 3.
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_FALSE(w.body->useGravity());
    EXPECT_FLOAT_EQ(w.ctrl->distY, 3);
}

TEST(HeroSwim, FloatsAtOffsetBelowTheSurfaceAndSwimsAtSwimSpeed)
{
    HeroOptions o;
    o.floor = false;
    HeroWorld w(o);
    pond(w);
    w.heroObj->transform().setPosition({0, 2, 20});
    w.steps(2);
    for (int i = 0; i < 200 && w.ctrl->baseState != BaseState::Swim; ++i) w.steps(1);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Swim);
    w.runFor(5);
    // The surface at 0 minus offsetToSurf, 1.6 by default, gives the float line at -1.6. It is the
    // position of the hero's object that settles there.
    EXPECT_NEAR(w.heroObj->transform().position().y, -1.6f, 0.05f);
    EXPECT_FLOAT_EQ(w.body->drag(), 1.4f);
    // The camera looks level along +Z.
    w.stick(0, 1);
    // At 2.5 m/s these two seconds cover about 5 m of the 10 m between the pond's centre and its
    // edge. Much longer runs would carry the hero out of the volume and end the swim.
    w.runFor(2);
    mf::Vec3 vel = w.body->velocity();
    // One step of drag leaves about 2.5 / 1.028 ≈ 2.43, which the tolerance of 0.1 allows for.
    EXPECT_NEAR(vel.z, 2.5f, 0.1f);
    EXPECT_NEAR(w.heroObj->transform().position().y, -1.6f, 0.1f);
    // Looking down dives below the float line; released, the hero comes back up to it.
    w.camObj->transform().setRotation(mf::Quat::euler(60, 0, 0));
    w.runFor(1.5);
    EXPECT_LT(w.heroObj->transform().position().y, -2.2f);
    w.stick(0, 0);
    w.runFor(4);
    EXPECT_NEAR(w.heroObj->transform().position().y, -1.6f, 0.05f);
    EXPECT_LT(w.body->velocity().length(), 0.2f);
    // Looking up never lifts the hero out of the water.
    w.camObj->transform().setRotation(mf::Quat::euler(-80, 0, 0));
    w.stick(0, 1);
    w.runFor(2);
    // The float line is at -1.6, so swimming upwards may overshoot it by less than 0.05.
    EXPECT_LT(w.heroObj->transform().position().y, -1.55f);
}

TEST(HeroSwim, TouchTurnsTheSwimmer)
{
    HeroWorld w;
    w.box("WaterTrigger", {0, 1, 0}, {6, 4, 6}, 4, true);
    w.steps(3);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Swim);
    w.touch(1);
    w.runFor(1);
    // The same 45 degrees a second as on the ground, not the slow turn used in flight.
    EXPECT_NEAR(w.heroObj->transform().eulerAngles().y, 45, 1.5);
}
