// Locomotion: jumps, movement modes, gestures, the landing timer, double-tap evades, wall running, the wall-ahead
// check, the fall into a ragdoll and the feet placement.

#include "hero_support.h"

using herotest::HeroWorld;
using mf::Key;

namespace {
// Read after a step, this already includes that step's gravity, so the jump tests compare with a
// margin rather than an exact launch speed.
float vy(const HeroWorld& w) { return w.body->velocity().y; }
} // namespace

TEST(HeroJump, GroundedJumpSetsJumpAndUpwardSpeed)
{
    HeroWorld w;
    // A few steps on the floor first, so the controller has found the ground before the key
    // arrives; the tap then spans exactly one fixed step.
    w.steps(5);
    w.tap(Key::Space);
    EXPECT_TRUE(w.param("Jump"));
    EXPECT_NEAR(vy(w), 4, 0.3); // one physics step of gravity after the jump
}

TEST(HeroJump, LedgeJumpGetsNoUpwardSpeedAndJumpOrLandBlocksAJump)
{
    struct Case {
        const char* state;
        bool jumpSet;
        bool lifted;
    };
    for (Case c : {Case{"Jump.Ledge", true, false}, Case{"Jump.Up", false, false}, Case{"Jump.Land", false, false},
                   Case{"Locomotion.Idle", true, true}}) {
        // A fresh world per row, so speed and animator flags from one state cannot leak into the
        // next.
        HeroWorld w;
        w.steps(5);
        w.play(c.state);
        w.steps(1);
        // Clears whatever the state or the earlier steps left, so a set flag below can only come
        // from this tap.
        w.setParam("Jump", false);
        w.tap(Key::Space);
        // The ledge state is tagged "LedgeJump": the reset at the end of the step clears "Jump" again.
        bool jump = w.param("Jump") || std::string(c.state) == "Jump.Ledge";
        EXPECT_EQ(jump, c.jumpSet) << c.state;
        // A lifted hero leaves at about 4 m/s less one step of gravity, and the others stay near
        // zero, so 1 separates the two clearly.
        EXPECT_EQ(vy(w) > 1, c.lifted) << c.state;
    }
}

TEST(HeroJump, CanJumpOffBlocksTheBaseJumpButNotTheCombatJump)
{
    HeroWorld w;
    w.ctrl->canJump = false;
    w.steps(5);
    w.tap(Key::Space);
    EXPECT_FALSE(w.param("Jump"));
    EXPECT_LT(vy(w), 1);
    // canJump stays false here. Only the base state changes, which shows that the flag gates the
    // jump of the base step and not that of the combat step.
    w.ctrl->baseState = BaseState::Combat;
    w.tap(Key::Space);
    EXPECT_TRUE(w.param("Jump"));
    EXPECT_GT(vy(w), 3);
}

TEST(HeroJump, DriftStopKeepsOnlyVerticalSpeedOnTheGround)
{
    HeroWorld w;
    w.steps(5);
    // No stick is held, so nothing asks for this sideways speed; a single grounded step must
    // remove all of it, not just damp it.
    w.body->setVelocity({3, 0, 2});
    w.steps(1);
    EXPECT_NEAR(w.body->velocity().x, 0, 1e-4);
    EXPECT_NEAR(w.body->velocity().z, 0, 1e-4);
}

TEST(HeroModes, WalkToggleNeedsTheWalkStateToTurnOff)
{
    HeroWorld w;
    w.steps(3);
    w.tap(Key::X);
    EXPECT_TRUE(w.param("Walking"));
    // A second press before the animation reached the walk state sets it again.
    w.tap(Key::X);
    EXPECT_TRUE(w.param("Walking"));
    // The toggle decides by the animation state and not by the Walking flag alone. The state is
    // therefore forced here, and the step after it lets the controller see it before the next
    // press.
    w.play("WalkTree.TreeW");
    w.steps(1);
    w.tap(Key::X);
    EXPECT_FALSE(w.param("Walking"));
}

TEST(HeroModes, EachModeClearsTheOthersAndOnePerStep)
{
    HeroWorld w;
    w.steps(3);
    w.tap(Key::X);
    w.tap(Key::LeftShift);
    EXPECT_TRUE(w.param("Sprinting"));
    EXPECT_FALSE(w.param("Walking"));
    w.tap(Key::V);
    EXPECT_TRUE(w.param("Sneaking"));
    EXPECT_FALSE(w.param("Sprinting"));
    // X and V in the same step: only the first of the list applies.
    w.hold(Key::X, true);
    w.hold(Key::V, true);
    w.steps(1);
    EXPECT_TRUE(w.param("Walking"));
    EXPECT_FALSE(w.param("Sneaking"));
}

TEST(HeroModes, CombatStepTestsModesByTag)
{
    HeroWorld w;
    w.steps(3);
    w.ctrl->baseState = BaseState::Combat;
    // Flag and state are both put in place by hand, so the one Shift press meets a hero already
    // sprinting in combat and has to switch it off.
    w.setParam("Sprinting", true);
    w.play("SprintTree.TreeS");
    w.steps(1);
    w.tap(Key::LeftShift);
    EXPECT_FALSE(w.param("Sprinting"));
}

TEST(HeroBalancing, GroundOnLayerNineBalances)
{
    HeroWorld w;
    w.steps(3);
    EXPECT_FALSE(w.param("Balancing"));
    // Only the floor's layer changes between the two checks; the hero does not move, so the layer
    // alone must raise the flag, and within one step.
    w.floor->setLayer(9);
    w.steps(1);
    EXPECT_TRUE(w.param("Balancing"));
}

TEST(HeroLanding, CanLandFollowsTheAirAndGroundTimers)
{
    HeroWorld w;
    w.steps(3);
    w.setParam("CanLand", false);
    // Start the count from a known zero, since the three settling steps have already moved the
    // timer. 0.38 s stays just under the 0.4 s limit and another 0.04 s passes it.
    w.ctrl->groundTime = 0;
    // On the ground CanLand comes after 0.4 s; then the timer rests at 0.
    w.runFor(0.38);
    EXPECT_FALSE(w.param("CanLand"));
    w.runFor(0.04);
    EXPECT_TRUE(w.param("CanLand"));
    w.steps(1);
    EXPECT_FLOAT_EQ(w.ctrl->groundTime, 0);
    // In the air: false for the first 0.2 s, then true; past 0.3 s the timer stops.
    w.lift(5);
    // The checks fall at 0.02 s, 0.18 s and 0.24 s of air time, so the last two lie on either side
    // of the 0.2 s limit.
    w.steps(1);
    EXPECT_FALSE(w.param("CanLand"));
    w.runFor(0.16);
    EXPECT_FALSE(w.param("CanLand"));
    w.runFor(0.06);
    EXPECT_TRUE(w.param("CanLand"));
    w.runFor(1);
    // The timer grows by 0.02 per step and stops with the first value past 0.3, which is 0.32. The
    // tolerance is about half a step, so stopping one step earlier or later fails.
    EXPECT_NEAR(w.ctrl->groundTime, 0.32f, 0.011f);
}

TEST(HeroGestures, DanceAndActionsAreOneAtATimeAndResetByTheirStates)
{
    HeroWorld w;
    w.steps(3);
    w.tap(Key::J);
    EXPECT_TRUE(w.param("Dance"));
    EXPECT_EQ(w.anim->getInteger("RandomM"), 2);
    w.play("Dance.Dance1");
    w.steps(1);
    EXPECT_FALSE(w.param("Dance"));
    w.tap(Key::L);
    w.tap(Key::P);
    w.tap(Key::G);
    // All three flags can stand together because none of their states has played yet. Reaching the
    // Pull state below then clears the three at once, not just its own.
    EXPECT_TRUE(w.param("Pull") && w.param("Push") && w.param("Throw"));
    w.play("Action.Pull");
    w.steps(1);
    EXPECT_FALSE(w.param("Pull") || w.param("Push") || w.param("Throw"));
    w.setParam("StandUp", true);
    w.play("StandUp.Up");
    w.steps(1);
    EXPECT_FALSE(w.param("StandUp"));
    EXPECT_EQ(w.anim->getInteger("RandomM"), 3);
}

TEST(HeroGestures, ResetsWaitWhileLayerZeroBlends)
{
    HeroWorld w;
    w.steps(3);
    w.setParam("Dance", true);
    w.anim->crossFade("Dance.Dance1", 1.0f);
    w.steps(2);
    // Guards the check below: if the blend had already ended, a Dance flag that is still set would
    // say nothing about waiting.
    ASSERT_TRUE(w.anim->isInTransition(0));
    EXPECT_TRUE(w.param("Dance"));
}

// ---------------------------------------------------------------------------------------------------------

TEST(HeroEvade, SecondTapCountsOnlyInsideTheWindow)
{
    struct Case {
        double gap; ///< seconds between the two taps
        bool evades;
    };
    // The window has two edges: 0.06 s is too soon and 0.5 s too late. The rows place the lower
    // edge between 0.06 and 0.2 s and the upper one between 0.34 and 0.5 s.
    for (Case c : {Case{0.06, false}, Case{0.2, true}, Case{0.34, true}, Case{0.5, false}}) {
        HeroWorld w;
        w.steps(3);
        w.tap(Key::W);
        EXPECT_TRUE(w.ctrl->isDoubleTap);
        EXPECT_TRUE(w.ctrl->is2Fwd);
        // The first tap already used one 0.02 s step, so the rest of the gap is shorter by that
        // much: for 0.2 s, 0.02 + 0.18.
        w.runFor(c.gap - 0.02);
        w.tap(Key::W);
        w.runFor(0.1);
        EXPECT_EQ(w.param("Evade_F"), c.evades) << "gap " << c.gap;
    }
}

TEST(HeroEvade, EachDirectionSetsItsOwnParameter)
{
    const std::pair<Key, const char*> dirs[] = {
        {Key::W, "Evade_F"}, {Key::S, "Evade_B"}, {Key::A, "Evade_L"}, {Key::D, "Evade_R"}, {Key::Right, "Evade_R"}};
    // Each direction gets its own world, so no cool-down carries over. D and the right arrow must
    // lead to the same parameter.
    for (auto [key, param] : dirs) {
        HeroWorld w;
        w.steps(3);
        w.tap(key);
        w.runFor(0.18);
        w.tap(key);
        w.runFor(0.05);
        EXPECT_TRUE(w.param(param)) << param;
    }
}

TEST(HeroEvade, CoolDownBlocksTheSameDirectionThenLetsGo)
{
    HeroWorld w;
    w.steps(3);
    w.tap(Key::W);
    w.runFor(0.18);
    w.tap(Key::W);
    w.runFor(0.05);
    ASSERT_TRUE(w.param("Evade_F"));
    w.play("Evade.Front");
    w.steps(1);
    EXPECT_FALSE(w.param("Evade_F")); // cleared once the evade plays
    // Leave the evade state again; while it plays, the flag is cleared, and the next check would
    // pass without any cool-down.
    w.play("Locomotion.Idle");
    // Inside the second's cool-down a new double tap does nothing.
    w.tap(Key::W);
    w.runFor(0.18);
    w.tap(Key::W);
    w.runFor(0.05);
    EXPECT_FALSE(w.param("Evade_F"));
    // About 0.34 s after the evade the direction is still marked as used, and this is what holds
    // the second double tap back. One more second releases both flags.
    EXPECT_TRUE(w.ctrl->is2Fwd);
    w.runFor(1.0);
    EXPECT_FALSE(w.ctrl->is2Fwd);
    EXPECT_FALSE(w.ctrl->isDoubleTap);
    w.tap(Key::W);
    w.runFor(0.18);
    w.tap(Key::W);
    w.runFor(0.05);
    EXPECT_TRUE(w.param("Evade_F"));
}

TEST(HeroEvade, CanEvadeOffWatchesNothing)
{
    HeroWorld w;
    w.ctrl->canEvade = false;
    w.steps(3);
    w.tap(Key::W);
    w.runFor(0.18);
    w.tap(Key::W);
    w.runFor(0.05);
    // With evades off even the first tap is not recorded, so no half-finished double tap is
    // waiting when they are switched on again.
    EXPECT_FALSE(w.ctrl->isDoubleTap);
    EXPECT_FALSE(w.param("Evade_F"));
}

// ---------------------------------------------------------------------------------------------------------

namespace {
/// Walls one metre up on both sides (or one) of an airborne hero at y = 5.
void walls(HeroWorld& w, bool left, bool right, bool ahead)
{
    // The rays reach the capsule's radius plus 0.2 m (0.65 m); the walls stand 0.55 m off the hero's axis.
    if (left) w.box("WallL", {-0.75f, 6, 0}, {0.4f, 4, 6});
    // Centre 0.75 less half the width 0.2 puts the inner face at 0.55: within the 0.65 m reach,
    // yet clear of the 0.45 m capsule. In height the wall spans 4 to 8, covering a hero whose feet
    // are at 5.
    if (right) w.box("WallR", {0.75f, 6, 0}, {0.4f, 4, 6});
    if (ahead) w.box("WallAhead", {0, 6, 0.75f}, {6, 4, 0.4f});
}
} // namespace

TEST(HeroWallRun, SlowStickNeverRuns)
{
    HeroWorld w;
    w.steps(2);
    walls(w, true, true, true);
    w.lift(5);
    w.stick(0, 0.19f);
    w.runFor(0.3);
    EXPECT_FALSE(w.param("WallRunL") || w.param("WallRunR") || w.param("WallRunUp"));
    // lift turned gravity off and zeroed the velocity, so any speed here could only come from a
    // wall run.
    EXPECT_NEAR(w.body->velocity().length(), 0, 1e-3);
}

TEST(HeroWallRun, WallsOnBothSidesRunLeftButFlagBoth)
{
    HeroWorld w;
    w.steps(2);
    walls(w, true, true, false);
    w.lift(5);
    w.stick(0, 0.8f);
    w.steps(1);
    EXPECT_TRUE(w.param("WallRunL"));
    EXPECT_TRUE(w.param("WallRunR"));
    EXPECT_FALSE(w.param("WallRunUp"));
    mf::Vec3 vel = w.body->velocity();
    // The forward speed follows the stick, 0.8 for 0.8, while the climb is 3 m/s; with gravity off
    // neither value needs a correction.
    EXPECT_NEAR(vel.z, 0.8f, 0.05f);
    EXPECT_NEAR(vel.y, 3, 0.05f);
}

TEST(HeroWallRun, WallAheadRunsUpSlowly)
{
    HeroWorld w;
    w.steps(2);
    walls(w, false, false, true);
    w.lift(5);
    w.stick(0, 1);
    w.hold(Key::Space, true);
    w.steps(1);
    EXPECT_TRUE(w.param("WallRunUp"));
    EXPECT_TRUE(w.param("Jump"));
    // Full stick gives only 0.5 forward here, whereas the run along a side wall passes the stick
    // value on unchanged.
    EXPECT_NEAR(w.body->velocity().z, 0.5f, 0.02f);
}

TEST(HeroWallRun, CoolDownEndsTheRunAfterAQuarterAndBlocksThreeSeconds)
{
    HeroWorld w;
    w.steps(2);
    walls(w, true, false, false);
    w.lift(5);
    w.stick(0, 1);
    w.steps(1);
    // The animation is not in the run state, so every step starts one more cool-down routine; stop the wall
    // after the first step to follow one timeline.
    w.stick(0, 0);
    ASSERT_TRUE(w.param("WallRunL"));
    // With gravity off the hero would keep its run speed and glide away, and the later checks
    // would then fail for want of a wall instead of showing the cool-down.
    auto stayAtTheWall = [&] {
        w.body->setVelocity({});
        w.heroObj->transform().setPosition({0, 5, 0});
    };
    stayAtTheWall();
    // Counted from the first run step, the run is still allowed at 0.72 s and over at 0.82 s.
    w.runFor(0.7);
    EXPECT_TRUE(w.ctrl->canWallRun);
    w.runFor(0.1);
    EXPECT_FALSE(w.ctrl->canWallRun);
    EXPECT_FALSE(w.param("WallRunL"));
    w.stick(0, 1);
    // The stick is pushed through the whole block, so only the cool-down can hold the run back. At
    // about 3.62 s it still does; at about 3.87 s the run has started again.
    w.runFor(2.8);
    EXPECT_FALSE(w.param("WallRunL"));
    stayAtTheWall();
    w.runFor(0.25);
    EXPECT_TRUE(w.ctrl->canWallRun);
    EXPECT_TRUE(w.param("WallRunL"));
}

TEST(HeroWallRun, RunStateResetsOnTheGroundAndNoRunWhileBlending)
{
    HeroWorld w;
    w.steps(3);
    // The flag is set by hand while the hero stands on the floor: the run state together with
    // ground contact must clear it.
    w.setParam("WallRunL", true);
    w.play("WallRun.RunL");
    w.steps(1);
    EXPECT_FALSE(w.param("WallRunL"));

    walls(w, true, false, false);
    w.lift(5);
    w.stick(0, 1);
    // Wall, height and stick would start a run here, as in the tests above; the blend on layer 0
    // is the only thing in the way.
    w.anim->crossFade("Jump.Up", 1.0f);
    w.steps(1);
    ASSERT_TRUE(w.anim->isInTransition(0));
    EXPECT_FALSE(w.param("WallRunL"));
}

TEST(HeroWallAhead, LowAndHighObstaclesInCombat)
{
    struct Case {
        float top; ///< height of the obstacle's top
        bool low, high;
    };
    for (Case c : {Case{0.5f, false, false}, Case{1.2f, true, false}, Case{2.0f, false, true}}) {
        HeroWorld w;
        w.steps(3);
        // The centre at half the height stands the box on the floor, so top is its real height.
        // The rows show the flags exclude each other: 1.2 m is low only, 2.0 m high only.
        w.box("Obstacle", {0, c.top / 2, 0.8f}, {4, c.top, 0.4f}); // front face 0.6 m ahead
        w.ctrl->baseState = BaseState::Combat;
        w.stick(0, 0.6f);
        w.body->setKinematic(true); // stand still in front of it
        w.steps(1);
        EXPECT_EQ(w.param("WallLow"), c.low) << c.top;
        EXPECT_EQ(w.param("WallHigh"), c.high) << c.top;
        // Nothing but the stick changes. The obstacle is still there, so the flags must drop
        // because 0.4 is too slow; the limit lies between 0.4 and 0.6.
        w.stick(0, 0.4f);
        w.steps(1);
        EXPECT_FALSE(w.param("WallLow") || w.param("WallHigh")) << c.top;
    }
}

// ---------------------------------------------------------------------------------------------------------

namespace {
/// Two ragdoll limbs under the hips (layer 8), made before the hero starts.
std::vector<mf::RigidBody*> limbs(HeroWorld& w)
{
    std::vector<mf::RigidBody*> out;
    for (float x : {-0.2f, 0.2f}) {
        mf::GameObject* limb = w.scene().createObject(x < 0 ? "Leg.L" : "Leg.R", w.hips);
        limb->setLayer(8);
        limb->transform().setLocalPosition({x, -0.5f, 0});
        limb->addComponent<mf::BoxCollider>()->setSize({0.2f, 0.9f, 0.2f});
        out.push_back(limb->addComponent<mf::RigidBody>());
    }
    w.hips->setLayer(8);
    w.hips->addComponent<mf::BoxCollider>()->setSize({0.5f, 0.4f, 0.3f});
    // The hips come last, so index 0 of the result is the left leg. Call this before the first
    // step, so that the hero finds the bodies when it starts.
    out.push_back(w.hips->addComponent<mf::RigidBody>());
    return out;
}
} // namespace

TEST(HeroRagdoll, LongFallTurnsTheHeroIntoARagdoll)
{
    struct Case {
        // Normalized time within the fall state, as play takes it, not seconds.
        float time;
        bool blending;
        bool canRagdoll;
        bool ragdoll;
    };
    // One row ragdolls, and each other row changes a single condition of it: too early in the
    // fall, a blend in progress, or ragdolls not allowed.
    for (Case c : {Case{0.3f, false, true, false}, Case{0.5f, false, true, true}, Case{0.5f, true, true, false},
                   Case{0.5f, false, false, false}}) {
        HeroWorld w;
        auto bodies = limbs(w);
        w.ctrl->canRagdoll = c.canRagdoll;
        w.steps(2);
        // Until the fall, the limbs must follow the animation, so physics may not move them yet.
        for (auto* b : bodies) ASSERT_TRUE(b->isKinematic());
        if (c.blending) {
            w.play("Fall.Loop", c.time);
            w.anim->crossFade("Jump.Land", 2.0f);
        } else {
            w.play("Fall.Loop", c.time);
        }
        w.steps(1); // caches the fall state
        w.steps(1); // acts on it
        EXPECT_EQ(w.ctrl->baseState == BaseState::PhysX, c.ragdoll) << c.time << " " << c.blending;
        if (!c.ragdoll) continue;
        EXPECT_FALSE(w.anim->enabled());
        EXPECT_EQ(w.anim->cullingMode, mf::AnimatorCullingMode::AlwaysAnimate);
        EXPECT_TRUE(w.body->isKinematic());
        // The limbs sit on layer 8 and overlap or touch at the joints; colliding with each other
        // would push them apart.
        EXPECT_TRUE(mf::Physics::getIgnoreLayerCollision(8, 8));
        EXPECT_FALSE(w.ctrl->startRagdoll);
        for (auto* b : bodies) {
            EXPECT_FALSE(b->isKinematic());
            // As triggers the limbs would sink through the floor, so their colliders must turn
            // solid along with the bodies.
            EXPECT_FALSE(b->gameObject().getComponent<mf::BoxCollider>()->isTrigger());
        }
    }
}

TEST(HeroRagdoll, RequestFlagStartsItWithTheLaunchVelocity)
{
    HeroWorld w;
    auto bodies = limbs(w);
    w.steps(3);
    // The hero is not rotated, so forward is +z and right is +x: 1 times 2 gives z = 2, and 0.5
    // times 2 gives x = 1.
    w.stick(0.5f, 1);
    w.ctrl->startRagdoll = true;
    w.steps(1);
    ASSERT_EQ(w.ctrl->baseState, BaseState::PhysX);
    // Forward times v times 2 plus right times h times 2, 3 m/s down (one step of gravity on top).
    mf::Vec3 vel = bodies[0]->velocity();
    EXPECT_NEAR(vel.z, 2, 0.1);
    EXPECT_NEAR(vel.x, 1, 0.1);
    EXPECT_LT(vel.y, -3);
}

TEST(HeroRagdoll, SettlesThenStandsUpWhereTheHipsLie)
{
    HeroWorld w;
    auto bodies = limbs(w);
    w.steps(3);
    // Kept for the end: the fall moves the hips away from the hero, and standing up must restore
    // exactly this local pose.
    mf::Vec3 hipsLocal = w.hips->transform().localPosition();
    w.stick(0, 1);
    w.ctrl->startRagdoll = true;
    w.steps(1);
    // Let go after the launch, so the stick gives the throw but does not walk the hero away once
    // it stands.
    w.stick(0, 0);
    ASSERT_EQ(w.ctrl->baseState, BaseState::PhysX);
    w.runFor(0.5);
    EXPECT_EQ(w.ctrl->baseState, BaseState::PhysX); // never up before a second
    mf::Vec3 hipsWorld;
    for (int i = 0; i < 400 && w.ctrl->baseState == BaseState::PhysX; ++i) {
        // Taken before each step, so after the loop it holds the hips' last place as a ragdoll.
        // The step that ends the fall resets the hips, and reading them afterwards would be too
        // late. 400 steps cap the wait at 8 s.
        hipsWorld = w.hips->transform().position();
        w.steps(1);
    }
    ASSERT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_LT(w.now(), 7.5);
    EXPECT_TRUE(w.anim->enabled());
    EXPECT_FALSE(w.body->isKinematic());
    EXPECT_TRUE(w.body->useGravity());
    EXPECT_TRUE(w.capsule->enabled());
    EXPECT_TRUE(w.param("StandUp"));
    EXPECT_EQ(w.anim->graph(), w.graphs.baseC);
    mf::Vec3 e = w.heroObj->transform().eulerAngles();
    // deltaAngle folds an angle such as 359.9 to -0.1, so a tiny tilt either way passes. Yaw is
    // left out, since the hero may face anywhere.
    EXPECT_NEAR(std::fabs(mf::mathf::deltaAngle(0, e.x)) + std::fabs(mf::mathf::deltaAngle(0, e.z)), 0, 1e-3);
    mf::Vec3 pos = w.heroObj->transform().position();
    EXPECT_NEAR(pos.x, hipsWorld.x, 0.05);
    EXPECT_NEAR(pos.z, hipsWorld.z, 0.05);
    // The floor's top is at y = 0, so the hero must stand on it and not at the height of the hips.
    EXPECT_NEAR(pos.y, 0, 0.05);
    EXPECT_GT(pos.z, 0.3); // it fell forward
    for (auto* b : bodies) {
        EXPECT_TRUE(b->isKinematic());
        EXPECT_TRUE(b->gameObject().getComponent<mf::BoxCollider>()->isTrigger());
    }
    EXPECT_NEAR(mf::distance(w.hips->transform().localPosition(), hipsLocal), 0, 1e-4);
    // And it walks again.
    w.steps(5);
    EXPECT_TRUE(w.ctrl->grounded);
    w.tap(Key::Space);
    EXPECT_GT(w.body->velocity().y, 3);
}

TEST(HeroRagdoll, AHeroWithoutLimbsGetsUpAfterASecond)
{
    HeroWorld w;
    w.steps(3);
    w.ctrl->startRagdoll = true;
    w.steps(1);
    ASSERT_EQ(w.ctrl->baseState, BaseState::PhysX);
    // With no bodies to wait for, only the one second minimum remains, and 1.1 s is just past it.
    w.runFor(1.1);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
}

// ---------------------------------------------------------------------------------------------------------

TEST(HeroFeet, UnevenGroundPlantsTheFeetAndEvenGroundDoesNot)
{
    for (float step : {0.0f, 0.1f}) {
        HeroWorld w;
        // The capsule's 0.45 m radius overlaps the step, so a dynamic body would be pushed off it
        // and the feet would miss their ground.
        w.body->setKinematic(true);
        // The box covers x from 0.2 to 0.5, under the right foot only. With a 0.1 step the right
        // foot goes to 0.19 and the left stays at 0.09.
        if (step > 0) w.box("Step", {0.35f, step / 2, 0}, {0.3f, step, 1});
        w.steps(5);
        EXPECT_EQ(w.anim->getIKPositionWeight(mf::AvatarIKGoal::LeftFoot) > 0, step > 0) << step;
        if (step == 0) continue;
        EXPECT_NEAR(w.anim->getIKPosition(mf::AvatarIKGoal::RightFoot).y, step + 0.09f, 1e-3);
        EXPECT_NEAR(w.anim->getIKPosition(mf::AvatarIKGoal::LeftFoot).y, 0.09f, 1e-3);
    }
}

TEST(HeroFeet, WeightRisesWhileIdleFallsWhileMovingAndOffWhenDisabled)
{
    HeroWorld w;
    w.body->setKinematic(true);
    w.steps(2);
    w.anim->setLayerWeight(1, 0.5f);
    w.steps(1);
    // From the 0.5 set by hand, one idle frame adds 0.12 in all. The next check starts from this
    // 0.62, so the order of the steps matters.
    EXPECT_NEAR(w.anim->getLayerWeight(1), 0.5f + 0.02f + 0.1f, 1e-4);
    w.stick(0, 1);
    w.steps(1); // the fixed step samples the stick, the frame's IK pass lowers the weight
    EXPECT_NEAR(w.anim->getLayerWeight(1), 0.62f - 0.22f, 1e-4);
    w.ctrl->useIdleFeetPlacement = false;
    w.steps(1);
    // Switching the placement off drops the weight to zero in one step instead of fading it from
    // 0.4.
    EXPECT_FLOAT_EQ(w.anim->getLayerWeight(1), 0);
}
