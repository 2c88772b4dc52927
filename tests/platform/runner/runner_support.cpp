/*
 * Gives the runner's script tests their scene behaviours and a one-call way to run a script. The
 * registration blocks bind string names to members, so a JSON step can read, write or call them,
 * while the probe's callbacks record the input the game saw. RunFixture prepares options and
 * engine hooks over a private folder; its run() writes the script there, drives a HeadlessRunner
 * and returns the report for the helpers to summarise. Probes share one static analytics list,
 * which a new fixture empties.
 */
#include "tests/platform/runner/runner_support.h"

#include <atomic>
#include <unistd.h>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/services/services.h"
#include "platform/services/store.h"

using namespace mf;

namespace runnertest {

MF_REGISTER_RECORD(ProbeLoadout)
{
    t.field("sword", &ProbeLoadout::sword);
    t.field("weight", &ProbeLoadout::weight);
}

MF_REGISTER(RunnerProbe)
{
    t.field("count", &RunnerProbe::count);
    t.field("speed", &RunnerProbe::speed);
    t.field("armed", &RunnerProbe::armed);
    t.field("label", &RunnerProbe::label);
    t.field("mode", &RunnerProbe::mode);
    t.field("offset", &RunnerProbe::offset);
    t.field("target", &RunnerProbe::target);
    t.field("peer", &RunnerProbe::peer);
    t.field("spots", &RunnerProbe::spots);
    t.field("numbers", &RunnerProbe::numbers);
    t.field("loadout", &RunnerProbe::loadout);
    t.field("wander", &RunnerProbe::wander);
    t.field("walk", &RunnerProbe::walk);
    t.field("coinsAtAwake", &RunnerProbe::coinsAtAwake);
    t.field("fixedDownW", &RunnerProbe::fixedDownW);
    t.field("framesDownW", &RunnerProbe::framesDownW);
    t.field("framesHeldW", &RunnerProbe::framesHeldW);
    t.field("fixedUpW", &RunnerProbe::fixedUpW);
    t.field("axis", &RunnerProbe::axis);
    t.field("hits", &RunnerProbe::hits);
    t.method("Hit", &RunnerProbe::Hit);
    t.method("AddHits", &RunnerProbe::AddHits);
    t.method("SetLabel", &RunnerProbe::SetLabel);
    t.method("Aim", &RunnerProbe::Aim);
    t.method("MoveTo", &RunnerProbe::MoveTo);
    t.method("Spawn", &RunnerProbe::Spawn);
    t.method("DestroySelf", &RunnerProbe::DestroySelf);
    t.method("DropProbe", &RunnerProbe::DropProbe);
    t.method("Say", &RunnerProbe::Say);
    t.method("Warn", &RunnerProbe::Warn);
    t.method("Track", &RunnerProbe::Track);
    t.method("TrackService", &RunnerProbe::TrackService);
    t.method("Quit", &RunnerProbe::Quit);
}

MF_REGISTER(RunnerSpeaker)
{
    // The null setter makes the property read-only: a script's set step on isPlaying fails, while
    // Play and Stop still change it.
    t.property<bool>(
        "isPlaying", [](const RunnerSpeaker& s) { return s.playing; }, nullptr);
    t.method("Play", &RunnerSpeaker::Play);
    t.method("Stop", &RunnerSpeaker::Stop);
}

MF_REGISTER(RunnerSplash)
{
    t.field("next", &RunnerSplash::next);
    t.field("delay", &RunnerSplash::delay);
}

void RunnerProbe::Spawn(const std::string& name, bool underMe)
{
    // A null parent puts the object at the scene root, so Spawn("Late", false) is reachable as
    // /Late.
    GameObject* o = gameObject().scene().createObject(name, underMe ? &gameObject() : nullptr);
    o->addComponent<RunnerProbe>()->label = name;
}

void RunnerProbe::Say(const std::string& s) { logInfo(s); }
void RunnerProbe::Warn(const std::string& s) { logWarning(s); }
void RunnerProbe::TrackService(const std::string& name) { Services::analytics().logEvent(name); }
void RunnerProbe::Quit() { Engine::current()->requestQuit(); }

// The -1 default tells a store without coins from one that holds 0.
void RunnerProbe::awake() { coinsAtAwake = PersistentStore::instance().getInt("coins", -1); }

void RunnerProbe::fixedUpdate()
{
    if (Input::getKeyDown(Key::W)) ++fixedDownW;
    if (Input::getKeyUp(Key::W)) ++fixedUpW;
    // Numbers are drawn only while wander is on, x before z.
    if (wander) transform().translate({Random::range(-1.0f, 1.0f), 0, Random::range(-1.0f, 1.0f)}, Space::World);
}

void RunnerProbe::update()
{
    if (Input::getKeyDown(Key::W)) ++framesDownW;
    if (Input::getKey(Key::W)) ++framesHeldW;
    axis = Input::getAxis("Horizontal");
    // Scaling by deltaTime makes walk a speed: 2 at full axis and 60 frames a second moves 2/60 a
    // frame, 2 units in a second.
    if (walk != 0) transform().translate({0, 0, Input::getAxis("Vertical") * walk * Time::deltaTime()}, Space::World);
}

void RunnerSplash::start()
{
    invoke("load", delay, [this] { Engine::current()->loadSceneAsync(next); });
}

TempDir::TempDir()
{
    // The process id separates test processes running at once and the counter separates folders
    // within one; remove_all then clears what an earlier process with the same id left behind.
    static std::atomic<int> n{0};
    path = std::filesystem::temp_directory_path() /
           ("mf_runner_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the process.
    std::filesystem::remove_all(path, ec);
}

RunFixture::RunFixture()
{
    RunnerProbe::analytics.clear();
    // The hook keeps a pointer to this fixture and hands out its library, so the fixture must stay
    // in place and outlive the runner.
    ext.setupEngine = [this](Engine& e) {
        e.addSystem<InputSystem>();
        e.addSystem<AudioSystem>(AudioBackend::Headless);
        e.setSceneSource(&library);
    };
    ext.analyticsEvents = [] { return RunnerProbe::analytics; };
    options.headless = true;
    options.quiet = true;
    options.dataDir = (dir.path / "data").string();
    options.startScene = "RunnerYard";
    options.scriptFile = scriptPath();
}

RunReport RunFixture::run(const std::string& scriptText)
{
    {
        // The inner block closes the stream, so the whole script is written before the runner
        // starts.
        std::ofstream out(scriptPath(), std::ios::binary | std::ios::trunc);
        out << scriptText;
    }
    HeadlessRunner r(options, ext);
    exitCode = r.run();
    return r.report();
}

std::vector<int> failedSteps(const RunReport& r)
{
    std::vector<int> out;
    for (auto& f : r.failed) out.push_back(f.step);
    return out;
}

std::string failures(const RunReport& r)
{
    std::string s = r.error.empty() ? "" : "error: " + r.error + "\n";
    for (auto& f : r.failed) s += "steps[" + std::to_string(f.step) + "] " + f.kind + ": " + f.message + "\n";
    return s;
}

std::string readFile(const std::string& path)
{
    // A file that can't be opened gives an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace runnertest
