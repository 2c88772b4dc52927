#pragma once
// A scene object: name, tag, physics layer, active flag, place in the hierarchy, transform and components.
// Objects are created and owned by their Scene; everything else holds them through Ref<GameObject>.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace mf {

class Scene;

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer, 0 to 31.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object with its children (runs enable / disable hooks at once).
    void setActive(bool active);
    /// Destroyed and waiting to be freed at the end of the frame.
    bool isPendingDestroy() const { return pendingDestroy_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    GameObject* parent() const { return parent_; }
    GameObject* root();
    const std::vector<GameObject*>& children() const { return children_; }
    size_t childCount() const { return children_.size(); }
    GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    /// Direct child by name (first match), or null.
    GameObject* findChild(std::string_view name) const;
    /// Any descendant by name, depth-first in child order, or null.
    GameObject* findDescendant(std::string_view name) const;
    /// Descendant by a relative path "A/B/C", or null.
    GameObject* findPath(std::string_view path) const;
    /// Path from the scene root, "/Root/A/B".
    std::string path() const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    /// Moves the object under `parent` (null: a scene root), keeping its world pose when asked.
    void setParent(GameObject* parent, bool worldPositionStays = true);
    bool isDescendantOf(const GameObject* other) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T> T* getComponent() const
    {
        for (auto& c : components_)
            if (c->destroyed_ == false)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T> void getComponents(std::vector<T*>& out) const
    {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    /// This object, then its descendants depth-first; inactive ones only when asked.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (GameObject* c : children_)
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_) return;
        getComponents(out);
        for (GameObject* c : children_) c->getComponentsInChildren(out, includeInactive);
    }
    /// This object, then its ancestors.
    template <class T> T* getComponentInParent() const
    {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T, class... A> T* addComponent(A&&... args)
    {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        addComponent(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> c);

private:
    friend class Scene;
    friend class Component;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    bool freed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
};

} // namespace mf
