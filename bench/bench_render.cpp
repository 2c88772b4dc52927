// Frame cost of the renderer: a city-like frame of 1,000 boxes and cylinders in a few materials with 200
// particles, the sun's soft shadows and fog, as a ratio to a frame that only clears the screen (same run, same
// window), and the number of draw calls. Runs on SDL's offscreen driver (no display needed).
//
//   ./build/default/bench/bench_render

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/static_batch.h"
#include "platform/render/window.h"

using namespace mf;

namespace {

// Times whole rendered frames of a generated city against frames that only clear, in one window
// shared by the process. runFrames first measures a clear-only BenchScene, destroys it, then
// builds the requested variant and times it in the benchmark loop. BenchScene does the set-up and
// warm-up in its constructor, so callers time only frame(), which waits for the GPU. The window is
// opened on the first call and kept until the process ends; a failed open is remembered as null,
// which callers must check.
Window* benchWindow()
{
    static Window* w = [] {
        // A driver already chosen in the environment is kept, so the same program can also run on
        // a real display.
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.hidden = true;
        // Without this a frame would last at least one display refresh, and the ratio would
        // measure the wait.
        o.vsync = false;
        o.msaa = 0;
        o.frameBudgetSeconds = 0;
        std::string err;
        Window* win = Window::open(o, err).release();
        if (!win) fprintf(stderr, "bench_render: %s\n", err.c_str());
        return win;
    }();
    return w;
}

// Each variant differs from Objects in one respect: StaticObjects marks the city for static
// batching, ObjectsNoShadows turns shadows off, and ClearOnly has just the camera with a solid
// background.
enum class Content { ClearOnly, Objects, StaticObjects, ObjectsNoShadows };

struct BenchScene {
    std::unique_ptr<Engine> engine;
    Renderer* renderer = nullptr;

    BenchScene(Window& w, Content content)
    {
        Time::reset();
        // The building heights come from this shared generator; seeding it here gives each variant
        // the same city.
        Random::seed(7);
        engine = std::make_unique<Engine>();
        renderer = &engine->addSystem<Renderer>(w);
        renderer->options().shadows = content != Content::ObjectsNoShadows;
        Scene& s = engine->scene();
        // Objects are created between beginBuild and endBuild. Those without a parent go into
        // roots, which endBuild receives; ground and buildings reach the scene through the city.
        s.beginBuild();
        std::vector<GameObject*> roots;
        GameObject* cam = s.createObject("Camera");
        cam->setTag("MainCamera");
        cam->transform().setPosition({0, 25, -70});
        cam->transform().lookAt({0, 0, 40});
        auto* c = cam->addComponent<Camera>();
        c->fieldOfView = 60;
        c->clearFlags = content == Content::ClearOnly ? CameraClear::SolidColor : CameraClear::Skybox;
        roots.push_back(cam);
        if (content != Content::ClearOnly) {
            GameObject* sun = s.createObject("Sun");
            sun->transform().setRotation(Quat::euler(50, 30, 0));
            sun->addComponent<Light>();
            roots.push_back(sun);

            GameObject* city = s.createObject("City");
            if (content == Content::StaticObjects) city->addComponent<StaticBatchRoot>();
            roots.push_back(city);
            std::string err;
            auto box = Mesh::loadAsset("builtin:box", err), cyl = Mesh::loadAsset("builtin:cylinder", err);
            // With two meshes and four materials, the 1,000 objects make only eight different
            // pairs.
            std::shared_ptr<Material> mats[4] = {
                Material::create("bench a", ShaderKind::Lit, {0.85f, 0.62f, 0.45f, 1}),
                Material::create("bench b", ShaderKind::Lit, {0.55f, 0.68f, 0.80f, 1}),
                Material::create("bench c", ShaderKind::Lit, {0.90f, 0.86f, 0.74f, 1}),
                Material::create("bench d", ShaderKind::Lit, {0.62f, 0.72f, 0.58f, 1})};
            GameObject* ground = s.createObject("Ground", city);
            ground->transform().setLocalScale({30, 1, 30});
            auto* gr = ground->addComponent<MeshRenderer>();
            gr->mesh = Mesh::loadAsset("builtin:plane", err);
            gr->materials = {mats[2]};
            for (int i = 0; i < 1000; ++i) {
                GameObject* o = s.createObject("Obj", city);
                // A grid of 40 columns and 25 rows: x runs from -100 to 95 and z from -20 to 124.
                // Object 999 is column 39, row 24, at x = 95, z = 124.
                float x = float(i % 40) * 5 - 100, z = float(i / 40) * 6 - 20;
                float h = Random::range(1.0f, 12.0f);
                bool round = i % 3 == 0;
                // A box is centred at h / 2 and a cylinder at h, because the cylinder scaled by h
                // is taken to be 2h tall and the box h. Both then stand on y = 0.
                o->transform().setPosition({x, round ? h : h / 2, z});
                o->transform().setLocalScale(round ? Vec3{1.5f, h, 1.5f} : Vec3{3, h, 3});
                auto* mr = o->addComponent<MeshRenderer>();
                mr->mesh = round ? cyl : box;
                mr->materials = {mats[i % 4]};
            }
            for (int k = 0; k < 2; ++k) {
                GameObject* fx = s.createObject("Smoke");
                fx->transform().setPosition({k ? 15.0f : -15.0f, 2, 10});
                fx->transform().setRotation(Quat::euler(-90, 0, 0));
                auto* ps = fx->addComponent<ParticleSystem>();
                // At 50 particles a second living 2 seconds, a system levels out at 100, just its
                // maximum. Two systems give the 200 particles.
                ps->emissionRate = 50;
                ps->startLifetime = {2, 2};
                ps->startSpeed = {2, 4};
                ps->startSize = {1, 2};
                ps->maxParticles = 100;
                roots.push_back(fx);
            }
        }
        s.endBuild(roots);
        // Called after endBuild, when the whole hierarchy is in place. It runs for all variants,
        // but only StaticObjects has a StaticBatchRoot.
        renderer->buildStaticBatches(s);
        // Warm up: shaders, uploads, full particle systems.
        for (int i = 0; i < 150; ++i) frame();
    }
    void frame()
    {
        // A fixed time step, whatever the real frame took, so slow and fast machines simulate the
        // same scene.
        engine->frame(1.0 / 60.0);
        glFinish(); // count the GPU's work, not just the submission
    }
};

// Mean wall time over the given number of frames, which must be above zero.
double secondsPerFrame(BenchScene& s, int frames)
{
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) s.frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames;
}

void runFrames(benchmark::State& state, Content content)
{
    Window* w = benchWindow();
    // Returns before the timed loop, so a machine without a usable context reports an error and no
    // figures.
    if (!w) {
        state.SkipWithError("no OpenGL ES 3.0 context (see the message above)");
        return;
    }
    Log::setStderrEnabled(false);
    double clear = 0;
    {
        // Limited to this block so that the baseline's engine and renderer are gone before the
        // measured scene is built on the same window.
        BenchScene baseline(*w, Content::ClearOnly);
        clear = secondsPerFrame(baseline, 60);
    }
    BenchScene scene(*w, content);
    auto t0 = std::chrono::steady_clock::now();
    // Counted by hand, since the mean below uses its own clock and not the library's timing.
    int64_t frames = 0;
    for (auto _ : state) {
        scene.frame();
        ++frames;
    }
    double per = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(frames);
    const RenderStats& st = scene.renderer->stats();
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["render_cpu_ms"] = st.cpuMilliseconds;
    state.counters["shadow_draws"] = st.shadowDrawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["particles"] = st.particles;
    state.counters["ms_per_frame"] = per * 1000;
    state.counters["clear_ms"] = clear * 1000;
    // For ClearOnly this compares the baseline with itself, so a value far from 1 shows how noisy
    // the run was.
    state.counters["ratio_to_clear"] = clear > 0 ? per / clear : 0;
}

void BM_ClearOnlyFrame(benchmark::State& state) { runFrames(state, Content::ClearOnly); }
void BM_Frame1000ObjectsInstanced(benchmark::State& state) { runFrames(state, Content::Objects); }
void BM_Frame1000ObjectsStaticBatched(benchmark::State& state) { runFrames(state, Content::StaticObjects); }
void BM_Frame1000ObjectsNoShadows(benchmark::State& state) { runFrames(state, Content::ObjectsNoShadows); }

} // namespace

BENCHMARK(BM_ClearOnlyFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Frame1000ObjectsInstanced)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Frame1000ObjectsStaticBatched)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_Frame1000ObjectsNoShadows)->Unit(benchmark::kMillisecond)->MinTime(3.0);

BENCHMARK_MAIN();
