#pragma once
// Components live on scene objects. Engine components (colliders, animators, sound sources, widgets...) and the
// game's behaviours share this base and its lifecycle:
//
//   awake      once, when the object is first active in the hierarchy (even while the component is disabled)
//   onEnable   each time the component becomes active and enabled
//   onDisable  each time it stops being active or enabled (object deactivated, component disabled, destroyed,
//              scene unloaded)
//   onDestroy  once, when the object (or the component) is freed at the end of the frame

#include <string>

#include "platform/core/object.h"

namespace mf {

class GameObject;
class Transform;
class Scene;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    /// The component's own switch.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy: the hooks run.
    bool isActiveAndEnabled() const { return live_; }
    /// The registered type name ("HeroCtrl", "BoxCollider"...); empty for unregistered types.
    const std::string& typeName() const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool destroyed_ = false;
};

} // namespace mf
