// The whole game scene (district, menus, HUD, characters, 18 level records): how long a reload takes headless
// with the game's own systems, and the start of a headless run to its first frame.

#include <benchmark/benchmark.h>

#include "app/setup/game_setup.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

using namespace mf;

namespace {

void BM_ReloadGamePlay(benchmark::State& state)
{
    Log::setStderrEnabled(false);
    Log::setLevel(LogLevel::Error);
    Time::reset();
    SceneLibrary library;
    Engine engine;
    addGameSystems(engine, library, {.headless = true});
    engine.loadSceneNow("GamePlay"); // compiles the template once
    engine.frame(1.0 / 60);
    for (auto _ : state) {
        engine.loadSceneNow("GamePlay");
        engine.frame(1.0 / 60); // the first frame: starts
    }
    state.counters["objects"] = double(engine.scene().objectCount());
}
BENCHMARK(BM_ReloadGamePlay)->Unit(benchmark::kMillisecond);

void BM_ColdStartToFirstFrame(benchmark::State& state)
{
    Log::setStderrEnabled(false);
    Log::setLevel(LogLevel::Error);
    for (auto _ : state) {
        Time::reset();
        SceneLibrary library; // nothing cached: parse, compile, build
        Engine engine;
        addGameSystems(engine, library, {.headless = true});
        engine.loadSceneNow("GamePlay");
        engine.frame(1.0 / 60);
        benchmark::DoNotOptimize(engine.scene().objectCount());
    }
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
