// The layer collision matrix: ignored pairs pass through each other and never trigger, a layer may ignore itself,
// and changes (to the matrix or to an object's layer) take effect on pairs that already overlap.

#include <gtest/gtest.h>

#include "physics_support.h"

using namespace mf;
using mftest::ContactProbe;
using mftest::Journal;

namespace {

struct LayerPair {
    int a, b;
};

} // namespace

TEST(PhysicsLayers, IgnoredLayersNeitherCollideNorTrigger)
{
    // One arrangement of layers and its outcome: rests tells whether the ground holds the ball,
    // triggers whether the zone notices it.
    struct Case {
        const char* what;
        int ball, ground, zone;
        std::vector<LayerPair> ignored;
        bool rests, triggers;
    };
    // The ignored pairs are given in either order, as in {10, 8}. The last case ignores a layer
    // with itself that only the ground uses, so nothing changes for the ball.
    const std::vector<Case> cases = {
        {"nothing ignored", 8, 9, 10, {}, true, true},
        {"ball and ground", 8, 9, 10, {{8, 9}}, false, true},
        {"ball and zone", 8, 9, 10, {{10, 8}}, true, false},
        {"another pair", 8, 9, 10, {{9, 10}}, true, true},
        {"a layer with itself", 8, 8, 8, {{8, 8}}, false, false},
        {"itself, others untouched", 8, 9, 8, {{9, 9}}, true, true},
    };
    for (const Case& c : cases) {
        // Each case needs a new world with a clear matrix: the last one expects the ball to rest
        // on layer 9, which the second case had ignored.
        mftest::PhysicsWorldTest t;
        Journal j;
        for (auto [a, b] : c.ignored) Physics::ignoreLayerCollision(a, b);
        t.floor(c.ground);
        GameObject* zone = t.object("Zone", {0, 1, 0}, nullptr, c.zone);
        // The zone is a trigger spanning y from 0 to 2, and the ball starts inside it, so an enter
        // is due even if the ball then falls through the floor.
        t.box(zone, {2, 2, 2}, true);
        zone->addComponent<ContactProbe>(&j);
        GameObject* ball = t.object("Ball", {0, 1, 0}, nullptr, c.ball);
        t.body(ball);
        t.sphere(ball, 0.5f);
        // One second of free fall is about 5 m, so a ball that isn't held ends near y = -4, far
        // below the bound of -1.
        t.steps(50);
        float y = ball->transform().position().y;
        if (c.rests)
            EXPECT_NEAR(y, 0.5f, 0.02f) << c.what;
        else
            EXPECT_LT(y, -1) << c.what;
        EXPECT_EQ(j.contains("Zone.enter:Ball"), c.triggers) << c.what;
    }
}

TEST(PhysicsLayers, TheMatrixIsSymmetricAndStartsClear)
{
    mftest::PhysicsWorldTest t;
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) ASSERT_FALSE(Physics::getIgnoreLayerCollision(a, b));
    Physics::ignoreLayerCollision(8, 9);
    Physics::ignoreLayerCollision(8, 8);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 8));
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(8, 8));
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(9, 9));
    // Clearing the pair in reverse order must clear both directions, and must leave layer 8
    // ignoring itself.
    Physics::ignoreLayerCollision(9, 8, false);
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(8, 8));
}

TEST(PhysicsLayers, ChangesTakeEffectOnPairsThatAlreadyOverlap)
{
    mftest::PhysicsWorldTest t;
    Journal j;
    GameObject* zone = t.object("Zone", {0, 0, 0}, nullptr, 10);
    t.box(zone, {2, 2, 2}, true);
    zone->addComponent<ContactProbe>(&j, false);
    GameObject* ball = t.object("Ball", {0, 0, 0}, nullptr, 8);
    // Kinematic and without gravity, the ball never leaves the zone, so each enter or exit below
    // comes from a layer change alone.
    t.body(ball, true, false);
    t.sphere(ball, 0.5f);
    t.steps(1);
    EXPECT_EQ(j.lines, std::vector<std::string>{"Zone.enter:Ball"});
    // The journal is emptied after each check so that the next comparison sees only the events of
    // one change.
    j.clear();

    Physics::ignoreLayerCollision(8, 10);
    t.steps(1);
    EXPECT_EQ(j.lines, std::vector<std::string>{"Zone.exit:Ball"});
    j.clear();
    // The exit is reported once; an ignored pair stays silent on later steps although the shapes
    // still overlap.
    t.steps(2);
    EXPECT_TRUE(j.lines.empty());

    ball->setLayer(11); // out of the ignored pair
    t.steps(1);
    EXPECT_EQ(j.lines, std::vector<std::string>{"Zone.enter:Ball"});
    j.clear();
    ball->setLayer(8);
    t.steps(1);
    EXPECT_EQ(j.lines, std::vector<std::string>{"Zone.exit:Ball"});
    j.clear();
    Physics::ignoreLayerCollision(8, 10, false);
    t.steps(1);
    EXPECT_EQ(j.lines, std::vector<std::string>{"Zone.enter:Ball"});

    // A resting crate drops through the ground once their layers ignore each other.
    t.floor(9);
    // At x = 5 the crate is clear of the zone, which reaches only to x = 1.
    GameObject* crate = t.object("Crate", {5, 0.5f, 0}, nullptr, 8);
    t.body(crate);
    t.box(crate, {1, 1, 1});
    t.steps(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    Physics::ignoreLayerCollision(8, 9);
    // 25 steps of free fall are about 1.28 m, taking the crate from 0.5 to about -0.78.
    t.steps(25);
    EXPECT_LT(crate->transform().position().y, -0.5f);
}
