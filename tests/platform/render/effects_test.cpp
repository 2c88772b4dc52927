/*
 * Runs particle emitters and trails through simulated frames, then checks how many particles or
 * points are alive, where they are and whether the system still counts as playing. A particle test
 * makes an FxWorld, configures its emitter through a callback, advances the clock and reads the
 * component directly. The trail tests build their own object in the same world, and gradient and
 * curve evaluation needs no world.
 */
#include <gtest/gtest.h>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/effects.h"
#include "support/harness.h"

using namespace mf;

namespace {

struct FxWorld {
    mftest::World w;
    FxWorld() { w.engine().addSystem<EffectsSystem>(); }

    // The defaults are applied first and the caller's setup after them, still inside the build
    // callback, so a test can override them. The returned pointer is borrowed from the world.
    ParticleSystem* emitter(const std::function<void(ParticleSystem&)>& setup, Vec3 at = {})
    {
        ParticleSystem* ps = nullptr;
        w.build([&](Scene& s) {
            GameObject* o = s.createObject("Fx");
            o->transform().setPosition(at);
            ps = o->addComponent<ParticleSystem>();
            // Particles outlast the few seconds a test runs, so unless setup shortens this, the
            // live count equals the number emitted.
            ps->startLifetime = {100, 100};
            ps->startSpeed = {0, 0};
            setup(*ps);
            return std::vector<GameObject*>{o};
        });
        return ps;
    }
};

} // namespace

TEST(ParticleSystem, EmitsAtItsRatePerSecondOfGameTime)
{
    struct Case {
        float timeScale;
        int expected;
    };
    for (Case c : {Case{1.0f, 20}, Case{0.5f, 10}}) {
        FxWorld fx;
        Time::setTimeScale(c.timeScale);
        auto* ps = fx.emitter([](ParticleSystem& p) { p.emissionRate = 10; });
        // runFor counts unscaled seconds: 2 s at scale 0.5 is 1 s of game time, which at 10 a
        // second gives 10 particles.
        fx.w.runFor(2.0);
        EXPECT_NEAR(ps->particleCount(), c.expected, 1) << "time scale " << c.timeScale;
        EXPECT_TRUE(ps->isPlaying());
    }
}

TEST(ParticleSystem, EmissionSwitchKeepsLiveParticles)
{
    FxWorld fx;
    auto* ps = fx.emitter([](ParticleSystem& p) { p.emissionRate = 30; });
    fx.w.runFor(1.0);
    int before = ps->particleCount();
    ASSERT_GT(before, 20);
    ps->emissionEnabled = false;
    fx.w.runFor(1.0);
    EXPECT_EQ(ps->particleCount(), before);
    EXPECT_TRUE(ps->isPlaying());
    ps->emissionEnabled = true;
    fx.w.runFor(1.0);
    // The second spent switched off must not be saved up: one second at 30 adds about 30, where a
    // backlog would add about 60.
    EXPECT_NEAR(ps->particleCount(), before + 30, 2);
}

TEST(ParticleSystem, BurstsFireOncePerCycle)
{
    FxWorld fx;
    auto* ps = fx.emitter([](ParticleSystem& p) {
        p.emissionRate = 0;
        p.duration = 1;
        p.bursts = {{0.0f, 4}, {0.5f, 3}};
    });
    fx.w.frames(1);
    EXPECT_EQ(ps->particleCount(), 4);
    // 2.6 lies just after the third cycle's second burst at 2.5 and before a fourth cycle at 3.
    fx.w.runUntil(2.6);
    // Cycles start at 0, 1, 2: three bursts of 4 and three of 3.
    EXPECT_EQ(ps->particleCount(), 21);
}

TEST(ParticleSystem, OneShotEndsAndReplaysWhenShownAgain)
{
    FxWorld fx;
    auto* ps = fx.emitter([](ParticleSystem& p) {
        p.looping = false;
        p.duration = 0.5f;
        p.emissionRate = 0;
        p.bursts = {{0.0f, 12}};
        p.startLifetime = {0.3f, 0.3f};
    });
    fx.w.frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    fx.w.runFor(1.0);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    // The landing dust is shown and hidden again for every landing: each showing plays it from the start.
    ps->gameObject().setActive(false);
    ps->gameObject().setActive(true);
    EXPECT_TRUE(ps->isPlaying());
    fx.w.frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST(ParticleSystem, StopLetsParticlesRunOut)
{
    FxWorld fx;
    auto* ps = fx.emitter([](ParticleSystem& p) {
        p.emissionRate = 20;
        p.startLifetime = {0.5f, 0.5f};
    });
    fx.w.runFor(1.0);
    ps->Stop();
    // Stop ends emission alone: the system stays playing while old particles live. The 0.6 s below
    // outlasts their 0.5 s lifetime.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_GT(ps->particleCount(), 0);
    fx.w.runFor(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    fx.w.runFor(0.5);
    EXPECT_GT(ps->particleCount(), 5);
}

TEST(ParticleSystem, WorldParticlesStayBehindAndFallWithGravity)
{
    FxWorld fx;
    auto* ps = fx.emitter(
        [](ParticleSystem& p) {
            p.emissionRate = 0;
            p.simulationSpace = SimulationSpace::World;
            p.gravityModifier = 1;
            p.radius = 0;
            p.playOnAwake = false;
        },
        {10, 5, 0});
    ps->Emit(3);
    ps->transform().setPosition({-50, 0, 0}); // the emitter moves away; its emitted particles do not
    fx.w.runFor(1.0);
    ASSERT_EQ(ps->particleCount(), 3);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.position.x, 10, 1e-3f);
        EXPECT_NEAR(p.velocity.y, -9.81f, 0.2f);
        // Falling for 1 s covers about 0.5 × 9.81 = 4.9 units, so y ends near 0.1, under the limit
        // of 0.5.
        EXPECT_LT(p.position.y, 5 - 4.5f);
    }
}

TEST(ParticleSystem, ConeEmitsAlongTheObjectsForwardAxis)
{
    FxWorld fx;
    auto* ps = fx.emitter([](ParticleSystem& p) {
        p.emissionRate = 0;
        p.playOnAwake = false;
        p.startSpeed = {4, 4};
        p.coneAngle = 10;
        p.simulationSpace = SimulationSpace::World;
    });
    ps->transform().setRotation(Quat::euler(0, 90, 0)); // forward is now +X
    ps->Emit(50);
    for (const auto& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.length(), 4, 1e-3f);
        // A direction at most 10° off the axis keeps at least 4 × cos 10° = 3.94 of the speed
        // along +X; the extra half degree lowers the limit to about 3.93 for rounding.
        EXPECT_GT(p.velocity.x, 4 * std::cos(10.5f * kDeg2Rad));
    }
}

TEST(ParticleSystem, EffectsDoNotDrawFromTheGamesRandomSequence)
{
    Random::seed(42);
    uint64_t expected = Random::next();
    FxWorld fx; // seeds 1
    // Building the world reseeds the generator, so the seed is set again before the emitter
    // exists. A single draw from Random by the effects would shift the next value away from the
    // expected one.
    Random::seed(42);
    auto* ps = fx.emitter([](ParticleSystem& p) {
        p.emissionRate = 100;
        p.startSpeed = {1, 3};
    });
    fx.w.runFor(0.5);
    ASSERT_GT(ps->particleCount(), 0);
    EXPECT_EQ(Random::next(), expected);
}

TEST(Gradient, KeysAndCurvesInterpolate)
{
    std::vector<ColorKey> keys = {{0, {1, 0, 0, 1}}, {0.5f, {0, 1, 0, 1}}, {1, {0, 0, 1, 0}}};
    EXPECT_EQ(evaluateGradient(keys, -1), (Color{1, 0, 0, 1}));
    Color mid = evaluateGradient(keys, 0.25f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.g, 0.5f, 1e-5f);
    EXPECT_EQ(evaluateGradient(keys, 2), (Color{0, 0, 1, 0}));
    EXPECT_EQ(evaluateGradient({}, 0.3f), Color::white());
    // Curve values are spread evenly, here at 0, 0.5 and 1, so 0.25 lies halfway between 1 and 3.
    // An empty curve gives 1.
    EXPECT_FLOAT_EQ(evaluateCurve({1, 3, 0}, 0.25f), 2.0f);
    EXPECT_FLOAT_EQ(evaluateCurve({}, 0.7f), 1.0f);
}

TEST(TrailRenderer, LengthFollowsItsTimeAndEmittingSwitch)
{
    FxWorld fx;
    TrailRenderer* tr = nullptr;
    fx.w.build([&](Scene& s) {
        GameObject* o = s.createObject("Missile");
        tr = o->addComponent<TrailRenderer>();
        tr->time = 0.5f;
        return std::vector<GameObject*>{o};
    });
    auto fly = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            tr->transform().translate({0, 0, 1}, Space::World);
            fx.w.frames(1);
        }
    };
    fly(60);
    // One point a frame, kept for half a second of game time.
    EXPECT_NEAR(tr->positionCount(), 31, 1);
    const auto& pts = tr->points();
    EXPECT_LE(Time::time() - pts.front().time, 0.5 + 1e-9);

    // The trail pulse lowers the time while the missile flies: the tail shortens at once.
    tr->time = 0.1f;
    fly(1);
    // At 60 frames a second 0.1 s spans 6 frame steps, which leaves 7 points.
    EXPECT_NEAR(tr->positionCount(), 7, 1);

    tr->emitting = false;
    fly(3);
    // With emitting off the old points still age: three frames thin out the tail, and ten more
    // take the last point past 0.1 s.
    EXPECT_LT(tr->positionCount(), 7);
    fly(10);
    EXPECT_EQ(tr->positionCount(), 0);

    tr->emitting = true;
    fly(1);
    EXPECT_EQ(tr->positionCount(), 1);
}

TEST(TrailRenderer, StandingStillAddsNoPoints)
{
    FxWorld fx;
    TrailRenderer* tr = nullptr;
    fx.w.build([&](Scene& s) {
        GameObject* o = s.createObject("Bike");
        tr = o->addComponent<TrailRenderer>();
        tr->time = 5;
        return std::vector<GameObject*>{o};
    });
    fx.w.frames(30);
    // The one starting point remains; with a time of 5 s, the half second run here cannot expire
    // it.
    EXPECT_EQ(tr->positionCount(), 1);
}
