#pragma once
// A scene owns its objects and runs their lifecycle.
//
// Rules (docs/architecture.md has the long form):
// - Objects built together (a scene load, a prefab or copy) get every awake first, in file order, then every
//   enable, so singletons claim `instance` in awake before any other behaviour runs. Start runs before the
//   behaviour's first fixed or frame hook.
// - Activating or deactivating mid-frame runs the enable / disable hooks at once; deactivation also ends every
//   routine of the behaviours below.
// - Destroy deactivates at once and frees at the end of the frame (onDestroy then), so code that destroys its own
//   object can finish its step. Unloading disables everything before anything is freed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace mf {

class Scene {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }

    /// A new, empty object (active); under `parent` or as a root.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    /// Destroys the object with its children: disabled now, freed at the end of the frame (or after `delay`
    /// seconds of game time).
    void destroy(GameObject* obj, float delay = 0);
    /// Removes one component: disabled now, freed at the end of the frame.
    void destroy(Component* c);

    /// While building, new objects and components get no hooks; `endBuild` then runs awake for every active
    /// object of the given roots in order, then enable. Builds nest.
    void beginBuild();
    void endBuild(const std::vector<GameObject*>& roots);
    bool building() const { return buildDepth_ > 0; }

    const std::vector<GameObject*>& roots() const { return roots_; }
    /// Every object in creation order (file order for loaded ones, then run-time creations).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    size_t objectCount() const { return objects_.size(); }

    /// First active object with the tag, or null.
    GameObject* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    /// First active object with the name; a name containing '/' is a path (see findPath).
    GameObject* find(std::string_view nameOrPath) const;
    /// Object at "/Root/Child/..." whether active or not.
    GameObject* findPath(std::string_view path) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const
    {
        for (auto& o : objects_) {
            if (o->pendingDestroy_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            if (T* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T> void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const
    {
        for (auto& o : objects_) {
            if (o->pendingDestroy_ || (!includeInactive && !o->activeInHierarchy_)) continue;
            o->getComponents(out);
        }
    }

    // Frame stages, called by the engine.
    void runPendingStarts();
    void fixedUpdate();
    void update();
    void lateUpdate();
    void processDestroys(double gameTime);
    void broadcastQuit();
    void broadcastPause(bool paused);
    /// Behaviours whose hooks run, in enable order (may contain nulls until the end of the frame).
    const std::vector<Behaviour*>& runningBehaviours() const { return running_; }

    /// Disables everything, then frees everything (also done by the destructor).
    void unload();

private:
    friend class GameObject;
    friend class Component;

    void activate(GameObject* root);
    void deactivate(GameObject* root);
    void collectNewlyActive(GameObject* o, bool parentActive, std::vector<GameObject*>& out);
    void collectNewlyInactive(GameObject* o, std::vector<GameObject*>& out);
    void awakeAll(const std::vector<GameObject*>& list);
    void enableAll(const std::vector<GameObject*>& list);
    void componentBecameLive(Component* c);
    void componentStoppedLive(Component* c);
    void markDestroyed(GameObject* o);
    void freeObject(GameObject* o);
    void compactRunning();

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Behaviour*> running_;
    std::vector<Ref<Behaviour>> pendingStart_;
    std::vector<GameObject*> pendingFree_;
    std::vector<Component*> pendingComponentFree_;
    struct DelayedDestroy {
        Ref<GameObject> obj;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    int buildDepth_ = 0;
    bool runningHasHoles_ = false;
    bool unloading_ = false;
};

} // namespace mf
