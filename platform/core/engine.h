#pragma once
// The frame loop. One thread; each frame, in this order:
//   1. systems' beginFrame: platform events → input state; pointer dispatch to the UI
//   2. fixed steps (0.02 s of game time each, accumulated on scaled time, at most a bounded number per frame):
//      starts, behaviours' fixedUpdate, then the systems' fixedStep (animation that drives physics, the physics
//      step, trigger and collision callbacks)
//   3. starts, behaviours' update
//   4. routines and delayed calls that are due
//   5. systems' frameAnimation (per-frame animation, root motion, inverse kinematics)
//   6. starts, behaviours' lateUpdate
//   7. a requested scene load takes effect
//   8. delayed destroys, the store's commit, systems' endFrame (audio, drawing)

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/scene.h"

namespace mf {

class PersistentStore;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void beginFrame() {}
    virtual void fixedStep() {}
    virtual void frameAnimation() {}
    virtual void endFrame() {}
    /// Before a scene is unloaded (its objects still exist).
    virtual void sceneUnloading(Scene&) {}
    /// After a scene was built and its awake / enable hooks ran.
    virtual void sceneLoaded(Scene&) {}
    /// The app goes to the background (true) or comes back (false).
    virtual void applicationPaused(bool paused) { (void)paused; }
};

/// Where scenes come from (the scene-data module supplies the real one).
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Builds scene `name` into `scene`; the engine runs the lifecycle afterwards. False, with a message, when the
    /// scene cannot be built (nothing is left half built).
    virtual bool build(Scene& scene, const std::string& name, std::vector<GameObject*>& roots, std::string& error) = 0;
    /// Starts preparing `name` in the background.
    virtual void prepare(const std::string& name) { (void)name; }
    /// Whether a prepared load can be built now without waiting.
    virtual bool ready(const std::string& name)
    {
        (void)name;
        return true;
    }
};

struct AsyncSceneLoad {
    std::string name;
    bool done = false;
    bool failed = false;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine, or null.
    static Engine* current() { return current_; }

    template <class T, class... A> T& addSystem(A&&... args)
    {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        systems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return ref;
    }
    /// Adds a system to run just before `before` in every stage.
    template <class T, class... A> T& addSystemBefore(const EngineSystem* before, A&&... args)
    {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *s;
        auto it = systems_.begin();
        while (it != systems_.end() && it->system.get() != before) ++it;
        systems_.insert(it, {std::type_index(typeid(T)), std::move(s)});
        return ref;
    }
    template <class T> T* system() const
    {
        for (auto& e : systems_)
            if (auto* t = dynamic_cast<T*>(e.system.get())) return t;
        return nullptr;
    }

    void setSceneSource(SceneSource* source) { source_ = source; }
    SceneSource* sceneSource() const { return source_; }
    void setStore(PersistentStore* store) { store_ = store; }
    PersistentStore* store() const { return store_; }

    Scene& scene() { return *scene_; }
    /// Replaces the current scene at the end of this frame.
    void loadScene(const std::string& name);
    /// Prepares the scene in the background and switches to it at the end of a later frame.
    std::shared_ptr<AsyncSceneLoad> loadSceneAsync(const std::string& name);
    /// Replaces the current scene now (start-up, tests). False, with the old scene kept, on failure.
    bool loadSceneNow(const std::string& name, std::string* error = nullptr);
    /// The name of the last scene built (empty before the first).
    const std::string& sceneName() const { return scene_->name(); }
    /// Number of scene loads so far.
    uint64_t sceneLoadCount() const { return loads_; }

    /// Runs one frame of `realDeltaSeconds` real time (clamped to Time::maximumDeltaTime()).
    void frame(double realDeltaSeconds);

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// The app goes to the background (true) or returns (false): hooks, and the store is written out.
    void applicationPause(bool paused);
    /// Quit hooks, the store written out, the scene unloaded.
    void shutdown();

private:
    void switchScene(const std::string& name);

    static inline Engine* current_ = nullptr;
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };
    std::vector<SystemEntry> systems_;
    std::unique_ptr<Scene> scene_;
    SceneSource* source_ = nullptr;
    PersistentStore* store_ = nullptr;
    std::string pendingLoad_;
    std::shared_ptr<AsyncSceneLoad> pendingAsync_;
    uint64_t loads_ = 0;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

} // namespace mf
