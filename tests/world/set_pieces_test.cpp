// The small set-piece behaviours: the forward push, the shake, the spin and the trail pulse.

#include <gtest/gtest.h>

#include "levels/scripts_support.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/effects.h"
#include "world/set_pieces.h"

using scripttest::ScriptWorld;

// Checks direction as well as movement: the object is turned before the first update, so a push
// along world +Z would fail both the x and the z check.
TEST(SetPieces, RandomForcePushesAlongTheObjectsForward)
{
    ScriptWorld w{true};
    mf::GameObject* o = w.obj("Rocketeer");
    o->transform().setRotation(mf::Quat::euler(0, 90, 0)); // forward is +X
    auto* rb = o->addComponent<mf::RigidBody>();
    // Gravity would pull the ball down and break the y check.
    rb->setUseGravity(false);
    rb->setMass(1);
    o->addComponent<mf::SphereCollider>()->setRadius(0.5f);
    o->addComponent<RandomForceScript>()->rb = rb;
    w.runFor(1);
    mf::Vec3 p = o->transform().position();
    // A steady force of 100 on a mass of 1 with no drag covers about 50 units in a second, so 5 is
    // only a loose floor.
    EXPECT_GT(p.x, 5) << "a push of 100 on a mass of 1";
    EXPECT_NEAR(p.z, 0, 1e-3);
    EXPECT_NEAR(p.y, 0, 1e-3);
}

// `rb` stays empty, so update() skips the push on every frame.
TEST(SetPieces, RandomForceWithoutABodyDoesNothing)
{
    ScriptWorld w;
    mf::GameObject* o = w.obj("Nothing");
    o->addComponent<RandomForceScript>();
    w.runFor(0.2);
    EXPECT_FLOAT_EQ(o->transform().position().x, 0);
}

TEST(SetPieces, ShakeRunsOncePerFrameUntilTheIntensityIsSpentAndKeepsTheLastPose)
{
    ScriptWorld w;
    mf::GameObject* cam = w.obj("Camera");
    cam->transform().setPosition({1, 2, 3});
    auto* s = cam->addComponent<ShakeCamera>();
    s->shakePosition = true;
    s->shakeRotation = true;
    s->shakeIntensity = 0.5f;
    s->shakeDecay = 0.125f; // exact in binary, so the count does not hang on rounding
    // The routine runs up to its first wait inside this call, so the flag and the first shaken
    // pose can be checked without a frame in between.
    s->DoShake();
    EXPECT_TRUE(s->isShakeRunning);
    EXPECT_EQ(s->OriginalPos, (mf::Vec3{1, 2, 3}));
    float first = mf::distance(cam->transform().position(), {1, 2, 3});
    EXPECT_LE(first, 0.5f + 1e-4f) << "inside the unit sphere times the intensity";
    s->DoShake(); // while running: the new call ends at once
    int frames = 0;
    // The cap of 100 ends the loop if the flag is never cleared, and the frame count below then
    // fails.
    while (s->isShakeRunning && frames < 100) {
        w.frames(1);
        ++frames;
        // Measured from `OriginalPos` and not from {1, 2, 3}, because the second DoShake saved the
        // already shaken pose as the new centre.
        EXPECT_LE(mf::distance(cam->transform().position(), s->OriginalPos), 0.5f + 1e-4f);
    }
    // 0.5, 0.375, 0.25, 0.125: the first pose at once, three more frame by frame, and the frame that ends it.
    EXPECT_EQ(frames, 4);
    mf::Quat q = cam->transform().rotation();
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-4) << "a unit rotation";
    mf::Vec3 last = cam->transform().position();
    w.frames(5);
    EXPECT_EQ(cam->transform().position(), last) << "the saved pose is not restored";
    s->DoShake();
    EXPECT_TRUE(s->isShakeRunning) << "a finished shake can start again";
}

TEST(SetPieces, ShakeOfRotationOnlyKeepsThePosition)
{
    ScriptWorld w;
    mf::GameObject* cam = w.obj("Camera");
    cam->transform().setPosition({1, 2, 3});
    auto* s = cam->addComponent<ShakeCamera>();
    s->shakeRotation = true;
    s->DoShake();
    // The default 0.5 falling by 0.02 gives about 25 poses, and 30 frames leave room for rounding.
    w.frames(30);
    EXPECT_EQ(cam->transform().position(), (mf::Vec3{1, 2, 3}));
    EXPECT_FALSE(s->isShakeRunning);
}

TEST(SetPieces, SimpleRotateTurnsAboutItsOwnUpAxis)
{
    ScriptWorld w;
    mf::GameObject* o = w.obj("Sign");
    // The tilt separates the object's own up axis from the world's; a spin about world up would
    // carry `up` away with it.
    o->transform().setRotation(mf::Quat::euler(90, 0, 0)); // its up axis now points along world -Z or +Z
    mf::Vec3 up = o->transform().up();
    auto* r = o->addComponent<SimpleRotate>();
    EXPECT_EQ(r->speed, 50);
    r->speed = 90;
    w.runFor(1);
    mf::Vec3 f = o->transform().forward();
    EXPECT_NEAR(mf::distance(o->transform().up(), up), 0, 1e-3) << "the axis stays";
    // A quarter turn about the object's up axis in one second: forward is now the old right (or left).
    EXPECT_NEAR(std::abs(mf::dot(f, mf::Quat::euler(90, 0, 0) * mf::Vec3::right())), 1, 1e-2);
}

TEST(SetPieces, TrailTimeWalksInStepsOfAFiftiethTowardsATenth)
{
    for (bool up : {false, true}) {
        SCOPED_TRACE(up ? "moving up" : "moving down");
        ScriptWorld w;
        mf::GameObject* o = w.obj("Trail");
        auto* trail = o->addComponent<mf::TrailRenderer>();
        // Each direction starts on its own side of 0.1, otherwise the first step would only turn
        // the walk round.
        trail->time = up ? 0.0f : 1.0f;
        auto* m = o->addComponent<TrailEffectManager>();
        m->isMoveUp = up;
        // Lets start() find the trail and begin the pulse before the recording starts.
        w.frames(1);
        EXPECT_EQ(m->trailRender.get(), trail);
        std::vector<float> seen;
        w.onFrame([&] {
            if (seen.empty() || seen.back() != trail->time) seen.push_back(trail->time);
        });
        w.runFor(0.35);
        ASSERT_GE(seen.size(), 2u);
        EXPECT_NEAR(std::abs(seen[1] - seen[0]), 0.05f, 1e-4) << "one step every 0.1 s";
        // Coming down from 1 takes about 18 steps, or 1.8 s, so by now the walk has long been
        // turning about 0.1.
        w.runFor(5);
        EXPECT_GE(trail->time, 0.05f - 1e-4f);
        EXPECT_LE(trail->time, 0.15f + 1e-4f) << "it stays by 0.1";
    }
}

// start() leaves before it launches the pulse, so no routine runs on the empty reference.
TEST(SetPieces, TrailManagerWithoutATrailDoesNothing)
{
    ScriptWorld w;
    auto* m = w.obj("NoTrail")->addComponent<TrailEffectManager>();
    w.runFor(0.5);
    EXPECT_FALSE(m->trailRender);
}
