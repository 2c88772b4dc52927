/*
 * Runs a PathMover through simulated frames and compares where its object ends up with distances
 * worked out as speed times time. Most tests build a Route, whose constructor puts the system, the
 * object and a three-point path in place, so a test only has to start the mover and run frames.
 * Each test that runs frames adds PathMoverSystem to its engine first. The data test runs none: it
 * compiles JSON into a path, applies it to a mover and reads it back.
 */
#include <gtest/gtest.h>

#include "platform/core/reflect.h"
#include "platform/kits/path_mover.h"
#include "support/harness.h"

using namespace mf;

namespace {

// Counts arrivals reported by method name. The mover holds only the string "OnArrived", so the
// name registered below has to match it.
class ArrivalSink : public Behaviour {
public:
    int arrivals = 0;
    void OnArrived() { ++arrivals; }
};
MF_REGISTER(ArrivalSink) { t.method("OnArrived", &ArrivalSink::OnArrived); }

// Builds a fixed point: the marker is null and isMarker is false, so the position itself is the
// target.
PathPoint at(float x, float y, float z) { return PathPoint{nullptr, {x, y, z}, false}; }

// 0.05 s frames, 2 m/s: every frame moves 0.1 m.
struct Route {
    mftest::World world{0.05};
    GameObject* car = nullptr;
    PathMover* mover = nullptr;
    Route()
    {
        world.engine().addSystem<PathMoverSystem>();
        car = world.scene().createObject("Car");
        mover = car->addComponent<PathMover>();
        mover->speed = 2;
        // An L of two 4 m legs, 8 m in all. At 0.1 m per frame the corner comes after 40 frames
        // and the end after 80.
        mover->path = {at(0, 0, 0), at(4, 0, 0), at(4, 0, 4)};
    }
    Vec3 pos() const { return car->transform().position(); }
};

void expectAt(const Route& r, Vec3 p, const char* when)
{
    Vec3 q = r.pos();
    EXPECT_NEAR(q.x, p.x, 1e-3f) << when;
    EXPECT_NEAR(q.y, p.y, 1e-3f) << when;
    EXPECT_NEAR(q.z, p.z, 1e-3f) << when;
}

} // namespace

TEST(PathMover, TravelsOnceAndArrives)
{
    Route r;
    auto* sink = r.car->addComponent<ArrivalSink>();
    r.mover->onArrive = "OnArrived";
    int events = 0;
    // The event and the named method are separate ways to hear of an arrival, so each has its own
    // counter.
    r.mover->arrived.addListener(r.car, [&] { ++events; });
    r.world.frames(10);
    expectAt(r, {0, 0, 0}, "idle until started");
    r.mover->start();
    EXPECT_TRUE(r.mover->isMoving());
    r.world.frames(20);
    expectAt(r, {2, 0, 0}, "1 s");
    EXPECT_NEAR(r.car->transform().forward().x, 1, 1e-4f) << "faces along the path";
    // 50 frames since the start make 5 m: 4 m use up the first leg and 1 m goes into the second,
    // hence z = 1.
    r.world.frames(30);
    expectAt(r, {4, 0, 1}, "2.5 s: round the corner");
    EXPECT_NEAR(r.car->transform().forward().z, 1, 1e-4f);
    // This makes 81 frames, one more than the 8 m need, so rounding in the summed steps can't
    // leave the mover just short of the end.
    r.world.frames(31);
    expectAt(r, {4, 0, 4}, "4 s");
    EXPECT_FALSE(r.mover->isMoving());
    EXPECT_EQ(events, 1);
    EXPECT_EQ(sink->arrivals, 1);
    // More frames after the arrival show that it is reported once and not again on each idle
    // frame.
    r.world.frames(20);
    expectAt(r, {4, 0, 4}, "stays at the end");
    EXPECT_EQ(events, 1);
}

TEST(PathMover, PausesForATimeAndResumes)
{
    Route r;
    r.mover->start();
    r.world.frames(20);
    // The mover stands at x = 2. The 0.5 s pause fills the next 10 frames, and the 10 after that
    // add 1 m.
    r.mover->pauseFor(0.5f);
    EXPECT_FALSE(r.mover->isMoving());
    EXPECT_TRUE(r.mover->isPaused());
    r.world.frames(10);
    expectAt(r, {2, 0, 0}, "paused");
    r.world.frames(10); // 0.5 s of pause, then 0.5 s of travel
    expectAt(r, {3, 0, 0}, "resumed by itself");
    EXPECT_TRUE(r.mover->isMoving());

    // A pause without a time holds until resumed; resume during a timed pause carries on at once.
    r.mover->pause();
    // 40 frames would be 4 m of travel, so a pause that ran out would show clearly.
    r.world.frames(40);
    expectAt(r, {3, 0, 0}, "held");
    r.mover->resume();
    r.world.frames(5);
    expectAt(r, {3.5f, 0, 0}, "after resume");
    // Only 0.1 s of the 10 s passes before resume() drops the rest; 5 frames then cover the last
    // 0.5 m to the corner.
    r.mover->pauseFor(10);
    r.world.frames(2);
    r.mover->resume();
    r.world.frames(5);
    expectAt(r, {4, 0, 0}, "resumed early");
    // start() on a paused mover resumes it where it is.
    r.mover->pause();
    r.mover->start();
    r.world.frames(5);
    expectAt(r, {4, 0, 0.5f}, "start resumes");
}

// 0.2 s is not a whole number of 0.03 s frames: the pause ends 0.02 s into its seventh frame, and
// the remaining 0.01 s must still move the object. Total travel is 0.3 + 0.4 = 0.7 m; losing that
// remainder would give 0.69 m, well outside the tolerance.
TEST(PathMover, PauseForWithAnOddFrameTimeCostsExactlyThePause)
{
    mftest::World world(0.03);
    world.engine().addSystem<PathMoverSystem>();
    GameObject* o = world.scene().createObject("Walker");
    auto* m = o->addComponent<PathMover>();
    m->speed = 1;
    m->path = {at(0, 0, 0), at(100, 0, 0)};
    m->start();
    world.frames(10); // 0.3 s
    m->pauseFor(0.2f);
    world.frames(20); // 0.6 s: 0.2 paused, 0.4 moving
    EXPECT_NEAR(o->transform().position().x, 0.7f, 1e-4f);
}

TEST(PathMover, StopLoopAndIdleCalls)
{
    Route r;
    r.mover->pause(); // nothing to pause: still idle
    r.mover->resume();
    r.mover->pauseFor(1);
    EXPECT_FALSE(r.mover->isMoving());
    EXPECT_FALSE(r.mover->isPaused());
    r.world.frames(5);
    expectAt(r, {0, 0, 0}, "idle calls do nothing");

    r.mover->start();
    r.world.frames(15);
    r.mover->stop();
    EXPECT_FALSE(r.mover->isMoving());
    r.world.frames(10);
    expectAt(r, {1.5f, 0, 0}, "stopped where it was");
    // After stop(), unlike after a pause, start() does not carry on from the old target. The mover
    // walks back from x = 1.5, and 10 frames take it 1 m to 0.5.
    r.mover->start(); // the path begins again: first back to the first point
    r.world.frames(10);
    expectAt(r, {0.5f, 0, 0}, "heading back to the start");

    // A loop goes round and round.
    Route l;
    l.mover->loop = true;
    l.mover->speed = 4;
    // The loop closes from the last point to the first, so this square is 8 m round. At 4 m/s a
    // frame covers 0.2 m.
    l.mover->path = {at(0, 0, 0), at(2, 0, 0), at(2, 0, 2), at(0, 0, 2)};
    l.mover->start();
    l.world.frames(40); // one lap of 8 m
    expectAt(l, {0, 0, 0}, "one lap");
    // 55 frames are 11 m: one lap of 8 m, then 2 m along x and 1 m along z.
    l.world.frames(55);
    expectAt(l, {2, 0, 1}, "another lap and 3 m");
    EXPECT_TRUE(l.mover->isMoving());
}

TEST(PathMover, FollowsMarkerObjectsAndJumpsToTheFirstWhenAsked)
{
    mftest::World world(0.05);
    world.engine().addSystem<PathMoverSystem>();
    Scene& s = world.scene();
    GameObject* route = s.createObject("Route");
    GameObject* p0 = s.createObject("P0", route);
    GameObject* p1 = s.createObject("P1", route);
    p0->transform().setPosition({10, 0, 0});
    p1->transform().setPosition({10, 0, 5});
    GameObject* o = s.createObject("Walker");
    auto* m = o->addComponent<PathMover>();
    m->speed = 1;
    // With this set, start() places the object on the first point at once, which is why the
    // position is checked before any frame runs.
    m->startFromFirstPoint = true;
    m->orientToPath = false;
    m->path = {PathPoint{p0, {}, true}, PathPoint{p1, {}, true}, at(0, 0, 2)};
    m->start();
    EXPECT_EQ(o->transform().position(), Vec3(10, 0, 0));
    world.frames(20);
    EXPECT_NEAR(o->transform().position().z, 1, 1e-4f);
    EXPECT_EQ(o->transform().rotation(), Quat{}) << "orientToPath off";
    // The walker is at z = 1, so 1 m is left to the marker's new place. The 40 frames cover 2 m,
    // and the second metre leads from x = 10 towards the last point, giving x = 9.
    p1->transform().setPosition({10, 0, 2}); // the marker moved: the walker heads for where it is now
    world.frames(40);
    EXPECT_NEAR(o->transform().position().z, 2, 1e-4f);
    EXPECT_NEAR(o->transform().position().x, 9, 1e-4f);
    EXPECT_EQ(m->targetIndex(), 2);
}

TEST(PathMover, FixedStepMoversMoveInTheFixedStep)
{
    Route r;
    r.mover->updateMode = PathUpdateMode::FixedStep;
    // Samples the car's position in every fixed step, which shows movement that a check after
    // whole frames would hide.
    struct Probe : Behaviour {
        GameObject* car = nullptr;
        std::vector<float> xs;
        void fixedUpdate() override { xs.push_back(car->transform().position().x); }
    };
    auto* probe = r.world.scene().createObject("Probe")->addComponent<Probe>();
    probe->car = r.car;
    r.mover->start();
    r.world.frames(10); // 25 fixed steps of 0.02 s
    expectAt(r, {1, 0, 0}, "0.5 s");
    ASSERT_GE(probe->xs.size(), 20u);
    // One fixed step covers 2 m/s * 0.02 s = 0.04 m. A mover advanced once per frame would show a
    // difference of 0 or 0.1 here.
    EXPECT_NEAR(probe->xs[2] - probe->xs[1], 0.04f, 1e-5f) << "moves between fixed steps of the same frame";
}

TEST(PathMover, PathEntriesInDataAreCheckedAtLoad)
{
    // A stand-in for the scene loader's lookup: two objects exist.
    struct Ctx : CompileContext {
        // The returned number is an index into the object list given later to ApplyContext; -1
        // means failure, with the reason in err.
        int findObject(const std::string& path, std::string& err) override
        {
            if (path == "/Route/P0") return 0;
            if (path == "/Route/P1") return 1;
            err = "no object at " + path;
            return -1;
        }
        bool objectHasComponent(int, const TypeInfo*) override { return false; }
    } ctx;
    const FieldInfo* f = TypeRegistry::find("PathMover")->findField("path");
    ASSERT_NE(f, nullptr);
    std::string err;
    EXPECT_FALSE(f->access->compile(Json::array({"/Route/P0", Json::array({1, 2, 3}), "/Route/P9"}), ctx, err));
    // The message starts with the zero-based index of the bad entry, so an author can find it in a
    // long path.
    EXPECT_EQ(err, "[2]: no object at /Route/P9");
    EXPECT_FALSE(f->access->compile(Json::array({"/Route/P0", Json::array({1, 2})}), ctx, err));
    EXPECT_NE(err.find("[1]: expected an object path \"/Route/P1\" or a position [x, y, z]"), std::string::npos) << err;
    EXPECT_FALSE(f->access->compile(Json::array({""}), ctx, err));

    mftest::World world;
    GameObject* a = world.scene().createObject("A");
    GameObject* b = world.scene().createObject("B");
    GameObject* car = world.scene().createObject("Car");
    auto* m = car->addComponent<PathMover>();
    FieldApplier apply = f->access->compile(Json::array({"/Route/P1", Json::array({1, 2, 3}), "/Route/P0"}), ctx, err);
    ASSERT_TRUE(apply) << err;
    // The order matters: "/Route/P1" compiled to index 1 and so becomes b, while "/Route/P0"
    // becomes a.
    std::vector<GameObject*> objects = {a, b};
    ApplyContext actx{objects};
    apply(m, actx);
    ASSERT_EQ(m->path.size(), 3u);
    EXPECT_EQ(m->path[0].marker.get(), b);
    EXPECT_FALSE(m->path[1].isMarker);
    EXPECT_EQ(m->path[1].position, Vec3(1, 2, 3));
    EXPECT_EQ(m->path[2].marker.get(), a);
    // Reading back writes each marker's current scene path, so the result names "/B" and "/A"
    // rather than the strings that were compiled.
    EXPECT_EQ(f->access->get(m), Json::array({"/B", Json::array({1.0, 2.0, 3.0}), "/A"}));
}

TEST(PathMover, StartOnEnableAndAMarkerThatIsGone)
{
    mftest::World world(0.05);
    world.engine().addSystem<PathMoverSystem>();
    GameObject* gone = world.scene().createObject("Gone");
    GameObject* o = world.scene().createObject("Bus");
    // Inactive while it is being set up, so that startOnEnable takes effect only once the path is
    // filled in.
    o->setActive(false);
    auto* m = o->addComponent<PathMover>();
    m->startOnEnable = true;
    m->speed = 1;
    m->path = {at(1, 0, 0), PathPoint{gone, {}, true}, at(1, 0, 1)};
    world.scene().destroy(gone);
    world.frames(1);
    o->setActive(true);
    EXPECT_TRUE(m->isMoving());
    // From the origin the two remaining points are 2 m away in all, or 40 frames; five more leave
    // room for the arrival.
    world.frames(45);
    EXPECT_NEAR(o->transform().position().x, 1, 1e-4f);
    EXPECT_NEAR(o->transform().position().z, 1, 1e-4f) << "the missing point is skipped";
    EXPECT_FALSE(m->isMoving());
}
