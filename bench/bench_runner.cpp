// Start of the headless runner to the end of its first frame: script read and checked, store opened and set up,
// engine and systems made, start scene checked and loaded, one frame run. Every iteration starts cold (a fresh
// scene library, so the scene files are parsed and compiled again) as a new process would.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/headless/runner.h"
#include "platform/audio/audio_system.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"
#include "platform/scene/scene_library.h"

using namespace mf;

namespace {

// Measures a headless run from construction to the end of its first frame, on a real scene and on
// a generated one. Folder writes the generated scene and a short script to a temporary directory;
// startToFirstFrame points the asset root at the chosen assets and starts a new runner and scene
// library in each iteration. The scene file names this component type, so its registration has to
// be in place before a load.
class Crate : public Behaviour {
public:
    int kind = 0;
    float weight = 1;
    Vec3 offset{};
    Ref<GameObject> anchor;
};
// The field names must match the keys Folder writes. An anchor is written as a path such as
// "/Block3", so each child refers to its own block.
MF_REGISTER(Crate)
{
    t.field("kind", &Crate::kind);
    t.field("weight", &Crate::weight);
    t.field("offset", &Crate::offset);
    t.field("anchor", &Crate::anchor);
}

namespace fs = std::filesystem;

struct Folder {
    fs::path root = fs::temp_directory_path() / "mf-bench-runner";
    Folder()
    {
        // Clears what an interrupted earlier run may have left. The path is fixed, so only one
        // Folder should exist at a time.
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "scenes");
        // 40 blocks of 50 objects, 2.5 components each: a start scene the size of the game scene.
        Json blocks = Json::array();
        for (int b = 0; b < 40; ++b) {
            Json children = Json::array();
            for (int i = 0; i < 49; ++i) {
                Json comps = Json::array({{{"type", "Crate"},
                                           {"kind", i % 5},
                                           {"offset", {i, 0, b}},
                                           {"anchor", "/Block" + std::to_string(b)}},
                                          {{"type", "Crate"}}});
                // 25 of the 49 children get a third component: 49 * 2 + 25 + 2 on the block itself
                // is 125 per block, or 5,000 in all.
                if (i % 2 == 0) comps.push_back({{"type", "Crate"}});
                children.push_back({{"name", "C" + std::to_string(i)}, {"components", comps}});
            }
            blocks.push_back({{"name", "Block" + std::to_string(b)},
                              {"components", Json::array({{{"type", "Crate"}}, {{"type", "Crate"}}})},
                              {"children", children}});
        }
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before a runner reads it.
        std::ofstream(root / "assets" / "scenes" / "Big.json") << Json{{"scene", "Big"}, {"objects", blocks}}.dump();
        std::ofstream(root / "script.json")
            << R"({"setup": {"prefs": {"coins": 500, "LevelsUnlocked": 3, "musicValue": 0.5}},
                  "steps": [{"wait": 5}, {"expect": {"pref": "coins", "equals": 500}}]})";
    }
    ~Folder() { fs::remove_all(root); }
};

void startToFirstFrame(benchmark::State& state, const std::string& assets, const std::string& scene)
{
    Folder folder;
    Log::setStderrEnabled(false);
    // The asset root is shared by the whole process; it is put back at the end so that the next
    // benchmark is not affected.
    std::string savedRoot = assetRoot();
    // An empty name selects the generated scene in the temporary folder.
    setAssetRoot(assets.empty() ? (folder.root / "assets").string() : assets);
    HeadlessOptions options;
    options.headless = true;
    options.quiet = true;
    options.dataDir = (folder.root / "data").string();
    options.scriptFile = (folder.root / "script.json").string();
    options.startScene = scene;
    for (auto _ : state) {
        auto library = std::make_unique<SceneLibrary>();
        RunnerExtensions ext;
        ext.setupEngine = [&](Engine& e) {
            e.addSystem<InputSystem>();
            e.addSystem<AudioSystem>(AudioBackend::Headless);
            // The engine gets a plain pointer and the library stays owned by this loop, so it must
            // outlive the engine's use of it.
            e.setSceneSource(library.get());
        };
        HeadlessRunner runner(options, ext);
        // If start fails, advance is not called. One call to advance is the first frame.
        if (runner.start() != 0 || !runner.advance()) state.SkipWithError("the run did not start");
        // Shutdown is not timed. The runner finishes before the library is released, because its
        // engine was given a pointer to it.
        state.PauseTiming();
        runner.finish();
        library.reset();
        state.ResumeTiming();
    }
    setAssetRoot(savedRoot);
}

void BM_HeadlessStartToFirstFrame_Splash(benchmark::State& state)
{
    startToFirstFrame(state, std::string(MF_SOURCE_DIR) + "/assets", "Splash");
}
BENCHMARK(BM_HeadlessStartToFirstFrame_Splash)->Unit(benchmark::kMillisecond);

void BM_HeadlessStartToFirstFrame_2000Objects(benchmark::State& state) { startToFirstFrame(state, "", "Big"); }
BENCHMARK(BM_HeadlessStartToFirstFrame_2000Objects)->Unit(benchmark::kMillisecond);

} // namespace
BENCHMARK_MAIN();
