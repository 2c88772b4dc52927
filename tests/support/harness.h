#pragma once
// A small world for behaviour tests: an engine with a fixed frame time, its scene, and helpers to run it.

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/scene/scene_template.h"

namespace mftest {

class World {
public:
    explicit World(double frameTime = 1.0 / 60.0, uint64_t seed = 1) : frameTime_(frameTime)
    {
        mf::Time::reset();
        mf::Random::seed(seed);
        engine_ = std::make_unique<mf::Engine>();
    }
    ~World()
    {
        engine_.reset();
        mf::Scheduler::instance().clear();
        mf::Time::reset();
    }

    mf::Engine& engine() { return *engine_; }
    mf::Scene& scene() { return engine_->scene(); }
    double frameTime() const { return frameTime_; }

    /// Runs `n` frames.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) engine_->frame(frameTime_);
    }
    /// Runs as many frames as `seconds` of real time holds (game time at a time scale of 1).
    void runFor(double seconds)
    {
        long n = long(std::ceil(seconds / frameTime_ - 1e-6));
        for (long i = 0; i < n; ++i) engine_->frame(frameTime_);
    }
    /// Runs frames until game time reaches `t`.
    void runUntil(double t)
    {
        while (mf::Time::time() < t - 1e-9) engine_->frame(frameTime_);
    }

    /// Builds objects with the load rule (all awake, then all enable) from `build`, which creates them.
    template <class F> void build(F&& buildFn)
    {
        mf::Scene& s = scene();
        s.beginBuild();
        std::vector<mf::GameObject*> roots = buildFn(s);
        s.endBuild(roots);
    }

    /// Adds the objects of a JSON fixture scene (an asset name under the asset folder, "scenes/Yard.json") to the
    /// world's scene with the load rule. False, with every problem in `errors`, when the file is broken.
    bool loadFixture(const std::string& file, std::vector<std::string>* errors = nullptr)
    {
        std::vector<std::string> problems;
        std::shared_ptr<mf::SceneTemplate> t = mf::SceneTemplate::load(file, problems);
        if (errors) *errors = problems;
        if (!t) return false;
        build([&](mf::Scene& s) { return t->instantiate(s); });
        fixtures_.push_back(std::move(t));
        return true;
    }

private:
    double frameTime_;
    std::unique_ptr<mf::Engine> engine_;
    std::vector<std::shared_ptr<mf::SceneTemplate>> fixtures_;
};

/// Points the asset folder somewhere else (a test's fixture folder) while it lives.
class AssetRootScope {
public:
    explicit AssetRootScope(std::string dir) : saved_(mf::assetRoot()) { mf::setAssetRoot(std::move(dir)); }
    ~AssetRootScope() { mf::setAssetRoot(saved_); }
    AssetRootScope(const AssetRootScope&) = delete;
    AssetRootScope& operator=(const AssetRootScope&) = delete;

private:
    std::string saved_;
};

/// Scenes built in code, by name, for tests that load scenes: `engine.setSceneSource(&scenes)`.
class CodeScenes : public mf::SceneSource {
public:
    using Builder = std::function<std::vector<mf::GameObject*>(mf::Scene&)>;
    void add(const std::string& name, Builder build) { builders_[name] = std::move(build); }
    bool build(mf::Scene& scene, const std::string& name, std::vector<mf::GameObject*>& roots,
               std::string& error) override
    {
        auto it = builders_.find(name);
        if (it == builders_.end()) {
            error = "no scene \"" + name + "\"";
            return false;
        }
        roots = it->second(scene);
        return true;
    }

private:
    std::map<std::string, Builder> builders_;
};

/// Records which class-wide events were raised, in raise order, with their arguments where they print (numbers,
/// strings, enumerations as integers; objects read "?"):
///
///     EventRecorder rec;
///     rec.watch("SetLevelType", LevelHandler::SetLevelType);
///     w.runFor(3);
///     EXPECT_EQ(rec.order(), (std::vector<std::string>{"SetLevelType", "ShowObjective"}));
///     EXPECT_EQ(rec.calls()[0], "SetLevelType(2)");
///
/// The subscriptions end with the recorder (an event raised later skips them), so it may be dropped at any time.
class EventRecorder {
public:
    EventRecorder() = default;
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    template <class... A> void watch(const std::string& name, mf::Event<A...>& event)
    {
        event.addListener(&token_, [this, name](A... args) {
            std::string call = name + "(";
            bool first = true;
            ((call += (first ? "" : ", ") + describe(args), first = false), ...);
            names_.push_back(name);
            calls_.push_back(call + ")");
        });
    }

    /// Event names in raise order.
    const std::vector<std::string>& order() const { return names_; }
    /// "Name(arg, arg)" in raise order; arguments that do not print read "?".
    const std::vector<std::string>& calls() const { return calls_; }
    size_t count(const std::string& name) const
    {
        size_t n = 0;
        for (auto& e : names_) n += e == name;
        return n;
    }
    bool raised(const std::string& name) const { return count(name) > 0; }
    void clear()
    {
        names_.clear();
        calls_.clear();
    }

private:
    struct Token : mf::Object {};
    template <class T> static std::string describe(const T& v)
    {
        if constexpr (std::is_same_v<std::decay_t<T>, bool>) {
            return v ? "true" : "false";
        } else if constexpr (std::is_enum_v<T>) {
            return std::to_string(static_cast<long long>(v));
        } else if constexpr (std::is_pointer_v<T>) {
            return v ? "?" : "null"; // addresses differ from run to run
        } else if constexpr (requires(std::ostream & os) { os << v; }) {
            std::ostringstream os;
            os << v;
            return os.str();
        } else {
            return "?";
        }
    }

    Token token_;
    std::vector<std::string> names_;
    std::vector<std::string> calls_;
};

} // namespace mftest
