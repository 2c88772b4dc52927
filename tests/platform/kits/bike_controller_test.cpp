/*
 * Drives a BikeController through overridden input axes and the physics step, then checks its
 * speed, heading and grounding. BikeWorld lays a 400 m slab and drops a boxed bike of mass 200
 * just above it; the tests set an axis, let the world run and read the bike back. Axis overrides
 * are static state that outlives a world, so BikeWorld resets Input at both ends of its life.
 */
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/kits/bike_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/harness.h"

using namespace mf;

namespace {
struct BikeWorld {
    mftest::World world{1.0 / 60};
    BikeController* bike = nullptr;
    BikeWorld()
    {
        Input::reset();
        world.engine().addSystem<InputSystem>();
        world.engine().addSystem<PhysicsWorld>();
        Scene& s = world.scene();
        GameObject* ground = s.createObject("Ground");
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({400, 1, 400});
        GameObject* b = s.createObject("Bike");
        // The box is 1 m high, so its underside starts at 0.6 - 0.5 = 0.1 m, clear of the slab's
        // top at y = 0.
        b->transform().setPosition({0, 0.6f, 0});
        b->addComponent<BoxCollider>()->setSize({0.6f, 1.0f, 2.0f});
        b->addComponent<RigidBody>()->setMass(200);
        bike = b->addComponent<BikeController>();
    }
    ~BikeWorld() { Input::reset(); }
    Transform& t() { return bike->transform(); }
};
} // namespace

TEST(BikeController, ThrottleReachesTopSpeedAlongTheHeadingAndRollsToAStop)
{
    BikeWorld w;
    Input::setAxisOverride("Vertical", 1.0f);
    w.world.runFor(4.0);
    EXPECT_NEAR(w.bike->speed(), w.bike->maxSpeed, 0.01f);
    EXPECT_GT(w.t().position().z, 20) << "forward is +Z";
    EXPECT_NEAR(w.t().position().x, 0, 0.05f);
    EXPECT_TRUE(w.bike->grounded());
    Input::setAxisOverride("Vertical", 0.0f);
    w.world.runFor(12.0);
    // Without throttle the speed has to reach exactly 0, not just creep towards it.
    EXPECT_EQ(w.bike->speed(), 0);
}

TEST(BikeController, SteeringTurnsOnlyWhenMovingAndBrakingStops)
{
    BikeWorld w;
    Input::setAxisOverride("Horizontal", 1.0f);
    w.world.runFor(1.0);
    EXPECT_NEAR(w.t().eulerAngles().y, 0, 0.5f) << "a standing bike does not turn";
    Input::setAxisOverride("Vertical", 1.0f);
    w.world.runFor(2.0);
    float yaw = w.t().eulerAngles().y;
    EXPECT_GT(yaw, 20) << "steering right turns clockwise seen from above";
    EXPECT_LT(yaw, 180);
    Input::setAxisOverride("Horizontal", 0.0f);
    Input::setAxisOverride("Vertical", -1.0f);
    w.world.runFor(2.0);
    // Zero and reverse both pass, as the axis stays at -1 after the bike has stopped.
    EXPECT_LE(w.bike->speed(), 0.0f);
}
