/*
 * Runs coroutines cooperatively. Starting a routine claims a record and runs it up to its first
 * wait; the awaiters then file its handle in a timer heap, a frame list, a poll list or another
 * routine's waiters, and runDue takes due handles out again and resumes them. The record's leaf
 * names the innermost suspended frame, so a resume goes straight to a nested child. Queues hold
 * index and generation pairs, not pointers, so entries left behind by an ended routine simply
 * miss. Any resume can re-enter the scheduler to start, stop or wait, which is why entries leave
 * their queue before their routine runs.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mf {

void Routine::promise_type::unhandled_exception() noexcept
{
    // Game code does not throw; an exception escaping a routine is a programming error.
    logError("a routine ended with an exception");
    // Returning from here would send the coroutine on to its final suspend, and the failure would
    // look like a normal end.
    std::abort();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept
{
    auto& p = h.promise();
    // Only an awaited child has a continuation. The parent becomes the leaf and is resumed
    // directly by returning its handle, so long chains of children do not deepen the call stack.
    if (p.continuation) {
        p.record->leaf = p.continuation;
        return p.continuation;
    }
    // A top-level frame hands control back to resume(), and stays suspended at its end so that
    // root.done() can be read there.
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept
{
    auto& child = handle_.promise();
    // The child shares its parent's record, so stopping the top-level routine covers it and its
    // waits are filed under the same handle. The record must be set before the child runs, because
    // its awaiters read it.
    child.record = parent.promise().record;
    child.continuation = parent;
    child.record->leaf = handle_;
    return handle_;
}

Scheduler& Scheduler::instance()
{
    static Scheduler s;
    return s;
}

detail::RoutineRecord* Scheduler::lookup(RoutineHandle h)
{
    // Index 0 is the null handle. Elsewhere the generation must match too: after slot 3 ends at
    // generation 1, handle {3, 1} misses even when a new routine occupies slot 3 as {3, 2}.
    if (h.index == 0 || h.index >= records_.size()) return nullptr;
    auto& r = records_[h.index];
    return r.live && r.generation == h.generation ? &r : nullptr;
}

const detail::RoutineRecord* Scheduler::lookup(RoutineHandle h) const
{
    return const_cast<Scheduler*>(this)->lookup(h);
}

RoutineHandle Scheduler::handleOf(const detail::RoutineRecord* r) const { return {r->index, r->generation}; }

RoutineHandle Scheduler::start(Behaviour* owner, Routine routine, std::string name, bool delayedCall)
{
    // The scheduler owns the frame from here on, so each early return below has to destroy it or
    // have none to destroy.
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (owner && !owner->gameObject().activeInHierarchy()) {
        // As with a deactivated owner, a routine on an inactive object would never be allowed to run.
        logWarning("routine \"", name, "\" not started: ", owner->gameObject().path(), " is inactive");
        h.destroy();
        return {};
    }
    uint32_t index;
    if (!freeRecords_.empty()) {
        index = freeRecords_.back();
        freeRecords_.pop_back();
    } else {
        index = uint32_t(records_.size());
        // records_ is a deque because promises and callers keep pointers to records, and growing a
        // deque at its end does not move existing elements.
        records_.emplace_back();
    }
    auto& r = records_[index];
    r.index = index;
    r.root = h;
    r.leaf = h;
    r.owner = owner;
    r.ownerHandle = owner ? static_cast<Object*>(owner)->handle() : mf::Handle{};
    r.name = std::move(name);
    r.live = true;
    r.killRequested = false;
    r.isDelayedCall = delayedCall;
    r.running = 0;
    r.waiters.clear();
    h.promise().record = &r;
    ++liveCount_;
    // The generation is left as the last kill set it; resetting it would revive old handles to
    // this slot.
    RoutineHandle handle{index, r.generation};
    // Listed before the first resume, so a routine that stops its owner's routines during its
    // first stretch finds itself in the list.
    if (owner) owner->routines_.push_back(handle);
    // The routine may run to its end in here, in which case the returned handle is non-zero but
    // already stale.
    resume(&r);
    return handle;
}

void Scheduler::resume(detail::RoutineRecord* r)
{
    // While running is above zero, kill only records the request, since the frame being executed
    // cannot be destroyed.
    ++r->running;
    r->leaf.resume();
    --r->running;
    if (!r->live) return;
    if (r->root.done())
        finish(r);
    else if (r->killRequested && r->running == 0)
        kill(r);
}

void Scheduler::finish(detail::RoutineRecord* r) { kill(r); }

void Scheduler::kill(detail::RoutineRecord* r)
{
    if (!r->live) return;
    if (r->running > 0) {
        // The routine is on the call stack (it stopped itself, or deactivated its own object): free its frame
        // when control comes back to the scheduler.
        r->killRequested = true;
        return;
    }
    // Captured before the generation changes, because the owner's list holds the old value.
    RoutineHandle self = handleOf(r);
    r->live = false;
    ++r->generation; // stale timers and handles now miss
    --liveCount_;
    Routine::Handle root = r->root;
    r->root = {};
    r->leaf = {};
    // The owner pointer is followed only if its handle still resolves, as the behaviour may have
    // been destroyed before its routine.
    if (Behaviour* owner = r->owner; owner && HandleTable::resolve(r->ownerHandle)) {
        auto& list = owner->routines_;
        auto it = std::find(list.begin(), list.end(), self);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    }
    r->owner = nullptr;
    auto waiters = std::move(r->waiters);
    r->waiters.clear();
    r->name.clear();
    // From here the slot can be reused, even by a routine started from a destructor in the frame
    // below. That is why root and waiters were moved into locals and r is not touched again.
    freeRecords_.push_back(self.index);
    root.destroy(); // destroys child frames too, through the Routine objects they live in
    // Waiters are queued, not resumed here, so stopping a routine never runs another routine's
    // code inside the caller.
    for (auto w : waiters) ready_.push_back(w);
}

void Scheduler::stop(RoutineHandle h)
{
    // A stale or null handle is ignored, so stopping twice does no harm.
    if (auto* r = lookup(h)) kill(r);
}

void Scheduler::stopNamed(Behaviour* owner, std::string_view name, bool delayedCalls)
{
    if (!owner) return;
    auto list = owner->routines_; // kill edits the owner's list
    for (auto h : list)
        if (auto* r = lookup(h); r && r->isDelayedCall == delayedCalls && r->name == name) kill(r);
}

void Scheduler::stopAll(Behaviour* owner)
{
    if (!owner) return;
    auto list = owner->routines_;
    // Destroying one frame can end other routines in this copy; the lookup skips those.
    for (auto h : list)
        if (auto* r = lookup(h)) kill(r);
}

void Scheduler::stopDelayedCalls(Behaviour* owner)
{
    if (!owner) return;
    auto list = owner->routines_;
    for (auto h : list)
        if (auto* r = lookup(h); r && r->isDelayedCall) kill(r);
}

bool Scheduler::isRunning(RoutineHandle h) const
{
    auto* r = lookup(h);
    // A routine with a pending kill already counts as ended, though its frame still exists until
    // control returns to the scheduler.
    return r && !r->killRequested;
}

bool Scheduler::hasNamed(const Behaviour* owner, std::string_view name, bool delayedCalls) const
{
    if (!owner) return false;
    for (auto h : owner->routines_)
        if (auto* r = lookup(h); r && !r->killRequested && r->isDelayedCall == delayedCalls && r->name == name)
            return true;
    return false;
}

void Scheduler::waitGame(detail::RoutineRecord* r, double wakeAt)
{
    RoutineHandle h = handleOf(r);
    gameTimers_.push_back({wakeAt, seq_++, h.index, h.generation});
    // TimerLater puts the earliest wake time at the front, and equal times go by seq: two timers
    // for 5.0 wake in the order they were set.
    std::push_heap(gameTimers_.begin(), gameTimers_.end(), TimerLater{});
}

void Scheduler::waitReal(detail::RoutineRecord* r, double wakeAt)
{
    RoutineHandle h = handleOf(r);
    realTimers_.push_back({wakeAt, seq_++, h.index, h.generation});
    std::push_heap(realTimers_.begin(), realTimers_.end(), TimerLater{});
}

void Scheduler::waitFrame(detail::RoutineRecord* r) { nextFrame_.push_back(handleOf(r)); }

void Scheduler::waitUntil(detail::RoutineRecord* r, std::function<bool()> pred)
{
    RoutineHandle h = handleOf(r);
    polls_.push_back({h.index, h.generation, std::move(pred)});
}

void Scheduler::waitFor(detail::RoutineRecord* r, RoutineHandle other)
{
    RoutineHandle h = handleOf(r);
    // A target that has already ended will never wake anyone, so the caller goes straight to the
    // ready queue.
    if (auto* target = lookup(other))
        target->waiters.push_back(h);
    else
        ready_.push_back(h);
}

void Scheduler::resumeIfLive(uint32_t index, uint32_t generation)
{
    if (auto* r = lookup({index, generation}); r && !r->killRequested) resume(r);
}

void Scheduler::runTimers(std::vector<Timer>& heap, double now, uint64_t passSeq)
{
    // Timers set during this pass (a wait of 0) are due next frame at the earliest, so a routine cannot spin.
    // A wait that ends within a microsecond of now is due: summed frame times are never exact.
    while (!heap.empty() && heap.front().wakeAt <= now + 1e-6 && heap.front().seq < passSeq) {
        std::pop_heap(heap.begin(), heap.end(), TimerLater{});
        Timer t = heap.back();
        // Taken off the heap before the resume, because the routine may push a new timer onto the
        // same heap.
        heap.pop_back();
        resumeIfLive(t.index, t.generation);
    }
}

void Scheduler::runDue(double gameNow, double realNow)
{
    // Timers set from now on get this seq or higher. If it is 10, a wait(0) made during the pass
    // gets at least 10, fails the seq < 10 test and stays queued.
    uint64_t passSeq = seq_;
    // Routines that asked for the next frame, then timers in wake order, then polls, then routines whose awaited
    // routine ended meanwhile.
    nextFrameSwap_.swap(nextFrame_);
    for (auto h : nextFrameSwap_) resumeIfLive(h.index, h.generation);
    nextFrameSwap_.clear();
    runTimers(gameTimers_, gameNow, passSeq);
    runTimers(realTimers_, realNow, passSeq);
    for (size_t i = 0; i < polls_.size();) {
        Poll& p = polls_[i];
        auto* r = lookup({p.index, p.generation});
        if (!r) {
            // The last poll fills the gap and is examined at the same i, so i does not advance.
            polls_[i] = std::move(polls_.back());
            polls_.pop_back();
            continue;
        }
        if (!r->killRequested && p.pred()) {
            // Copied out first: the removal overwrites p, and the resumed routine may add polls
            // and reallocate the vector. Polls it adds are still reached by this loop.
            uint32_t index = p.index, gen = p.generation;
            polls_[i] = std::move(polls_.back());
            polls_.pop_back();
            resumeIfLive(index, gen);
            continue;
        }
        ++i;
    }
    // Repeats until empty so that chains settle in one pass: if A waits for B and B for C, the end
    // of C resumes B, and if B then ends, A follows in the next batch.
    while (!ready_.empty()) {
        auto batch = std::move(ready_);
        ready_.clear();
        for (auto h : batch) resumeIfLive(h.index, h.generation);
    }
}

void Scheduler::clear()
{
    for (size_t i = 1; i < records_.size(); ++i)
        if (records_[i].live) {
            // With running at zero kill destroys the frame now instead of deferring it.
            records_[i].running = 0;
            kill(&records_[i]);
        }
    // The queues are emptied after the kills, since kill itself adds waiters to ready_.
    gameTimers_.clear();
    realTimers_.clear();
    nextFrame_.clear();
    polls_.clear();
    ready_.clear();
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept
{
    auto* r = h.promise().record;
    // The awaiting frame may be a nested child, so it is recorded as the leaf; resuming the root
    // instead would re-enter a parent that is still waiting for that child.
    r->leaf = h;
    if (realTime)
        Scheduler::instance().waitReal(r, Time::unscaledTime() + seconds);
    else
        Scheduler::instance().waitGame(r, Time::time() + seconds);
}

void WaitNextFrame::await_suspend(Routine::Handle h) const noexcept
{
    auto* r = h.promise().record;
    r->leaf = h;
    Scheduler::instance().waitFrame(r);
}

void WaitUntil::await_suspend(Routine::Handle h)
{
    auto* r = h.promise().record;
    r->leaf = h;
    Scheduler::instance().waitUntil(r, std::move(pred));
}

void WaitRoutine::await_suspend(Routine::Handle h) const noexcept
{
    auto* r = h.promise().record;
    r->leaf = h;
    Scheduler::instance().waitFor(r, other);
}

} // namespace mf
