#pragma once
// Behaviours, fixture scenes and helpers for the headless runner's tests.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/headless/runner.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/reflect.h"
#include "platform/scene/scene_library.h"
#include "support/harness.h"

namespace runnertest {

enum class ProbeMode : int32_t { Idle = 0, Run = 1, Fly = 3 };

struct ProbeLoadout {
    using IsRecord = void;
    mf::Ref<mf::GameObject> sword;
    float weight = 1;
};

/// A behaviour with one field of every kind, the input it saw and bindable operations for call steps.
class RunnerProbe : public mf::Behaviour {
public:
    int count = 0;
    float speed = 1.5f;
    bool armed = true;
    std::string label;
    ProbeMode mode = ProbeMode::Idle;
    mf::Vec3 offset{};
    mf::Ref<mf::GameObject> target;
    mf::Ref<RunnerProbe> peer;
    std::vector<mf::Ref<mf::GameObject>> spots;
    std::vector<int> numbers;
    ProbeLoadout loadout;
    bool wander = false; ///< drifts by random steps every fixed step
    float walk = 0;      ///< moves along +Z by the "Vertical" axis times this, per second

    // What it saw.
    int coinsAtAwake = -1;
    int fixedDownW = 0;  ///< fixed steps that saw W go down
    int framesDownW = 0; ///< frames that saw W go down
    int framesHeldW = 0; ///< frames with W held
    int fixedUpW = 0;
    float axis = 0; ///< "Horizontal" in the last frame
    int hits = 0;

    static inline std::vector<std::string> analytics;
    static inline mf::Event<int> Scored;
    static inline mf::Event<> Reset;
    static inline mf::Event<const std::string&, bool> Named;

    void Hit() { ++hits; }
    void AddHits(int n) { hits += n; }
    void SetLabel(const std::string& s) { label = s; }
    void Aim(mf::GameObject* o) { target = o; }
    void MoveTo(mf::Vec3 p) { transform().setPosition(p); }
    void Spawn(const std::string& name, bool underMe);
    void DestroySelf() { gameObject().scene().destroy(&gameObject()); }
    void DropProbe() { gameObject().scene().destroy(this); }
    void Say(const std::string& s);
    void Warn(const std::string& s);
    void Track(const std::string& name) { analytics.push_back(name); }
    void TrackService(const std::string& name);
    void Quit();

protected:
    void awake() override;
    void fixedUpdate() override;
    void update() override;
};

/// A sound source stand-in: "isPlaying" is a read-only property, as the sound layer's is.
class RunnerSpeaker : public mf::Behaviour {
public:
    bool playing = false;
    void Play() { playing = true; }
    void Stop() { playing = false; }
};

/// Loads "RunnerYard" in the background 0.1 s after it starts, as the splash does with the game scene.
class RunnerSplash : public mf::Behaviour {
public:
    std::string next = "RunnerYard";
    float delay = 0.1f;

protected:
    void start() override;
};

/// A data folder of its own, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir();
    ~TempDir();
    std::string str() const { return path.string(); }
};

/// One headless run against the fixture scenes, with its own data folder and script file.
struct RunFixture {
    TempDir dir;
    mftest::AssetRootScope assets{std::string(MF_SOURCE_DIR) + "/tests/platform/runner/fixtures"};
    mf::SceneLibrary library;
    mf::RunnerExtensions ext;
    mf::HeadlessOptions options;
    int exitCode = -1;

    RunFixture();
    /// Writes the script (as JSON text) and runs it; returns the report.
    mf::RunReport run(const std::string& scriptText);
    mf::RunReport run(const char* scriptText) { return run(std::string(scriptText)); }
    std::string scriptPath() const { return (dir.path / "script.json").string(); }
    std::string storeFile() const { return (dir.path / "data" / "prefs.json").string(); }
};

/// Step indexes of the failures, in order.
std::vector<int> failedSteps(const mf::RunReport& r);
/// Every failure message, one a line (for test output).
std::string failures(const mf::RunReport& r);
std::string readFile(const std::string& path);

} // namespace runnertest
