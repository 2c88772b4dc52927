// Rigid bodies: forces, drag, kinematic bodies, constraints, and poses going both ways between transform and body.

#include <gtest/gtest.h>

#include <cmath>

#include "physics_support.h"

using namespace mf;

namespace {

struct Bodies : mftest::PhysicsWorldTest {
    /// A free ball without gravity, far from everything.
    RigidBody* floating(Vec3 at = {0, 10, 0})
    {
        // The flags passed to body() are kinematic and gravity, in that order; both are off here,
        // so only what a test does to the ball moves it.
        GameObject* o = object("Ball", at);
        RigidBody* b = body(o, false, false);
        sphere(o, 0.5f);
        return b;
    }
};

} // namespace

// Each step divides the velocity by 1 + drag * dt. For the linear part that is 1.03, so ten steps
// take 10 m/s to about 7.44; for the spin it is 1.01, taking 4 rad/s to about 3.62.
TEST(PhysicsBodies, DragDividesTheVelocityEveryStep)
{
    Bodies t;
    RigidBody* b = t.floating();
    b->setDrag(1.5f);
    b->setAngularDrag(0.5f);
    b->setVelocity({10, 0, 0});
    b->setAngularVelocity({0, 4, 0});
    t.steps(10);
    float dt = 0.02f;
    EXPECT_NEAR(b->velocity().x, 10 / std::pow(1 + 1.5f * dt, 10.0f), 1e-3);
    EXPECT_NEAR(b->angularVelocity().y, 4 / std::pow(1 + 0.5f * dt, 10.0f), 1e-3);
    // Positions follow the damped velocities step by step.
    float x = 0, v = 10;
    // The velocity is damped first and the damped value then moves the body: the first step
    // travels 10 / 1.03 * 0.02, about 0.194 m, not 0.2 m.
    for (int i = 0; i < 10; ++i) x += (v /= 1 + 1.5f * dt) * dt;
    EXPECT_NEAR(b->transform().position().x, x, 1e-3);
}

TEST(PhysicsBodies, ForceModesChangeTheVelocityByTheirOwnRule)
{
    struct Case {
        ForceMode mode;
        float expected; ///< velocity after one step of a 10-unit push on a 2 kg body
    };
    // Force and Impulse divide by the mass, Force and Acceleration multiply by the step time. The
    // same push of 10 therefore gives 0.1, 0.2, 5 and 10 m/s.
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2 * 0.02f},
        {ForceMode::Acceleration, 10.0f * 0.02f},
        {ForceMode::Impulse, 10.0f / 2},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        Bodies t;
        RigidBody* b = t.floating();
        // A mass other than 1 is needed to tell the modes that divide by it from those that don't.
        b->setMass(2);
        t.steps(1);
        b->addForce({10, 0, 0}, c.mode);
        t.steps(1);
        EXPECT_NEAR(b->velocity().x, c.expected, 1e-4) << int(c.mode);
        t.steps(1);
        EXPECT_NEAR(b->velocity().x, c.expected, 1e-4) << "a push lasts one step: " << int(c.mode);
    }
}

TEST(PhysicsBodies, GravityPullsUnlessSwitchedOffAndCanBeChanged)
{
    Bodies t;
    RigidBody* falling = t.floating({0, 10, 0});
    falling->setUseGravity(true);
    RigidBody* hovering = t.floating({5, 10, 0});
    t.steps(50); // one second
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-2);
    // Velocity is updated before position, so n steps fall g * dt * dt * n * (n + 1) / 2. For 50
    // steps that is about 5.003 m, slightly more than the 4.905 m of the continuous formula; the
    // factor 1 + 0.02 accounts for it.
    EXPECT_NEAR(falling->transform().position().y, 10 - 0.5f * 9.81f * (1 + 0.02f), 0.02f);
    EXPECT_NEAR(hovering->transform().position().y, 10, 1e-5);
    // The new gravity has no y part, so the fall keeps its speed of 9.81 m/s while z gains 5 m/s
    // over the next second.
    Physics::setGravity({0, 0, 5});
    EXPECT_EQ(Physics::gravity(), (Vec3{0, 0, 5}));
    t.steps(50);
    EXPECT_NEAR(falling->velocity().z, 5, 1e-2);
    EXPECT_NEAR(falling->velocity().y, -9.81f, 1e-2);
}

TEST(PhysicsBodies, KinematicBodiesIgnoreForcesButPushOthers)
{
    Bodies t;
    t.floor();
    GameObject* car = t.object("Car", {-3, 0.5f, 0});
    RigidBody* carBody = t.body(car, true);
    t.box(car, {1, 1, 1});
    GameObject* crate = t.object("Crate", {0, 0.5f, 0});
    t.body(crate);
    t.box(crate, {1, 1, 1});
    t.steps(10);
    carBody->addForce({1000, 0, 0}, ForceMode::Impulse);
    carBody->addTorque({0, 1000, 0}, ForceMode::VelocityChange);
    t.steps(10);
    EXPECT_EQ(car->transform().position(), (Vec3{-3, 0.5f, 0})) << "no gravity, no forces on a kinematic body";
    EXPECT_EQ(carBody->velocity(), Vec3{});

    // Driven along a line, it reaches each target exactly and shoves the crate ahead.
    for (int i = 1; i <= 100; ++i) {
        // Each target lies 0.05 m past the last, taking the car from x = -3 to 2 in 100 steps.
        // Covering that distance in 0.02 s is what gives the reported 2.5 m/s.
        carBody->movePosition({-3 + 0.05f * float(i), 0.5f, 0});
        t.steps(1);
        EXPECT_NEAR(car->transform().position().x, -3 + 0.05f * float(i), 1e-5);
    }
    EXPECT_NEAR(carBody->velocity().x, 0.05f / 0.02f, 1e-3) << "velocity from the move";
    // The car's front ends at x = 2.5, so a crate touching it would have its centre near 3. The
    // bound is looser and only rules out a crate left behind or passed through.
    EXPECT_GT(crate->transform().position().x, 2.0f - 0.05f) << "pushed in front of the car";
}

TEST(PhysicsBodies, FrozenRotationKeepsACapsuleUpright)
{
    for (bool frozen : {true, false}) {
        // A new world for each case, so the frozen and the free capsule get the same shove from
        // the same start.
        Bodies t;
        t.floor();
        GameObject* hero = t.object("Hero", {0, 1, 0});
        RigidBody* b = t.body(hero);
        b->setFreezeRotation(frozen);
        auto* cap = hero->addComponent<CapsuleCollider>();
        cap->setRadius(0.3f);
        cap->setHeight(2);
        t.steps(5);
        // A shove high up on one side.
        b->addForceAtPosition({0, 0, 30}, hero->transform().position() + Vec3{0, 0.9f, 0}, ForceMode::Impulse);
        t.steps(60);
        float tilt = angleBetween(hero->transform().up(), Vec3::up());
        // Frozen rotation leaves the spin at exactly zero while the push still moves the body; the
        // tilt is in degrees.
        if (frozen) {
            EXPECT_LT(tilt, 0.01f);
            EXPECT_EQ(b->angularVelocity(), Vec3{});
            EXPECT_GT(hero->transform().position().z, 1) << "still pushed along";
        } else {
            EXPECT_GT(tilt, 20) << "a free capsule tips over";
        }
    }
}

TEST(PhysicsBodies, FrozenPositionAxesStayPut)
{
    Bodies t;
    RigidBody* b = t.floating({0, 10, 0});
    b->setUseGravity(true);
    // The flags combine with a bitwise or. Gravity and a starting velocity of 1 both act on y, yet
    // only x may change: 25 steps at 1 m/s give 0.5 m.
    b->setConstraints(BodyConstraints::FreezePositionY | BodyConstraints::FreezePositionZ);
    b->setVelocity({1, 1, 1});
    t.steps(25);
    Vec3 p = b->transform().position();
    EXPECT_NEAR(p.x, 0.5f, 1e-3);
    EXPECT_NEAR(p.y, 10, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
}

TEST(PhysicsBodies, CodeMovingTheTransformMovesTheBodyAndStepsWriteTheBodyBack)
{
    Bodies t;
    t.floor();
    GameObject* o = t.object("Crate", {0, 3, 0});
    RigidBody* b = t.body(o);
    t.box(o, {1, 1, 1});
    t.steps(5);
    EXPECT_LT(o->transform().position().y, 3) << "falling, written back";
    // These writes go to the transform only. The next step carries them into the body before
    // simulating, so the crate falls from y = 5 rather than from its old place.
    o->transform().setPosition({10, 5, 0});
    o->transform().setRotation(Quat::euler(0, 90, 0));
    t.steps(1);
    EXPECT_NEAR(b->position().x, 10, 1e-4);
    EXPECT_NEAR(o->transform().position().x, 10, 1e-4);
    EXPECT_LT(o->transform().position().y, 5);
    EXPECT_LT(angleBetween(o->transform().rotation(), Quat::euler(0, 90, 0)), 0.5f);
    // Three seconds is ample for the fall of about a second and for settling, with the centre half
    // an edge above the floor.
    t.steps(150);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.02f);
}

TEST(PhysicsBodies, ARestingBodySleepsAndWakesWhenPushed)
{
    Bodies t;
    t.floor();
    GameObject* o = t.object("Crate", {0, 0.5f, 0});
    RigidBody* b = t.body(o);
    t.box(o, {1, 1, 1});
    t.steps(200);
    EXPECT_TRUE(b->isSleeping());
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.02f);
    b->setVelocity({0, 3, 0});
    // Checked before any step: setting a velocity wakes the body at once.
    EXPECT_FALSE(b->isSleeping());
    t.steps(5);
    // Five steps rise 0.3 m at 3 m/s and lose about 0.06 m to gravity, which puts the crate near
    // 0.74.
    EXPECT_GT(o->transform().position().y, 0.7f);
}

TEST(PhysicsBodies, RemovingTheGroundWakesWhatRestsOnIt)
{
    Bodies t;
    GameObject* ground = t.floor();
    GameObject* o = t.object("Crate", {0, 0.5f, 0});
    RigidBody* b = t.body(o);
    t.box(o, {1, 1, 1});
    t.steps(200);
    // Only a sleeping crate proves the point; one still awake would fall without having to be
    // woken.
    ASSERT_TRUE(b->isSleeping());
    ground->setActive(false);
    t.steps(10);
    // Ten steps of free fall are about 0.216 m, down to roughly 0.284. Nine would leave it at
    // about 0.32, so a crate that woke a step late would fail here.
    EXPECT_LT(o->transform().position().y, 0.3f);
}

TEST(PhysicsBodies, ABodyTakesTheCollidersBelowItAndGivesThemBackWhenRemoved)
{
    Bodies t;
    GameObject* root = t.object("Robot", {0, 10, 0});
    GameObject* arm = t.object("Arm", {1, 10, 0}, root);
    BoxCollider* armBox = t.box(arm, {0.5f, 0.5f, 0.5f});
    SphereCollider* head = t.sphere(root, 0.4f);
    t.steps(1);
    EXPECT_EQ(armBox->attachedRigidbody(), nullptr) << "static until a body arrives";

    // Adding the body takes over colliders already on the object and its children immediately,
    // with no step in between.
    RigidBody* b = t.body(root);
    EXPECT_EQ(armBox->attachedRigidbody(), b);
    EXPECT_EQ(head->attachedRigidbody(), b);
    t.steps(10);
    EXPECT_LT(arm->transform().position().y, 10) << "the arm falls with its body";
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(arm->transform().position() + Vec3{0, 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider.get(), armBox) << "the compound reports the child that was hit";
    EXPECT_EQ(hit.rigidbody(), b);

    // Destroys the body component only; the objects and their colliders stay. From here on b must
    // not be used.
    t.scene().destroy(b);
    float y = arm->transform().position().y;
    t.steps(10);
    EXPECT_EQ(armBox->attachedRigidbody(), nullptr);
    EXPECT_TRUE(armBox->inWorld());
    EXPECT_EQ(arm->transform().position().y, y) << "static again";
}

TEST(PhysicsBodies, TransformScaleAppliesToShapes)
{
    Bodies t;
    GameObject* o = t.object("Block", {0, 0, 0});
    o->transform().setLocalScale({2, 3, 4});
    BoxCollider* c = t.box(o, {1, 1, 1});
    // The centre is in local units and is scaled too: 0.5 becomes 1 along x, and with a half width
    // of 1 the box spans x from 0 to 2.
    c->setCenter({0.5f, 0, 0});
    Aabb bb = c->bounds();
    EXPECT_NEAR(bb.min.x, 0, 1e-4);
    EXPECT_NEAR(bb.max.x, 2, 1e-4);
    EXPECT_NEAR(bb.size().y, 3, 1e-4);
    EXPECT_NEAR(bb.size().z, 4, 1e-4);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0.5f, 10, 0}, Vec3::down(), hit));
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3);

    // The box now spans x from 0 to 1, so the ray at 0.5 still meets it, with the top lowered from
    // 1.5 to 0.5. The step lets the new scale reach the shape.
    o->transform().setLocalScale({1, 1, 1});
    t.steps(1);
    ASSERT_TRUE(Physics::raycast({0.5f, 10, 0}, Vec3::down(), hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3) << "a new scale rebuilds the shape";
}

TEST(PhysicsBodies, ChildCollidersMovedByCodeMoveInsideTheirBody)
{
    Bodies t;
    GameObject* root = t.object("Robot", {0, 0, 0});
    // Kinematic, so the root stays put and any change the rays find comes from moving the hand.
    t.body(root, true);
    GameObject* hand = t.object("Hand", {1, 0, 0}, root);
    BoxCollider* handBox = t.box(hand, {0.4f, 0.4f, 0.4f});
    t.steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({1, 5, 0}, Vec3::down(), hit));
    EXPECT_EQ(hit.collider.get(), handBox);

    hand->transform().setLocalPosition({-2, 1, 0}); // an animated bone
    t.steps(1);
    EXPECT_FALSE(Physics::raycast({1, 5, 0}, Vec3::down(), hit));
    ASSERT_TRUE(Physics::raycast({-2, 5, 0}, Vec3::down(), hit));
    // The hand's centre is at y = 1 and the box is 0.4 high, so its top is at 1.2.
    EXPECT_NEAR(hit.point.y, 1.2f, 1e-3);
    EXPECT_EQ(hit.rigidbody(), root->getComponent<RigidBody>());
}

TEST(PhysicsBodies, RaysSeeBodiesWhereTheyAreNow)
{
    Bodies t;
    GameObject* car = t.object("Car", {0, 0.5f, 0});
    RigidBody* b = t.body(car, false, false);
    t.box(car, {2, 1, 4});
    RaycastHit hit;
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, Vec3::down(), hit)) << "a body is in the world as soon as it is enabled";
    b->setVelocity({25, 0, 0}); // half a metre per step
    t.steps(4);
    float x = car->transform().position().x;
    EXPECT_NEAR(x, 2, 1e-3);
    // The car is 2 wide along x and now spans 1 to 3. A step earlier it spanned 0.5 to 2.5, so a
    // ray at 2.9 would miss an outdated pose.
    EXPECT_TRUE(Physics::raycast({x + 0.9f, 5, 0}, Vec3::down(), hit)) << "the front of the car, this step";
    // The reverse check: x = 0.8 is clear now but would hit the pose of one step ago.
    EXPECT_FALSE(Physics::raycast({x - 1.2f, 5, 0}, Vec3::down(), hit)) << "where its back was a step ago";
}

TEST(PhysicsBodies, MovesPlaceDynamicBodiesAndSweepKinematicOnes)
{
    Bodies t;
    // Root motion on a dynamic hero: placed at the target, its own velocity kept on top.
    RigidBody* hero = t.floating({0, 10, 0});
    hero->setVelocity({0, 0, 1});
    // On a dynamic body the move adds no velocity of its own: x lands on 2, and the existing 1 m/s
    // adds 0.02 m along z.
    hero->movePosition({2, 10, 0});
    hero->moveRotation(Quat::euler(0, 30, 0));
    t.steps(1);
    Vec3 p = hero->transform().position();
    EXPECT_NEAR(p.x, 2, 1e-4);
    EXPECT_NEAR(p.z, 0.02f, 1e-4);
    EXPECT_LT(angleBetween(hero->transform().rotation(), Quat::euler(0, 30, 0)), 0.1f);

    // A kinematic door turning on its hinge: each step reaches the rotation asked for, and reports its spin.
    GameObject* door = t.object("Door", {5, 1, 0});
    RigidBody* d = t.body(door, true);
    t.box(door, {0.1f, 2, 1});
    for (int i = 1; i <= 10; ++i) {
        d->moveRotation(Quat::euler(0, 9.0f * float(i), 0));
        t.steps(1);
        EXPECT_LT(angleBetween(door->transform().rotation(), Quat::euler(0, 9.0f * float(i), 0)), 0.01f) << i;
    }
    // 9 degrees per 0.02 s step is about 7.85 radians per second.
    EXPECT_NEAR(d->angularVelocity().y, 9 * kDeg2Rad / 0.02f, 0.01f);
    EXPECT_EQ(door->transform().position(), (Vec3{5, 1, 0}));
}
