// Trigger and collision reports: which pairs count, who hears what in which order, and what happens when objects
// leave the world while they overlap (also from inside a callback).

#include <gtest/gtest.h>

#include "physics_support.h"

using namespace mf;
using mftest::ContactProbe;
using mftest::Journal;

namespace {

struct Triggers : mftest::PhysicsWorldTest {
    // One journal serves the zone and the balls, so the order of its lines is the order in which
    // the callbacks ran across objects.
    Journal j;
    GameObject* zone = nullptr;

    /// A static trigger box of 2 m around the origin, journalling.
    void makeZone()
    {
        zone = object("Zone");
        box(zone, {2, 2, 2}, true);
        zone->addComponent<ContactProbe>(&j);
    }
    /// A kinematic ball without gravity, journalling.
    GameObject* ball(const std::string& name, Vec3 at)
    {
        GameObject* b = object(name, at);
        // Kinematic, so the ball stays where a test puts it, and a body is what lets it report
        // against the static zone; two such balls do not report each other.
        body(b, true, false);
        sphere(b, 0.5f);
        b->addComponent<ContactProbe>(&j);
        return b;
    }
    std::vector<std::string> take()
    {
        auto lines = j.lines;
        j.clear();
        return lines;
    }
};

using Lines = std::vector<std::string>;

} // namespace

TEST(PhysicsTriggers, EnterThenStayEveryStepThenExitForBothSides)
{
    Triggers t;
    t.makeZone();
    GameObject* b = t.ball("Ball", {-3, 0, 0});
    t.steps(1);
    EXPECT_EQ(t.take(), Lines{});

    b->transform().setPosition({0, 0, 0});
    t.steps(1);
    // The zone was put in the world first, so its side of each pair is told first.
    EXPECT_EQ(t.take(), (Lines{"Zone.enter:Ball", "Ball.enter:Zone", "Zone.stay:Ball", "Ball.stay:Zone"}));

    // Still overlapping after a move, so the pair carries on: one stay per side for each of the
    // two steps and no second enter.
    b->transform().setPosition({0.6f, 0, 0});
    t.steps(2);
    EXPECT_EQ(t.take(), (Lines{"Zone.stay:Ball", "Ball.stay:Zone", "Zone.stay:Ball", "Ball.stay:Zone"}));
    EXPECT_EQ(t.physics.stats().triggerPairs, 1u);

    // At x = 3 the ball spans 2.5 to 3.5, past the zone's edge at 1; the step that finds them
    // apart brings exits without a stay.
    b->transform().setPosition({3, 0, 0});
    t.steps(1);
    EXPECT_EQ(t.take(), (Lines{"Zone.exit:Ball", "Ball.exit:Zone"}));
    t.steps(2);
    EXPECT_EQ(t.take(), Lines{});
    EXPECT_EQ(t.physics.stats().triggerPairs, 0u);
}

TEST(PhysicsTriggers, WhichPairsCount)
{
    enum Body { None, Kinematic, Dynamic };
    struct Case {
        const char* what;
        bool firstTrigger;
        Body firstBody;
        bool secondTrigger;
        Body secondBody;
        bool triggers;
        bool collides;
    };
    // The rule behind the table: a trigger report needs a trigger on at least one side and a body,
    // kinematic or dynamic, on at least one; a collision needs two solids and a dynamic body among
    // them. Kinematic solid against kinematic solid therefore gives neither.
    const Case cases[] = {
        {"static trigger, static solid", true, None, false, None, false, false},
        {"static trigger, static trigger", true, None, true, None, false, false},
        {"static trigger, kinematic solid", true, None, false, Kinematic, true, false},
        {"static trigger, dynamic solid", true, None, false, Dynamic, true, false},
        {"kinematic trigger, static trigger", true, Kinematic, true, None, true, false},
        {"kinematic trigger, static solid", true, Kinematic, false, None, true, false},
        {"static solid, kinematic solid", false, None, false, Kinematic, false, false},
        {"kinematic solid, kinematic solid", false, Kinematic, false, Kinematic, false, false},
        {"static solid, dynamic solid", false, None, false, Dynamic, false, true},
        {"kinematic solid, dynamic solid", false, Kinematic, false, Dynamic, false, true},
    };
    for (const Case& c : cases) {
        Triggers t;
        auto make = [&](const char* name, bool trigger, Body kind, Vec3 at) {
            GameObject* o = t.object(name, at);
            if (kind != None) t.body(o, kind == Kinematic, false);
            t.box(o, {1, 1, 1}, trigger);
            o->addComponent<ContactProbe>(&t.j);
        };
        make("A", c.firstTrigger, c.firstBody, {0, 0, 0});
        // Two 1 m boxes offset by (0.5, 0.2, 0) overlap from the start by 0.5 m in x and 0.8 m in
        // y, so whether anything is reported depends on the kinds alone.
        make("B", c.secondTrigger, c.secondBody, {0.5f, 0.2f, 0});
        t.steps(1);
        EXPECT_EQ(t.j.contains("A.enter:B") && t.j.contains("B.enter:A"), c.triggers) << c.what;
        EXPECT_EQ(t.j.contains("A.hit:B") && t.j.contains("B.hit:A"), c.collides) << c.what;
        // The trigger check above would also pass if one side alone were told; here neither side
        // may be.
        if (!c.triggers) {
            EXPECT_FALSE(t.j.contains("A.enter:B") || t.j.contains("B.enter:A")) << c.what;
        }
    }
}

TEST(PhysicsTriggers, ColliderObjectAndBodyObjectBothHearWithTheOtherCollider)
{
    Triggers t;
    t.makeZone();
    GameObject* car = t.object("Car", {-4, 0, 0});
    t.body(car, true, false);
    // The car has a body and a probe but no collider; what it hears comes from the bumper, which
    // has no body of its own.
    car->addComponent<ContactProbe>(&t.j);
    GameObject* bumper = t.object("Bumper", {-3, 0, 0}, car);
    BoxCollider* bumperBox = t.box(bumper, {1, 1, 1});
    ContactProbe* bumperProbe = bumper->addComponent<ContactProbe>(&t.j);
    Collider* seen = nullptr;
    bumperProbe->onEnter = [&](ContactProbe&, Collider& other) { seen = &other; };
    Collider* zoneSaw = nullptr;
    t.zone->getComponent<ContactProbe>()->onEnter = [&](ContactProbe&, Collider& other) { zoneSaw = &other; };
    t.steps(1);
    EXPECT_EQ(t.take(), Lines{});

    car->transform().setPosition({-2.5f, 0, 0}); // the bumper's box now reaches into the zone
    t.steps(1);
    auto lines = t.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Zone.enter:Bumper"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Bumper.enter:Zone"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Car.enter:Zone"), lines.end());
    EXPECT_EQ(seen, t.zone->getComponent<BoxCollider>());
    EXPECT_EQ(zoneSaw, bumperBox) << "the zone hears about the collider, not the body";
    EXPECT_EQ(bumperBox->attachedRigidbody(), car->getComponent<RigidBody>());
}

TEST(PhysicsTriggers, LeavingTheWorldInsideATriggerEndsThePairForTheSideThatStays)
{
    enum How { Destroy, Deactivate, DisableCollider, DestroyZone };
    for (How how : {Destroy, Deactivate, DisableCollider, DestroyZone}) {
        Triggers t;
        t.makeZone();
        GameObject* b = t.ball("Ball", {0, 0, 0});
        // The pair has to exist before the object leaves, and the clear then drops its enter and
        // stay lines.
        t.steps(2);
        t.j.clear();
        switch (how) {
        case Destroy:
            t.scene().destroy(b);
            break;
        case Deactivate:
            b->setActive(false);
            break;
        case DisableCollider:
            b->getComponent<SphereCollider>()->setEnabled(false);
            break;
        case DestroyZone:
            t.scene().destroy(t.zone);
            break;
        }
        // At once, before the next step: the leaver is still readable for the one that stays.
        if (how == DestroyZone)
            EXPECT_EQ(t.take(), Lines{"Ball.exit:Zone"});
        else
            EXPECT_EQ(t.take(), Lines{"Zone.exit:Ball"}) << int(how);
        // The exit told on leaving must not be repeated by the steps that follow, and the pair is
        // gone from the world's count.
        t.steps(3);
        EXPECT_EQ(t.take(), Lines{}) << int(how);
        EXPECT_EQ(t.physics.stats().triggerPairs, 0u);
    }
}

TEST(PhysicsTriggers, ComingBackIntoTheWorldEntersAgain)
{
    Triggers t;
    t.makeZone();
    GameObject* b = t.ball("Ball", {0, 0, 0});
    t.steps(1);
    b->setActive(false);
    t.steps(2);
    t.j.clear();
    // The ball did not move while away, so the new enter comes from its return: leaving forgot the
    // pair.
    b->setActive(true);
    t.steps(1);
    EXPECT_EQ(t.take(), (Lines{"Zone.enter:Ball", "Ball.enter:Zone", "Zone.stay:Ball", "Ball.stay:Zone"}));
}

TEST(PhysicsTriggers, CallbacksMayDestroyDeactivateMoveAndCreate)
{
    Triggers t;
    t.makeZone();
    GameObject* a = t.ball("A", {0, 0, 0});
    GameObject* b = t.ball("B", {0.2f, 0, 0});
    GameObject* c = t.ball("C", {-0.2f, 0, 0});
    GameObject* d = nullptr;
    auto* zp = t.zone->getComponent<ContactProbe>();
    zp->onEnter = [&](ContactProbe&, Collider& other) {
        // The rest runs once, when the zone hears A, while reports of the same step are still
        // waiting for the other objects.
        if (&other.gameObject() != a) return;
        t.scene().destroy(a);
        b->setActive(false);
        c->transform().setPosition({10, 0, 0});
        // D overlaps the zone at once but was not there when the step looked, so its enter comes
        // with the next step.
        d = t.ball("D", {0, 0.3f, 0});
    };
    t.steps(1);
    Journal& j = t.j;
    EXPECT_TRUE(j.contains("Zone.enter:A"));
    EXPECT_EQ(j.count("Zone.exit:A"), 1u) << "the zone heard A enter, so it hears A leave";
    EXPECT_GT(j.indexOf("Zone.exit:A"), j.indexOf("Zone.enter:A"));
    for (const std::string& l : j.lines) {
        EXPECT_NE(l.rfind("A.", 0), 0u) << "A left before its turn came: " << l;
        EXPECT_NE(l.rfind("B.", 0), 0u) << "B left before it heard anything: " << l;
        EXPECT_EQ(l.find(":B"), std::string::npos) << "nobody heard B enter, so nobody hears B leave: " << l;
    }
    EXPECT_TRUE(j.contains("C.enter:Zone")) << "C was moved, but the step saw it inside";
    j.clear();

    // This step settles what the callback changed: C at x = 10 is outside and exits on both sides,
    // D enters.
    t.steps(1);
    EXPECT_TRUE(j.contains("Zone.exit:C"));
    EXPECT_TRUE(j.contains("C.exit:Zone"));
    EXPECT_TRUE(j.contains("Zone.enter:D"));
    EXPECT_TRUE(j.contains("D.enter:Zone"));
    ASSERT_NE(d, nullptr);
    t.steps(2); // A is freed by now; nothing may touch it
    EXPECT_EQ(t.physics.stats().triggerPairs, 1u);
}

TEST(PhysicsTriggers, AZoneThatDestroysItselfOnEnterLeavesTheOtherSideUntold)
{
    Triggers t;
    t.makeZone();
    t.zone->getComponent<ContactProbe>()->onEnter = [&](ContactProbe& p, Collider&) {
        // The zone goes between its own enter and the ball's. The ball has heard no enter, so it
        // hears no exit either: exits go just to a side that was told of the enter.
        t.scene().destroy(&p.gameObject());
    };
    t.ball("Ball", {0, 0, 0});
    t.steps(3);
    EXPECT_EQ(t.take(), Lines{"Zone.enter:Ball"});
}

TEST(PhysicsTriggers, ReportsComeInTheSameOrderEveryRunExitsFirstThenEntersThenStays)
{
    auto run = [] {
        Triggers t;
        for (int i = 0; i < 3; ++i) {
            GameObject* z = t.object("Zone" + std::to_string(i), {float(i) * 4, 0, 0});
            t.box(z, {2, 2, 2}, true);
            z->addComponent<ContactProbe>(&t.j, false);
        }
        std::vector<GameObject*> balls;
        for (int i = 0; i < 3; ++i) balls.push_back(t.ball("Ball" + std::to_string(i), {float(i) * 4, 0, 0}));
        // ball() makes probes that journal stays; with that turned off, ball 1, which remains in
        // its zone, leaves no line in the second step.
        for (auto* b : balls) b->getComponent<ContactProbe>()->withStays = false;
        t.steps(1);
        // Ball0 goes from zone 0 to zone 1, ball 2 leaves, ball 1 stays.
        balls[0]->transform().setPosition({4.3f, 0, 0});
        // x = 4.3 lies in zone 1 (3 to 5), while 20 is beyond zone 2, which ends at 9.
        balls[2]->transform().setPosition({20, 0, 0});
        t.steps(1);
        return t.take();
    };
    Lines first = run();
    EXPECT_EQ(first, run());
    Lines expectedStep2 = {"Zone0.exit:Ball0", "Ball0.exit:Zone0",  "Zone2.exit:Ball2",
                           "Ball2.exit:Zone2", "Zone1.enter:Ball0", "Ball0.enter:Zone1"};
    // Guards the iterator arithmetic below, which takes the last six lines: they are the second
    // step's.
    ASSERT_GE(first.size(), expectedStep2.size());
    EXPECT_EQ(Lines(first.end() - long(expectedStep2.size()), first.end()), expectedStep2);
}

TEST(PhysicsTriggers, CollisionEnterOnceWhenABallLandsWithNormalAndApproachSpeed)
{
    Triggers t;
    GameObject* f = t.floor();
    f->addComponent<ContactProbe>(&t.j);
    GameObject* b = t.object("Ball", {0, 2, 0});
    t.body(b);
    t.sphere(b, 0.5f);
    auto* probe = b->addComponent<ContactProbe>(&t.j);
    // 120 steps are 2.4 s: the ball falls through a gap of 2 - 0.5 = 1.5 m and comes to rest, and
    // the lasting contact must not count as a new hit.
    t.steps(120);
    EXPECT_EQ(t.j.count("Ball.hit:Floor"), 1u);
    EXPECT_EQ(t.j.count("Floor.hit:Ball"), 1u);
    ASSERT_EQ(probe->collisions.size(), 1u);
    const Collision& c = probe->collisions[0];
    EXPECT_NEAR(c.normal.y, 1, 1e-3) << "pointing from the floor towards the ball";
    // This is the speed from before the impact; the ball at rest would give about zero.
    EXPECT_LT(c.relativeVelocity.y, -3) << "falling about 1.5 m before touching";
    EXPECT_NEAR(c.point.y, 0, 0.05);
    EXPECT_EQ(c.gameObject(), f);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f) << "resting on the floor";
}

TEST(PhysicsTriggers, ATriggerOnAMovingBodyTravelsWithIt)
{
    Triggers t;
    GameObject* crate = t.object("Crate", {0, 0.5f, 5});
    t.box(crate, {1, 1, 1});
    crate->addComponent<ContactProbe>(&t.j, false);
    GameObject* hero = t.object("Hero", {0, 1, 0});
    RigidBody* b = t.body(hero, false, false);
    t.sphere(hero, 0.4f);
    hero->addComponent<ContactProbe>(&t.j, false);
    GameObject* fist = t.object("Fist", {0, 1, 0.8f}, hero);
    t.sphere(fist, 0.3f, true);
    t.steps(1);
    EXPECT_EQ(t.take(), Lines{});
    b->setVelocity({0, 0, 5});
    // At 5 m/s a step covers 0.1 m. The fist's front starts at z = 1.1 and meets the crate's face
    // at 4.5 after 3.4 m, about step 34; the hero's own sphere starts at 0.4 and ends at 4.4, just
    // short, so no solid contact can slow it.
    t.steps(40); // 4 m: the fist reaches the crate before the body does
    auto lines = t.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "Crate.enter:Fist");
    EXPECT_EQ(lines[1], "Hero.enter:Crate") << "the body's object hears its rider's contacts";
    EXPECT_EQ(b->velocity().z, 5) << "a trigger does not push";
}
