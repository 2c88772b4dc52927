/*
 * Keeps the object tree and turns changes to it into activation. An object is listed either under
 * its parent or among the scene's roots, and the order of that list is the sibling order.
 * activeSelf_ is the object's own switch, while activeInHierarchy_ also depends on its ancestors;
 * when the two call for a change, the scene is asked to activate or deactivate the object. During
 * a scene build only the stored state changes and no hooks run.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/scene.h"

namespace mf {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active)
{
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (pendingDestroy_ || scene_->building()) return;
    // Under an inactive parent, switching an object on changes only its own flag.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    if (active && parentActive)
        scene_->activate(this);
    else if (!active && activeInHierarchy_)
        scene_->deactivate(this);
}

GameObject* GameObject::root()
{
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

GameObject* GameObject::findChild(std::string_view name) const
{
    for (GameObject* c : children_)
        if (!c->pendingDestroy_ && c->name_ == name) return c;
    return nullptr;
}

// Searches depth first, so a match below the first child wins over a second child that bears the
// name itself. A child pending destroy hides its whole subtree.
GameObject* GameObject::findDescendant(std::string_view name) const
{
    for (GameObject* c : children_) {
        if (c->pendingDestroy_) continue;
        if (c->name_ == name) return c;
        if (GameObject* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

// Empty parts are skipped, so "/a//b" means "a/b", still relative to this object. An empty path
// gives the object itself, and ".." above a root gives null.
GameObject* GameObject::findPath(std::string_view path) const
{
    const GameObject* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            if (part == "..")
                cur = cur->parent_;
            else if (part != ".")
                cur = cur->findChild(part);
            if (!cur) return nullptr;
        }
        // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would remove nothing.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const
{
    std::vector<const GameObject*> chain;
    for (const GameObject* o = this; o; o = o->parent_) chain.push_back(o);
    std::string p;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p += '/';
        p += (*it)->name_;
    }
    return p;
}

int GameObject::siblingIndex() const
{
    const auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void GameObject::setSiblingIndex(int index)
{
    auto& list = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so index 10 among four siblings becomes 3, the last place.
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
}

bool GameObject::isDescendantOf(const GameObject* other) const
{
    for (const GameObject* o = parent_; o; o = o->parent_)
        if (o == other) return true;
    return false;
}

void GameObject::setParent(GameObject* newParent, bool worldPositionStays)
{
    // Moving an object under itself or a descendant would close a loop in the tree, and the walks
    // up parent_ would not end.
    if (newParent == parent_ || newParent == this || (newParent && newParent->isDescendantOf(this))) return;
    // World values depend on the parent, so they are read before the relinking.
    Vec3 pos = transform_.position();
    Quat rot = transform_.rotation();
    Vec3 scl = transform_.lossyScale();

    auto& oldList = parent_ ? parent_->children_ : scene_->roots_;
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = newParent;
    (newParent ? newParent->children_ : scene_->roots_).push_back(this);
    transform_.dirty_ = false; // force the subtree to be marked below
    transform_.markDirty();
    if (worldPositionStays) {
        // Local scale is world scale divided by the parent's: 2 under a parent of 4 gives 0.5. A
        // parent scale near zero leaves the value undivided.
        Vec3 ps = newParent ? newParent->transform_.lossyScale() : Vec3::one();
        auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
        transform_.localScale_ = {safeDiv(scl.x, ps.x), safeDiv(scl.y, ps.y), safeDiv(scl.z, ps.z)};
        transform_.setPositionAndRotation(pos, rot);
    }

    if (pendingDestroy_ || scene_->building()) return;
    bool shouldBeActive = activeSelf_ && (newParent ? newParent->activeInHierarchy_ : true);
    if (shouldBeActive && !activeInHierarchy_)
        scene_->activate(this);
    else if (!shouldBeActive && activeInHierarchy_)
        scene_->deactivate(this);
}

Component* GameObject::addComponent(std::unique_ptr<Component> c)
{
    Component* raw = c.get();
    // Set before any hook runs, since gameObject() and transform() go through the owner.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    if (activeInHierarchy_ && !scene_->building()) {
        raw->awoken_ = true;
        raw->awake();
        // awake may have disabled, destroyed or deactivated things. It may also have switched the
        // component off and on again, which already ran onEnable; the live_ test prevents a second
        // run.
        if (activeInHierarchy_ && raw->enabled_ && !raw->destroyed_ && !raw->live_) {
            raw->live_ = true;
            scene_->componentBecameLive(raw);
            raw->onEnable();
        }
    }
    return raw;
}

} // namespace mf
