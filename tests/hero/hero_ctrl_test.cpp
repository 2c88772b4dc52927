// HeroCtrl's core: start, input sampling, the ground probe, the axis parameters, root motion and the base states.

#include "hero/hero_anim.h"
#include "hero_support.h"

using herotest::HeroOptions;
using herotest::HeroWorld;
using mf::Key;

TEST(HeroCtrlStart, PreparesBodyLayersCameraAndRagdollBones)
{
    herotest::LogLines log;
    HeroWorld w;
    // The bone is cleared before the first step because the start work runs in that step. A hero
    // without a root bone logs one line and carries on: the rest of the start work is still
    // checked below.
    w.ctrl->rootBone = nullptr;
    // A ragdoll limb below the hips, and a weapon collider: both go passive when the hero starts.
    auto* limbBody = w.hips->addComponent<mf::RigidBody>();
    auto* limbBox = w.hips->addComponent<mf::BoxCollider>();
    // The hips are on layer 8, and after the start layers 8 and 9 no longer collide. Layer 9 is
    // also the one layer in the default climbLayers mask (1u << 9).
    w.hips->setLayer(8);
    w.ctrl->climbCheckDistance = 2.5f;
    w.steps(1);

    EXPECT_EQ(log.count("Root Bone not assigned! -  Please assign your character's root bone to the Root Bone field"),
              1u);
    EXPECT_FLOAT_EQ(w.body->mass(), 3);
    EXPECT_TRUE(w.body->freezeRotation());
    EXPECT_TRUE(mf::Physics::getIgnoreLayerCollision(8, 9));
    // cacheDist is 0 until the hero starts and then holds climbCheckDistance, so the 2.5 has to be
    // set before the first step.
    EXPECT_FLOAT_EQ(w.ctrl->cacheDist, 2.5f);
    EXPECT_EQ(w.ctrl->cam.get(), w.camObj);
    EXPECT_EQ(w.ctrl->hero.get(), w.heroObj);
    EXPECT_EQ(w.ctrl->col.get(), w.capsule);
    EXPECT_FLOAT_EQ(w.anim->speed, 1.2f);
    EXPECT_FLOAT_EQ(w.anim->getLayerWeight(1), 1);
    EXPECT_EQ(w.ctrl->bones.size(), 4u); // the hero and its three children
    EXPECT_TRUE(limbBody->isKinematic());
    EXPECT_TRUE(limbBox->isTrigger());
    // The limb body and collider turn passive, but the hero's own capsule and body must not. As a
    // trigger the capsule would fall through the floor, and a kinematic body would ignore gravity
    // and velocity.
    EXPECT_FALSE(w.capsule->isTrigger());
    EXPECT_FALSE(w.body->isKinematic());
    EXPECT_EQ(w.ctrl->liftVector, (mf::Vec3{0, 2, 0}));
}

TEST(HeroCtrlInput, WithoutAnimatorTheStepOnlySamplesInput)
{
    HeroOptions o;
    o.animator = false;
    HeroWorld w(o);
    // The stick's two values arrive unscaled in h and v. They are set to different numbers so that
    // swapped axes would show.
    w.stick(0.5f, -1);
    w.steps(2);
    w.tap(Key::X);
    EXPECT_TRUE(w.ctrl->doWalk);
    EXPECT_FLOAT_EQ(w.ctrl->h, 0.5f);
    EXPECT_FLOAT_EQ(w.ctrl->v, -1);
    // No probe ran: the hero stands on the floor and still reads as not grounded.
    EXPECT_FALSE(w.ctrl->grounded);
    w.steps(1);
    EXPECT_FALSE(w.ctrl->doWalk); // true only in the step the key went down
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
}

TEST(HeroCtrlInput, KeysMapToTheirFlagsForOneStep)
{
    HeroWorld w;
    w.steps(1);
    // The pointer to member lets one loop read a different flag for each key. The table is not one
    // to one: W and Up share doFwd, and A and Left share doLeft.
    struct Case {
        Key key;
        bool HeroCtrl::*flag;
    };
    const Case cases[] = {
        {Key::W, &HeroCtrl::doFwd},        {Key::S, &HeroCtrl::doBack},
        {Key::A, &HeroCtrl::doLeft},       {Key::D, &HeroCtrl::doRight},
        {Key::Up, &HeroCtrl::doFwd},       {Key::Left, &HeroCtrl::doLeft},
        {Key::Q, &HeroCtrl::doNextWeapon}, {Key::E, &HeroCtrl::doClimb},
        {Key::X, &HeroCtrl::doWalk},       {Key::LeftShift, &HeroCtrl::doSprint},
        {Key::V, &HeroCtrl::doSneak},      {Key::H, &HeroCtrl::doDance1},
        {Key::J, &HeroCtrl::doDance2},     {Key::K, &HeroCtrl::doDance3},
        {Key::L, &HeroCtrl::doPullLever},  {Key::P, &HeroCtrl::doPushButton},
        {Key::G, &HeroCtrl::doThrow},      {Key::Space, &HeroCtrl::doJumpDown},
    };
    for (const Case& c : cases) {
        w.tap(c.key);
        // The flag is read straight after the tap, because the next step already clears it.
        EXPECT_TRUE(w.ctrl->*c.flag) << mf::Input::keyName(c.key);
        w.steps(1);
        EXPECT_FALSE(w.ctrl->*c.flag) << mf::Input::keyName(c.key);
        w.runFor(1.5); // past the evade watchers and gesture latches
    }
}

TEST(HeroCtrlInput, LeftShiftSuppressesTouchTurning)
{
    HeroWorld w;
    w.steps(5);
    ASSERT_TRUE(w.ctrl->grounded);
    w.touch(1);
    w.hold(Key::LeftShift, true);
    w.runFor(1);
    // mX is forced to 0 while the key is down, although the touch input is still at 1. The touch
    // is not given again further down: releasing the key alone brings mX back to 1.
    EXPECT_FLOAT_EQ(w.ctrl->mX, 0);
    EXPECT_NEAR(w.heroObj->transform().eulerAngles().y, 0, 1e-3);
    w.hold(Key::LeftShift, false);
    w.runFor(1);
    EXPECT_FLOAT_EQ(w.ctrl->mX, 1);
    // rotSpeed 90 at full deflection: 45 degrees a second.
    EXPECT_NEAR(w.heroObj->transform().eulerAngles().y, 45, 1.0);
}

TEST(HeroCtrlProbe, GroundProbeSeesTheFloorWithinReach)
{
    HeroWorld w;
    w.steps(3);
    EXPECT_TRUE(w.ctrl->grounded);
    // The method and the field of nearly the same name must agree with each other and with the
    // animator's parameter, since the graph reads the parameter.
    EXPECT_TRUE(w.ctrl->Grounded());
    EXPECT_EQ(w.ctrl->groundHit.gameObject(), w.floor);
    EXPECT_TRUE(w.anim->getBool("Grounded"));
    // From the capsule's centre (1.225 m) the 1.5 m probe reaches 0.275 m below the feet.
    w.lift(0.5f);
    w.steps(1);
    EXPECT_FALSE(w.ctrl->grounded);
    EXPECT_FALSE(w.anim->getBool("Grounded"));
    // The height counts from the floor and is not added to the 0.5 m above. The centre is now at
    // 1.225 + 0.2 = 1.425 m, inside the 1.5 m probe, whereas 1.225 + 0.5 = 1.725 m was out of
    // reach.
    w.lift(0.2f);
    w.steps(1);
    EXPECT_TRUE(w.ctrl->grounded);
}

TEST(HeroCtrlProbe, GroundOutsideTheLayerMaskIsNotGround)
{
    HeroWorld w;
    w.floor->setLayer(4);
    // The floor stays where it is, within the probe's reach. Its layer is the one bit missing from
    // the mask, so the mask alone decides the result.
    w.ctrl->groundLayers = mf::LayerMask::all().without(4);
    w.body->setUseGravity(false);
    w.steps(2);
    EXPECT_FALSE(w.ctrl->grounded);
}

TEST(HeroCtrlContract, AxisParametersAreDampedAndWrittenInEveryState)
{
    for (BaseState s : {BaseState::Base, BaseState::Climb, BaseState::Swim, BaseState::PhysX, BaseState::Fly}) {
        HeroWorld w;
        w.steps(1);
        w.ctrl->baseState = s;
        // Keeps the ragdoll from replacing the state set above while the test runs on.
        w.ctrl->canRagdoll = false;
        w.stick(1, -1);
        w.steps(1);
        // One step after the stick jumps from 0 to full, a damped value lies strictly between the
        // two. An undamped write would already read 1.
        float x1 = w.anim->getFloat("AxisX"), y1 = w.anim->getFloat("AxisY");
        EXPECT_GT(x1, 0) << int(s);
        EXPECT_LT(x1, 1) << int(s);
        EXPECT_LT(y1, 0) << int(s);
        // setFloatDampTime is 0.15 by default, so 1.5 seconds are ten damping times and leave next
        // to nothing of the gap.
        w.runFor(1.5);
        EXPECT_NEAR(w.anim->getFloat("AxisX"), 1, 0.02) << int(s);
        EXPECT_NEAR(w.anim->getFloat("AxisY"), -1, 0.02) << int(s);
    }
}

TEST(HeroCtrlRootMotion, MovesTheBodyInBaseAndCombatOnly)
{
    // The walk state moves 1 m/s at speed 1; the animator plays at animSpeed 1.2 and the controller scales by
    // moveSpeed 1.5.
    struct Case {
        BaseState state;
        float metres;
    };
    for (Case c : {Case{BaseState::Base, 1.8f}, Case{BaseState::Combat, 1.8f}, Case{BaseState::Fly, 0.0f},
                   Case{BaseState::Swim, 0.0f}, Case{BaseState::Climb, 0.0f}}) {
        HeroWorld w;
        w.steps(5);
        // The state is written directly, so no take-off or climb changes anything else. The same
        // walk clip plays in the five cases, and a distance of 0 therefore means that the
        // controller dropped the root motion.
        w.ctrl->baseState = c.state;
        w.body->setUseGravity(false);
        w.play("WalkTree.TreeW");
        float z0 = w.heroObj->transform().position().z;
        w.runFor(1);
        // 1 m/s × 1.2 × 1.5 = 1.8 m in the one second, measured from z0.
        EXPECT_NEAR(w.heroObj->transform().position().z - z0, c.metres, 0.08) << int(c.state);
    }
}

TEST(HeroCtrlRootMotion, AnimationTurnsTheHero)
{
    HeroWorld w;
    w.steps(2);
    w.play("Turn.Spin"); // 90 degrees a second
    w.runFor(1);
    // 90 × 1.2 = 108 degrees in a second. moveSpeed does not scale the turn, or the result would
    // be 162.
    EXPECT_NEAR(w.heroObj->transform().eulerAngles().y, 108, 3); // at animSpeed 1.2
}

TEST(HeroCtrlStates, PlayerStateIsTrueOnlyInFly)
{
    HeroWorld w;
    w.steps(1);
    for (BaseState s :
         {BaseState::Base, BaseState::Climb, BaseState::Swim, BaseState::Fly, BaseState::Combat, BaseState::PhysX}) {
        w.ctrl->baseState = s;
        // No step runs between the write and the read: PlayerState follows baseState at once.
        // Callers use it to choose between StartFlying and StopFlying.
        EXPECT_EQ(w.ctrl->PlayerState(), s == BaseState::Fly) << int(s);
    }
}
