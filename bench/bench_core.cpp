// Engine core costs: object churn, a frame of many behaviours and waiting routines, event raises, store writes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <new>

#include "platform/core/clone.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/services/store.h"

using namespace mf;

// Counts heap allocations so the benchmarks can show that steady-state frames and raises allocate nothing.
static size_t gAllocations = 0;
void* operator new(size_t n)
{
    ++gAllocations;
    // A zero-byte request asks malloc for one byte, because malloc(0) may return null and that
    // would be taken here for exhaustion and throw.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// GCC cannot see that this file replaces both halves of the global allocator.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
// The sized form has to be replaced too, since compilers may call it where the size is known; both
// forms hand malloc's memory back to free.
void operator delete(void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

class Ticker : public Behaviour {
public:
    int ticks = 0;
    float value = 0;
    void OnPing(int v) { ticks += v; }

protected:
    void update() override
    {
        ++ticks;
        value += Time::deltaTime();
    }
};

MF_REGISTER(Ticker)
{
    t.field("ticks", &Ticker::ticks);
    t.field("value", &Ticker::value);
    t.method("OnPing", &Ticker::OnPing);
}

// The coroutine has no exit, so it stays live for the whole run. With the 1e9 seconds passed
// below, its wait does not end while frames of 1/60 s are measured.
Routine longWait(double s)
{
    for (;;) co_await wait(s);
}

void BM_CreateCopyDestroy(benchmark::State& state)
{
    Log::setStderrEnabled(false);
    Engine engine;
    Scene& scene = engine.scene();
    GameObject* proto = scene.createObject("Proto");
    proto->addComponent<Ticker>();
    // The prototype is two objects deep, so each copy makes two objects with a Ticker on each. An
    // item in the reported rate is one such pair: Arg(100) counts 100 items per iteration.
    scene.createObject("Child", proto)->addComponent<Ticker>();
    const int n = int(state.range(0));
    std::vector<GameObject*> made(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) made[size_t(i)] = instantiate(*proto, {float(i), 0, 0}, {});
        for (int i = 0; i < n; ++i) scene.destroy(made[size_t(i)]);
        // No engine frame runs in this loop, so the destroy pass is called by hand. It is inside
        // the timed part, and the copies of one iteration are dealt with before the next makes its
        // own.
        scene.processDestroys(0);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateCopyDestroy)->Arg(100)->Arg(1000);

void BM_FrameWith1000BehavioursAnd1000WaitingRoutines(benchmark::State& state)
{
    Log::setStderrEnabled(false);
    Time::reset();
    Engine engine;
    Scene& scene = engine.scene();
    for (int i = 0; i < 1000; ++i) {
        auto* t = scene.createObject("T" + std::to_string(i))->addComponent<Ticker>();
        t->startRoutine(longWait(1e9));
    }
    engine.frame(1.0 / 60); // starts
    for (int i = 0; i < 10; ++i) engine.frame(1.0 / 60);
    // The counter is read only after the eleven untimed frames, so allocations made by building
    // the scene, by the starts and by first-time buffer growth stay out of the figure.
    size_t before = gAllocations;
    uint64_t frames = 0;
    for (auto _ : state) {
        engine.frame(1.0 / 60);
        ++frames;
    }
    state.counters["routines"] = double(Scheduler::instance().liveCount());
    // An average, so a rare allocation shows as a fraction: 5 allocations in 1000 frames give
    // 0.005.
    state.counters["allocs_per_frame"] = double(gAllocations - before) / double(frames);
}
BENCHMARK(BM_FrameWith1000BehavioursAnd1000WaitingRoutines)->Unit(benchmark::kMicrosecond);

void BM_EventRaise50Subscribers(benchmark::State& state)
{
    Engine engine;
    Event<int> ev;
    std::vector<Ticker*> subs;
    for (int i = 0; i < 50; ++i) {
        auto* t = engine.scene().createObject("S")->addComponent<Ticker>();
        ev.add(t, &Ticker::OnPing);
        subs.push_back(t);
    }
    size_t before = gAllocations;
    uint64_t raises = 0;
    for (auto _ : state) {
        // One raise runs OnPing(1) on 50 tickers, so the reported time is for 50 calls, not one.
        ev.raise(1);
        ++raises;
    }
    state.counters["allocs_per_raise"] = double(gAllocations - before) / double(raises);
    benchmark::DoNotOptimize(subs[0]->ticks);
}
BENCHMARK(BM_EventRaise50Subscribers)->Unit(benchmark::kNanosecond);

void BM_StoreWrite(benchmark::State& state)
{
    Log::setStderrEnabled(false);
    std::string dir = std::filesystem::temp_directory_path() / "mf-bench-store";
    std::filesystem::remove_all(dir);
    PersistentStore store;
    store.open(dir);
    for (int i = 0; i < 20; ++i) store.setInt("key" + std::to_string(i), i);
    int v = 0;
    for (auto _ : state) {
        // The value changes on each pass, so a commit never finds the number it wrote last time.
        store.setInt("coins", ++v);
        store.commit();     // end of frame: hand over
        store.awaitWrite(); // start of the next frame: on disk
    }
    store.close();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
