#pragma once
// Resumable routines: C++20 coroutines owned by a behaviour. A timed sequence reads top to bottom:
//
//     Routine AccidentHandler::play()
//     {
//         co_await wait(timeDelay);
//         slowCar->start();
//         co_await nextFrame();
//         co_await otherRoutine();   // runs as a child and resumes this one when it ends
//     }
//
// A routine starts running at once (until its first wait) when a behaviour starts it, several may run per
// behaviour, and all of them end when the owner's object is deactivated or destroyed; they are not resumed when it
// comes back. Ending a routine frees its frame, so nothing it captured can be touched afterwards. Waiting costs no
// heap allocation: timers live in preallocated heaps.

#include <coroutine>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace mf {

class Behaviour;
class Scheduler;

/// Identifies a running routine; stale once the routine ended.
struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
struct RoutineRecord;
}

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        detail::RoutineRecord* record = nullptr; ///< the top-level routine this frame runs in
        std::coroutine_handle<> continuation;    ///< the parent frame, when awaited as a child
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    ~Routine() { destroy(); }

    // Awaiting a routine from inside another runs it as a child of the same top-level routine.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle release()
    {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void destroy()
    {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct RoutineRecord {
    Routine::Handle root;
    std::coroutine_handle<> leaf; ///< innermost suspended frame, resumed by the scheduler
    Behaviour* owner = nullptr;
    Handle ownerHandle;
    std::string name;
    uint32_t index = 0;
    uint32_t generation = 1;
    bool live = false;
    bool killRequested = false;
    bool isDelayedCall = false;
    int running = 0;
    std::vector<RoutineHandle> waiters; ///< routines waiting for this one to end
};
} // namespace detail

/// Runs every routine of the game. One per engine; main thread only.
class Scheduler {
public:
    static Scheduler& instance();

    /// Adopts `r`, owned by `owner`, and runs it until its first wait.
    RoutineHandle start(Behaviour* owner, Routine r, std::string name = {}, bool delayedCall = false);
    void stop(RoutineHandle h);
    void stopNamed(Behaviour* owner, std::string_view name, bool delayedCalls);
    void stopAll(Behaviour* owner);
    void stopDelayedCalls(Behaviour* owner);
    bool isRunning(RoutineHandle h) const;
    bool hasNamed(const Behaviour* owner, std::string_view name, bool delayedCalls) const;

    /// Resumes everything due at game time `gameNow` and real time `realNow` (step 4 of the frame).
    void runDue(double gameNow, double realNow);
    /// Ends every routine (engine shutdown, tests).
    void clear();
    size_t liveCount() const { return liveCount_; }

    // Used by the awaiters.
    void waitGame(detail::RoutineRecord* r, double wakeAt);
    void waitReal(detail::RoutineRecord* r, double wakeAt);
    void waitFrame(detail::RoutineRecord* r);
    void waitUntil(detail::RoutineRecord* r, std::function<bool()> pred);
    void waitFor(detail::RoutineRecord* r, RoutineHandle other);
    RoutineHandle handleOf(const detail::RoutineRecord* r) const;

private:
    struct Timer {
        double wakeAt;
        uint64_t seq;
        uint32_t index, generation;
    };
    struct TimerLater {
        bool operator()(const Timer& a, const Timer& b) const
        {
            return a.wakeAt != b.wakeAt ? a.wakeAt > b.wakeAt : a.seq > b.seq;
        }
    };
    struct Poll {
        uint32_t index, generation;
        std::function<bool()> pred;
    };

    detail::RoutineRecord* lookup(RoutineHandle h);
    const detail::RoutineRecord* lookup(RoutineHandle h) const;
    void resume(detail::RoutineRecord* r);
    void finish(detail::RoutineRecord* r);
    void kill(detail::RoutineRecord* r);
    void runTimers(std::vector<Timer>& heap, double now, uint64_t passSeq);
    void resumeIfLive(uint32_t index, uint32_t generation);

    std::deque<detail::RoutineRecord> records_{1}; // slot 0 unused, so handle 0 is null
    std::vector<uint32_t> freeRecords_;
    std::vector<Timer> gameTimers_, realTimers_;
    std::vector<RoutineHandle> nextFrame_, nextFrameSwap_, ready_;
    std::vector<Poll> polls_;
    uint64_t seq_ = 0;
    size_t liveCount_ = 0;
};

// Awaitables. Use them only inside a Routine.
struct WaitSeconds {
    double seconds;
    bool realTime;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
struct WaitRoutine {
    RoutineHandle other;
    bool await_ready() const noexcept { return !Scheduler::instance().isRunning(other); }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Waits `seconds` of game time.
inline WaitSeconds wait(double seconds) { return {seconds, false}; }
/// Waits `seconds` of real time (runs during a pause: overlays, toasts).
inline WaitSeconds waitRealtime(double seconds) { return {seconds, true}; }
/// Resumes in the next frame's routine step.
inline WaitNextFrame nextFrame() { return {}; }
/// Resumes in the first routine step in which `pred` holds (checked once per frame).
inline WaitUntil waitUntil(std::function<bool()> pred) { return {std::move(pred)}; }
/// Resumes when another top-level routine has ended.
inline WaitRoutine waitFor(RoutineHandle h) { return {h}; }

} // namespace mf
