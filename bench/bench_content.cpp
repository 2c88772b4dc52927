// Costs of the generated district (tools/city/gen_city.py): compiling its prefab files into a template, reloading
// it headless (instantiate with physics, animation and movers; the collision shapes come from the shape cache), and
// with a renderer, the reload (static batches from the batch cache) and one frame of the street view (draw calls).
// The renderer benchmarks run on SDL's offscreen driver and are skipped when no GL context can be made.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/anim/animation_system.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/kits/path_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/scene/scene_template.h"

using namespace mf;

namespace {

const char* const kDistrict = "prefabs/city/district.json";

// A scene source whose only scene is the district, straight from its compiled template.
class DistrictSource : public SceneSource {
public:
    std::shared_ptr<SceneTemplate> tmpl;
    bool build(Scene& scene, const std::string&, std::vector<GameObject*>& roots, std::string& error) override
    {
        if (!tmpl) return error = "the district did not compile", false;
        roots = tmpl->instantiate(scene);
        return true;
    }
};

std::shared_ptr<SceneTemplate> district(benchmark::State& state)
{
    Log::setStderrEnabled(false);
    std::vector<std::string> errors;
    auto t = SceneTemplate::load(kDistrict, errors);
    if (!t) state.SkipWithError(("the district does not compile: " + (errors.empty() ? "" : errors[0])).c_str());
    return t;
}

void addWorldSystems(Engine& engine)
{
    engine.addSystem<AnimationSystem>();
    engine.addSystem<PathMoverSystem>();
    engine.addSystem<PhysicsWorld>();
}

void BM_CompileDistrict(benchmark::State& state)
{
    size_t objects = 0, components = 0;
    for (auto _ : state) {
        auto t = district(state);
        if (!t) return;
        objects = t->objects().size();
        components = t->componentCount();
    }
    state.counters["objects"] = double(objects);
    state.counters["components"] = double(components);
}
BENCHMARK(BM_CompileDistrict)->Unit(benchmark::kMillisecond);

void BM_ReloadDistrictHeadless(benchmark::State& state)
{
    DistrictSource source;
    source.tmpl = district(state);
    if (!source.tmpl) return;
    Engine engine;
    addWorldSystems(engine);
    engine.addSystem<EffectsSystem>();
    engine.setSceneSource(&source);
    engine.loadSceneNow("District");
    for (auto _ : state) {
        engine.loadSceneNow("District"); // unload everything, instantiate, awake, enable
        engine.scene().runPendingStarts();
    }
    state.counters["objects"] = double(engine.scene().objectCount());
}
BENCHMARK(BM_ReloadDistrictHeadless)->Unit(benchmark::kMillisecond);

struct RenderedDistrict {
    std::unique_ptr<Window> window;
    std::unique_ptr<Engine> engine;
    DistrictSource source;
    Renderer* renderer = nullptr;

    explicit RenderedDistrict(benchmark::State& state)
    {
        source.tmpl = district(state);
        if (!source.tmpl) return;
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.hidden = true;
        o.vsync = false;
        o.msaa = 0;
        o.frameBudgetSeconds = 0;
        std::string err;
        window = Window::open(o, err);
        if (!window) {
            state.SkipWithError(("no GL context: " + err).c_str());
            return;
        }
        engine = std::make_unique<Engine>();
        addWorldSystems(*engine);
        renderer = &engine->addSystem<Renderer>(*window);
        engine->setSceneSource(&source);
        engine->loadSceneNow("District");
    }
    ~RenderedDistrict() { engine.reset(); } // the renderer's GPU objects go before the window

    // A camera on the pavement of the middle west avenue, looking east down the street to the central crossing.
    void streetCamera()
    {
        Scene& s = engine->scene();
        GameObject* cam = s.createObject("StreetCamera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>()->farClip = 1000;
        cam->transform().setPosition({-66, 1.7f, -6});
        cam->transform().lookAt({0, 5, -3});
    }
};

void BM_ReloadDistrictRendered(benchmark::State& state)
{
    RenderedDistrict d(state);
    if (!d.renderer) return;
    for (auto _ : state) {
        d.engine->loadSceneNow("District"); // includes the static batches (merged meshes come from the cache)
        d.engine->scene().runPendingStarts();
    }
    auto stats = d.renderer->staticBatcher().stats();
    state.counters["objects"] = double(d.engine->scene().objectCount());
    state.counters["static_batches"] = double(stats.batches);
}
BENCHMARK(BM_ReloadDistrictRendered)->Unit(benchmark::kMillisecond);

void BM_StreetViewFrame(benchmark::State& state)
{
    RenderedDistrict d(state);
    if (!d.renderer) return;
    d.streetCamera();
    for (int i = 0; i < 5; ++i) d.engine->frame(1.0 / 60.0);
    for (auto _ : state) d.engine->frame(1.0 / 60.0);
    const RenderStats& st = d.renderer->stats();
    state.counters["draw_calls"] = double(st.drawCalls);
    state.counters["shadow_draw_calls"] = double(st.shadowDrawCalls);
    state.counters["triangles"] = double(st.triangles);
    state.counters["static_batches"] = double(st.staticBatches);
    state.counters["renderers"] = double(st.visibleRenderers);
}
BENCHMARK(BM_StreetViewFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
