#pragma once
// Runs a headless script in process over the game's systems, for tests that put stand-ins beside the real scene
// (a front end that is not built yet, content a record lacks) and still want the shipped scripts to pass.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/headless/runner.h"
#include "platform/anim/animation_system.h"
#include "platform/audio/audio_system.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/kits/path_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/render/effects.h"
#include "platform/scene/scene_library.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"
#include "state/game_constants.h"

namespace scenariotest {

/// A splash that only loads the game scene in the background 0.1 s after it starts.
class StandInSplash : public mf::Behaviour {
protected:
    void start() override
    {
        invoke("LoadGame", 0.1, [] {
            if (mf::Engine* e = mf::Engine::current()) e->loadSceneAsync("GamePlay");
        });
    }
};

/// The scene files, with the splash replaced by the stand-in.
class StandInSplashScenes : public mf::SceneSource {
public:
    bool build(mf::Scene& scene, const std::string& name, std::vector<mf::GameObject*>& roots,
               std::string& error) override
    {
        if (name == "Splash") {
            mf::GameObject* o = scene.createObject("Splash");
            o->addComponent<StandInSplash>();
            roots = {o};
            return true;
        }
        return files_.build(scene, name, roots, error);
    }
    void prepare(const std::string& name) override
    {
        if (name != "Splash") files_.prepare(name);
    }
    bool ready(const std::string& name) override { return name == "Splash" || files_.ready(name); }

private:
    mf::SceneLibrary files_;
};

struct ScriptRun {
    mf::RunReport report;
    int exitCode = -1;
};

/// Runs `file` headless for at most `seconds` of game time. The game's systems are added in the game's order
/// (app/setup/game_setup.cpp), then `addStandIns` adds the test's own; `scenes` provides the scenes.
inline ScriptRun runScript(const std::string& file, mf::SceneSource& scenes, double seconds,
                           const std::function<void(mf::Engine&)>& addStandIns)
{
    mf::RunnerExtensions ext;
    ext.setupEngine = [&](mf::Engine& e) {
        e.addSystem<mf::InputSystem>();
        e.addSystem<mf::ServicesSystem>();
        e.addSystem<mf::UiSystem>();
        e.addSystem<mf::AudioSystem>(mf::AudioBackend::Headless);
        e.addSystem<mf::AnimationSystem>();
        e.addSystem<mf::PathMoverSystem>();
        e.addSystem<mf::PhysicsWorld>();
        e.addSystem<mf::EffectsSystem>();
        if (addStandIns) addStandIns(e);
        e.setSceneSource(&scenes);
    };
    mf::HeadlessOptions options;
    options.headless = true;
    options.quiet = true;
    options.scriptFile = file;
    options.seconds = seconds;
    ScriptRun r;
    {
        mf::HeadlessRunner runner(options, ext);
        r.exitCode = runner.run();
        r.report = runner.report();
    }
    mf::Scheduler::instance().clear();
    mf::Time::reset();
    GameConstants::reset();
    return r;
}

/// The report's failures, one line each, for an assertion message.
inline std::string failures(const mf::RunReport& r)
{
    std::string s = r.error;
    for (auto& f : r.failed) s += "\n  step " + std::to_string(f.step) + " " + f.kind + ": " + f.message;
    for (auto& e : r.errors) s += "\n  error: " + e;
    return s;
}

/// The shipped scripts tests/scenarios/PREFIX*.json, sorted.
inline std::vector<std::string> shippedScripts(const std::string& prefix)
{
    namespace fs = std::filesystem;
    std::vector<std::string> scripts;
    for (auto& e : fs::directory_iterator(fs::path(MF_SOURCE_DIR) / "tests" / "scenarios")) {
        std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && e.path().extension() == ".json") scripts.push_back(e.path().string());
    }
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

} // namespace scenariotest
