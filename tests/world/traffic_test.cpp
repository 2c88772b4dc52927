// Traffic cars stop for the player and for enemies in their trigger volume and drive on when they leave; the
// traffic handler thins the cars and civilians per level once the level is up.

#include <gtest/gtest.h>

#include "levels/level_handler.h"
#include "levels/scripts_support.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "state/game_constants.h"
#include "world/traffic.h"

using scripttest::ScriptWorld;

namespace {

// One kinematic car on a straight 400-unit road along +Z at speed 10, with a trigger volume as a
// child object and four wheel clips. Tests move tagged bodies in and out of the volume and read
// the result from the mover and the wheels.
struct Road {
    ScriptWorld w{true};
    mf::GameObject* car;
    mf::PathMover* mover;
    std::vector<mf::ClipPlayer*> wheels;

    Road()
    {
        car = w.obj("TrafficCar");
        auto* rb = car->addComponent<mf::RigidBody>();
        rb->setKinematic(true);
        rb->setUseGravity(false);
        auto* body = car->addComponent<mf::BoxCollider>();
        body->setSize({1.8f, 1.6f, 4.4f});
        body->setCenter({0, 0.8f, 0});
        mover = w.mover(car, {{0, 0, 0}, {0, 0, 400}}, 10);
        // Moves the car in the fixed step, in which the trigger contacts are also reported.
        mover->updateMode = mf::PathUpdateMode::FixedStep;
        mover->orientToPath = false;
        mf::GameObject* ahead = w.obj("StopTrigger", true, car);
        // Centred 5.4 ahead with a length of 5.5, the volume spans 2.65 to 8.15 in front of the
        // root. The car's own box ends at 2.2, so the two do not overlap.
        ahead->transform().setLocalPosition({0, 1, 5.4f});
        auto* trigger = ahead->addComponent<mf::BoxCollider>();
        trigger->setSize({3, 2, 5.5f});
        trigger->setTrigger(true);
        for (const char* n : {"Wheel.FL", "Wheel.FR", "Wheel.RL", "Wheel.RR"})
            wheels.push_back(w.spinner(w.obj(n, true, car)));
        // Sits on the root with the rigid body, so that contacts of the child trigger reach it.
        auto* tc = car->addComponent<TrafficController>();
        tc->car = mover;
        for (auto* p : wheels) tc->wheelAnims.push_back(p);
        mover->start();
    }
    /// A kinematic ball with the tag, far off the road.
    mf::GameObject* body(const std::string& name, const std::string& tag)
    {
        mf::GameObject* b = w.obj(name);
        b->setTag(tag);
        b->transform().setPosition({50, 0, -50});
        auto* rb = b->addComponent<mf::RigidBody>();
        rb->setKinematic(true);
        rb->setUseGravity(false);
        b->addComponent<mf::SphereCollider>()->setRadius(0.5f);
        return b;
    }
    /// Puts the body in the middle of the car's trigger volume.
    void standAhead(mf::GameObject* b) { b->transform().setPosition(car->transform().position() + mf::Vec3{0, 1, 6}); }
    // Fifty units to the side and behind the start, where the car, which only drives along +Z,
    // never brings its volume.
    void leave(mf::GameObject* b) { b->transform().setPosition({50, 0, -50}); }
    // Not the opposite of wheelsStill(): with some wheels playing and some stopped, both return
    // false.
    bool wheelsTurn() const
    {
        for (auto* p : wheels)
            if (!p->isPlaying()) return false;
        return true;
    }
    bool wheelsStill() const
    {
        for (auto* p : wheels)
            if (p->isPlaying()) return false;
        return true;
    }
    float z() const { return car->transform().position().z; }
};

} // namespace

// Tags must match exactly, so "player" and "PlayerCar" count as strangers. One road serves all
// four tags because the car is expected never to stop.
TEST(Traffic, OtherTagsDoNotStopTheCar)
{
    Road r;
    for (const char* tag : {"Untagged", "PlayerCar", "player", "Envirenment"}) {
        SCOPED_TRACE(tag);
        mf::GameObject* b = r.body(std::string("Walker_") + tag, tag);
        r.w.frames(2);
        r.standAhead(b);
        float before = r.z();
        r.w.frames(10);
        EXPECT_TRUE(r.mover->isMoving());
        // Ten frames of 0.02 s at speed 10 make 2 units. The ball, placed 6 ahead, is then still
        // about 4 ahead and inside the volume, so the car had a body in its trigger all along.
        EXPECT_GT(r.z(), before + 1);
        EXPECT_TRUE(r.wheelsTurn());
        r.leave(b);
    }
}

TEST(Traffic, ThePlayerKeepsItStoppedAndLeavingStartsItAtOnce)
{
    for (const char* tag : {"Player", "Enemy"}) {
        SCOPED_TRACE(tag);
        // A new road for each tag, so the second run does not start from a car the first one had
        // stopped.
        Road r;
        r.w.frames(5);
        mf::GameObject* b = r.body("Someone", tag);
        r.standAhead(b);
        r.w.frames(2);
        EXPECT_TRUE(r.mover->isPaused());
        EXPECT_TRUE(r.wheelsStill());
        float stopped = r.z();
        // Long enough to expose a resume timer; the car has none, and the stay contacts keep
        // halting it.
        r.w.runFor(20);
        EXPECT_FLOAT_EQ(r.z(), stopped) << "indefinitely";
        EXPECT_TRUE(r.mover->isPaused()) << "no automatic resume";
        r.leave(b);
        // The exit contact alone resumes the mover and the wheels.
        r.w.frames(2);
        EXPECT_TRUE(r.mover->isMoving());
        EXPECT_TRUE(r.wheelsTurn());
        EXPECT_GT(r.z(), stopped);
    }
}

TEST(Traffic, TwoInsideOneLeavesTheCarStopsAgainForTheOther)
{
    Road r;
    r.w.frames(5);
    mf::GameObject* hero = r.body("Hero", "Player");
    mf::GameObject* enemy = r.body("Enemy", "Enemy");
    r.standAhead(hero);
    // One unit to the side keeps the enemy within the volume's half width of 1.5 and clear of the
    // hero's centre.
    enemy->transform().setPosition(hero->transform().position() + mf::Vec3{1, 0, 0});
    r.w.frames(3);
    ASSERT_TRUE(r.mover->isPaused());
    float stopped = r.z();
    r.leave(hero);
    // The leaver restarts the car; the next step that reports the enemy inside stops it again.
    r.w.frames(3);
    EXPECT_TRUE(r.mover->isPaused());
    EXPECT_TRUE(r.wheelsStill());
    // Two steps of 0.02 s at speed 10 are 0.4 units.
    EXPECT_LE(r.z() - stopped, 10 * 0.02f * 2 + 1e-4f) << "at most a step or two of driving";
    // Nobody is left to be reported inside, so this time the restart lasts.
    r.leave(enemy);
    r.w.frames(3);
    EXPECT_TRUE(r.mover->isMoving());
    EXPECT_TRUE(r.wheelsTurn());
}

namespace {

// A traffic handler with eight cars and three civilians, all plain objects, since thinning only
// switches them off. The lists may be filled after the handler is added because it reads them only
// when it thins.
struct Town {
    ScriptWorld w;
    std::vector<mf::GameObject*> cars, people;
    TrafficHandler* th;

    Town()
    {
        mf::GameObject* root = w.obj("Traffic");
        th = root->addComponent<TrafficHandler>();
        for (int i = 0; i < 8; ++i) {
            cars.push_back(w.obj("Car" + std::to_string(i), true, root));
            th->trafficCars.push_back(cars.back());
        }
        for (int i = 0; i < 3; ++i) {
            people.push_back(w.obj("Civilian" + std::to_string(i), true, root));
            th->civilians.push_back(people.back());
        }
    }
    // `currentLevel` is global state and would otherwise carry over into the next test.
    ~Town() { GameConstants::reset(); }
    // Joins the indexes of the hidden cars in order, so cars 2 and 3 give "23". Eight cars keep
    // each index to one digit.
    std::string hidden() const
    {
        std::string s;
        for (size_t i = 0; i < cars.size(); ++i)
            if (!cars[i]->activeSelf()) s += std::to_string(i);
        return s;
    }
    // True only when every civilian is off; false does not prove that all of them are still
    // visible.
    bool civiliansHidden() const
    {
        for (auto* p : people)
            if (p->activeSelf()) return false;
        return true;
    }
};

} // namespace

TEST(TrafficThinning, TheFirstPlanByLevelFiveSecondsAfterTheLevelIsUp)
{
    struct Case {
        int level;
        const char* cars; // indexes hidden
        bool civilians;
    };
    // Levels 0 and 9 use `carsFrom` 2, which hides 2 to 7. Levels 1 and 17 have no rule, so
    // nothing may change there.
    const Case cases[] = {{0, "234567", false}, {9, "234567", false}, {2, "01", false},
                          {4, "3", false},      {6, "234", false},    {16, "2", false},
                          {10, "", true},       {1, "", false},       {17, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // A handler thins only once, so each level needs a town of its own.
        Town t;
        // Must be set before the event, as the level is read at the moment the thinning starts.
        GameConstants::currentLevel = c.level;
        t.w.runFor(1);
        EXPECT_EQ(t.hidden(), "") << "nothing before the level is up";
        LevelHandler::SetStartPosition.raise(nullptr);
        EXPECT_EQ(t.civiliansHidden(), c.civilians) << "civilians at once";
        // Checks at 4.9 s and 5.1 s after the event enclose the default delay of 5 s; the second
        // spent before it does not count.
        t.w.runFor(4.9);
        EXPECT_EQ(t.hidden(), "");
        t.w.runFor(0.2);
        EXPECT_EQ(t.hidden(), c.cars);
    }
}

TEST(TrafficThinning, ASceneTableWithoutDelayAndOnlyOncePerLoad)
{
    Town t;
    // Two rules share level 1: the first hides 4 and 5, the second every car from 7 on and the
    // civilians. The rule for level 3 would hide car 0 if a second thinning ran.
    t.th->thinning = {{1, {4, 5}, -1, false}, {1, {}, 7, true}, {3, {0}, -1, false}};
    // Without a delay the routine never waits, so the cars are already hidden when raise()
    // returns.
    t.th->thinningDelay = 0;
    GameConstants::currentLevel = 1;
    LevelHandler::SetStartPosition.raise(nullptr);
    EXPECT_EQ(t.hidden(), "457") << "every rule of the level, at once";
    EXPECT_TRUE(t.civiliansHidden());
    // Brings the cars back so that anything hidden by the later calls would show up.
    for (auto* c : t.cars) c->setActive(true);
    GameConstants::currentLevel = 3;
    LevelHandler::SetStartPosition.raise(nullptr);
    t.th->ThinTraffic();
    EXPECT_EQ(t.hidden(), "") << "once per load";
}

TEST(TrafficThinning, BadIndexesAreSkipped)
{
    Town t;
    // Of the listed indexes only 3 lies within 0 to 7; -1 and 99 are skipped without ending the
    // loop. `carsFrom` 50 is past the end, so its loop hides nothing.
    t.th->thinning = {{0, {-1, 3, 99}, 50, false}};
    t.th->thinningDelay = 0;
    GameConstants::currentLevel = 0;
    t.th->ThinTraffic();
    EXPECT_EQ(t.hidden(), "3");
}
