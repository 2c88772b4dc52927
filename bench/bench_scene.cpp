// Scene data costs: parse and compile of a 2,000-object, 5,000-component template, and a reload from it
// (instantiate, awake / enable / start, destroy).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/scene/scene_library.h"

using namespace mf;

namespace {

// Measures the two halves of scene loading apart: turning a JSON file into a template, and filling
// the scene from it again. Setup writes the generated file and makes its folder the asset root, so
// it must be built before anything is loaded. The component types here exist to give the file
// typical fields, and both must be registered under the names it uses.
class Prop : public Behaviour {
public:
    int kind = 0;
    float weight = 1;
    Vec3 offset{};
    Ref<GameObject> anchor;
    std::string label;
};
// These names are the keys written by writeBigScene; the two have to change together.
MF_REGISTER(Prop)
{
    t.field("kind", &Prop::kind);
    t.field("weight", &Prop::weight);
    t.field("offset", &Prop::offset);
    t.field("anchor", &Prop::anchor);
    t.field("label", &Prop::label);
}

class Marker : public Behaviour {
public:
    bool lit = false;
};
MF_REGISTER(Marker) { t.field("lit", &Marker::lit); }

// 40 blocks × 50 objects = 2,000 objects; 2.5 components per object = 5,000 components.
std::string writeBigScene()
{
    // Relies on the path's implicit conversion to its native string, which is std::string on POSIX
    // systems.
    std::string dir = std::filesystem::temp_directory_path() / "mf-bench-scene";
    std::filesystem::create_directories(dir + "/scenes");
    Json blocks = Json::array();
    for (int b = 0; b < 40; ++b) {
        Json children = Json::array();
        for (int i = 0; i < 49; ++i) {
            Json comps = Json::array();
            comps.push_back({{"type", "Prop"},
                             {"kind", i % 7},
                             {"weight", 1.5},
                             {"offset", {i, 0, b}},
                             {"anchor", "/Block" + std::to_string(b)},
                             {"label", "prop"}});
            comps.push_back({{"type", "Marker"}, {"lit", i % 2 == 0}});
            if (i % 2 == 0) comps.push_back({{"type", "Marker"}});
            children.push_back({{"name", "P" + std::to_string(i)}, {"position", {i, 0, 0}}, {"components", comps}});
        }
        // The parent has three components and its 49 children have 49 * 2 + 25 = 123, which makes
        // 126 per block and 5,040 over the 40 blocks.
        Json comps = Json::array({{{"type", "Prop"}}, {{"type", "Marker"}}, {{"type", "Marker"}}});
        blocks.push_back({{"name", "Block" + std::to_string(b)}, {"components", comps}, {"children", children}});
    }
    // The temporary stream closes the file at the end of this statement, so it is complete when
    // the folder name is returned.
    std::ofstream(dir + "/scenes/Big.json") << Json{{"scene", "Big"}, {"objects", blocks}}.dump();
    return dir;
}

struct Setup {
    // Member initialisers run before the constructor body, so the file is on disk by the time the
    // asset root points at it. The folder is left in place and the file is rewritten by the next
    // Setup.
    std::string dir = writeBigScene();
    Setup()
    {
        Log::setStderrEnabled(false);
        setAssetRoot(dir);
    }
};

void BM_ParseAndCompileTemplate(benchmark::State& state)
{
    // Writing the file happens here, outside the timing; the loop measures only reading and
    // compiling it.
    Setup s;
    // Kept outside the loop because each template is gone at the end of its iteration.
    size_t objects = 0, components = 0;
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto t = SceneTemplate::load("scenes/Big.json", errors);
        objects = t->objects().size();
        components = t->componentCount();
    }
    state.counters["objects"] = double(objects);
    state.counters["components"] = double(components);
}
BENCHMARK(BM_ParseAndCompileTemplate)->Unit(benchmark::kMillisecond);

void BM_ReloadFromTemplate(benchmark::State& state)
{
    Setup s;
    Engine engine;
    SceneLibrary library;
    engine.setSceneSource(&library);
    // The first load is made before timing, so the loop measures repeated loads through a library
    // that has already served this scene.
    engine.loadSceneNow("Big");
    for (auto _ : state) {
        engine.loadSceneNow("Big"); // unload (disable, destroy, free) + instantiate + awake + enable
        // No frame is run here, so pending starts are called by hand to include their cost.
        engine.scene().runPendingStarts();
    }
    state.counters["objects"] = double(engine.scene().objectCount());
}
BENCHMARK(BM_ReloadFromTemplate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
