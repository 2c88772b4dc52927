/*
 * Tests routines, which are coroutines owned by a behaviour and resumed as time advances. Runner
 * supplies coroutine bodies that log a name with the game time at each step, and Fixture puts one
 * Runner in a world stepping 0.05 s per frame. A test starts routines, moves the world forward,
 * then looks at the marks, the number of live Tracker objects or the scheduler's live count. The
 * Tracker count is static, so a frame leaked in one test would also upset the counts in later
 * ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene.h"
#include "support/harness.h"

using namespace mf;

namespace {

// Counts live instances, so a test can see that a routine's frame (and everything in it) was freed.
struct Tracker {
    static inline int alive = 0;
    Tracker() { ++alive; }
    // Copies must count as well, because each copy's destructor takes one off again.
    Tracker(const Tracker&) { ++alive; }
    ~Tracker() { --alive; }
};

class Runner : public Behaviour {
public:
    std::vector<std::pair<std::string, double>> marks;
    void mark(const std::string& s) { marks.emplace_back(s, Time::time()); }
    // Gives the time of the first mark with that name, or -1 if there is none. has() relies on
    // game time never being negative.
    double at(const std::string& s) const
    {
        for (auto& [n, t] : marks)
            if (n == s) return t;
        return -1;
    }
    bool has(const std::string& s) const { return at(s) >= 0; }

    Routine timeline()
    {
        Tracker keep;
        mark("begin");
        co_await wait(1.0);
        mark("1s");
        co_await wait(0.5);
        mark("1.5s");
        co_await nextFrame();
        mark("next");
        co_await child();
        mark("after child");
    }
    Routine child()
    {
        Tracker keep;
        co_await wait(0.2);
        mark("child");
    }
    // The tag is taken by value so that it lives in the coroutine frame. A reference could dangle
    // once the caller's string is gone and the routine resumes.
    Routine forever(std::string tag)
    {
        Tracker keep;
        for (;;) {
            co_await wait(0.1);
            mark(tag);
        }
    }
    Routine hideSelfThenContinue()
    {
        co_await wait(0.2);
        // The routine is executing at this moment, so its frame has to last until it next
        // suspends. The mark below depends on that.
        gameObject().setActive(false);
        mark("still running until the next wait");
        co_await nextFrame();
        mark("must not run");
    }
};

// runner is a bare pointer filled in by build, and must not be used once a test has destroyed its
// object.
struct Fixture {
    mftest::World world{0.05};
    Runner* runner = nullptr;
    Fixture()
    {
        world.build([&](Scene& s) {
            GameObject* o = s.createObject("R");
            runner = o->addComponent<Runner>();
            return std::vector<GameObject*>{o};
        });
    }
};

} // namespace

TEST(Routine, ReadsTopToBottomInGameTime)
{
    Fixture f;
    f.runner->startRoutine(f.runner->timeline());
    EXPECT_TRUE(f.runner->has("begin")) << "runs at once until the first wait";
    f.world.runFor(3.0);
    // A wait ends on a frame boundary, so it may come up to one 0.05 s frame late. The extra 0.001
    // covers rounding.
    EXPECT_NEAR(f.runner->at("1s"), 1.0, 0.051);
    EXPECT_NEAR(f.runner->at("1.5s"), 1.5, 0.051);
    EXPECT_NEAR(f.runner->at("next") - f.runner->at("1.5s"), 0.05, 1e-6);
    EXPECT_NEAR(f.runner->at("child") - f.runner->at("next"), 0.2, 0.051);
    EXPECT_EQ(f.runner->at("after child"), f.runner->at("child")) << "the parent resumes when the child ends";
    EXPECT_EQ(Tracker::alive, 0);
    EXPECT_EQ(Scheduler::instance().liveCount(), 0u);
}

TEST(Routine, StopByHandleByNameAndAll)
{
    Fixture f;
    // The three routines are stopped in three ways: by handle, by name and by the final stop of
    // all. The live count falls by one each time.
    RoutineHandle a = f.runner->startRoutine(f.runner->forever("a"));
    f.runner->startRoutine("named", f.runner->forever("b"));
    f.runner->startRoutine(f.runner->forever("c"));
    EXPECT_EQ(Tracker::alive, 3);
    EXPECT_TRUE(f.runner->isRoutineRunning("named"));
    f.world.runFor(0.25);
    f.runner->stopRoutine(a);
    EXPECT_EQ(Tracker::alive, 2);
    f.runner->stopRoutine("named");
    EXPECT_FALSE(f.runner->isRoutineRunning("named"));
    EXPECT_EQ(Tracker::alive, 1);
    f.runner->stopAllRoutines();
    EXPECT_EQ(Tracker::alive, 0);
    size_t marks = f.runner->marks.size();
    // A surviving routine would mark about every 0.1 s, so half a second would show it.
    f.world.runFor(0.5);
    EXPECT_EQ(f.runner->marks.size(), marks);
}

TEST(Routine, EndsWithItsOwnerAndIsNotResumedWhenTheOwnerReturns)
{
    Fixture f;
    f.runner->startRoutine(f.runner->forever("tick"));
    f.world.runFor(0.32);
    size_t ticks = f.runner->marks.size();
    // Each 0.1 s wait may round up to three frames, or 0.15 s, which still leaves room for two
    // ticks in 0.32 s.
    EXPECT_GE(ticks, 2u);
    f.runner->gameObject().setActive(false);
    EXPECT_EQ(Tracker::alive, 0) << "deactivation frees the waiting routine";
    f.runner->gameObject().setActive(true);
    f.world.runFor(0.5);
    EXPECT_EQ(f.runner->marks.size(), ticks);
}

TEST(Routine, OwnerDestroyedMidWaitFreesEverything)
{
    Fixture f;
    f.runner->startRoutine(f.runner->timeline());
    f.runner->startRoutine(f.runner->forever("x"));
    // Both routines are now suspended, the timeline in its 1 s wait and the other in a 0.1 s wait,
    // so each still has a timer pending when the owner goes.
    f.world.runFor(0.3);
    f.world.scene().destroy(&f.runner->gameObject());
    f.world.frames(2);
    EXPECT_EQ(Tracker::alive, 0);
    EXPECT_EQ(Scheduler::instance().liveCount(), 0u);
    f.world.runFor(2.0); // stale timers must not touch freed frames (checked under the sanitizers)
}

TEST(Routine, ARoutineThatDeactivatesItsOwnObjectStopsAtItsNextWait)
{
    Fixture f;
    f.runner->startRoutine(f.runner->hideSelfThenContinue());
    f.world.runFor(1.0);
    EXPECT_TRUE(f.runner->has("still running until the next wait"));
    EXPECT_FALSE(f.runner->has("must not run"));
    EXPECT_EQ(Scheduler::instance().liveCount(), 0u);
}

TEST(Routine, RealTimeWaitsRunDuringAPause)
{
    Fixture f;
    // The runner is passed as a parameter because parameters are copied into the coroutine frame.
    // A capture would live in the lambda object instead.
    auto body = [](Runner* r) -> Routine {
        co_await waitRealtime(0.5);
        r->mark("real");
        co_await wait(0.5);
        r->mark("game");
    };
    f.runner->startRoutine(body(f.runner));
    // Twenty frames of 0.05 s make 1 s of real time but only 0.00001 s of game time. The 0.5 s
    // real wait ends and the 0.5 s game wait barely moves.
    Time::setTimeScale(1e-5f);
    for (int i = 0; i < 20; ++i) f.world.engine().frame(0.05);
    EXPECT_TRUE(f.runner->has("real"));
    EXPECT_FALSE(f.runner->has("game"));
    Time::setTimeScale(1);
    f.world.runFor(0.6);
    EXPECT_TRUE(f.runner->has("game"));
}

TEST(Routine, WaitUntilAndWaitForAnotherRoutine)
{
    Fixture f;
    bool flag = false;
    auto waiter = [](Runner* r, bool* flagPtr) -> Routine {
        // The predicate holds the pointer, not the value, so it notices when the test sets flag
        // later.
        co_await waitUntil([flagPtr] { return *flagPtr; });
        r->mark("flag");
    };
    f.runner->startRoutine(waiter(f.runner, &flag));
    RoutineHandle child = f.runner->startRoutine(f.runner->child());
    auto follower = [](Runner* r, RoutineHandle h) -> Routine {
        co_await waitFor(h);
        r->mark("followed");
    };
    f.runner->startRoutine(follower(f.runner, child));
    f.world.runFor(0.5);
    EXPECT_FALSE(f.runner->has("flag"));
    EXPECT_NEAR(f.runner->at("followed"), f.runner->at("child"), 1e-9);
    flag = true;
    f.world.frames(1);
    EXPECT_TRUE(f.runner->has("flag"));
}

TEST(Routine, DelayedCallsByNameCanBeCancelled)
{
    Fixture f;
    int calls = 0;
    f.runner->invoke("LevelCompleteHandler", 1.5, [&] { ++calls; });
    // Adding 10 here and 1 in the other call lets the total tell which of them ran.
    f.runner->invoke("Other", 0.5, [&] { calls += 10; });
    EXPECT_TRUE(f.runner->isInvoking("LevelCompleteHandler"));
    f.world.runFor(1.0);
    EXPECT_EQ(calls, 10);
    // The call still had 0.5 s to go, so the next second would run past its due time if the cancel
    // had failed.
    f.runner->cancelInvoke("LevelCompleteHandler");
    f.world.runFor(1.0);
    EXPECT_EQ(calls, 10);
    f.runner->invoke("LevelCompleteHandler", 1.5, [&] { ++calls; });
    f.world.runFor(1.6);
    EXPECT_EQ(calls, 11);
}

TEST(Routine, AWaitOfZeroResumesNextFrameNotInTheSamePass)
{
    Fixture f;
    int spins = 0;
    auto spinner = [](int* n) -> Routine {
        for (;;) {
            ++*n;
            co_await wait(0.0);
        }
    };
    f.runner->startRoutine(spinner(&spins));
    f.world.frames(3);
    // One spin comes at the start, before the first wait, and one in each of the three frames.
    // Resuming within the same pass would never leave the loop.
    EXPECT_EQ(spins, 4);
}
