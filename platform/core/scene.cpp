/*
 * Owns the game objects and drives their components through awake, onEnable, start, the per-frame
 * updates, onDisable and onDestroy. Activity changes work in two stages: the affected objects are
 * collected and flagged first, then hooks run over that list. Behaviours that become live join
 * running_, which the update loops walk, and queue for runPendingStarts. Destruction is split as
 * well: destroy switches things off and queues them, and processDestroys frees them later. Hooks
 * may change the scene at nearly any step, so loops use indexes and flags are set before the hook
 * they guard.
 */
#include "platform/core/scene.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mf {

Scene::Scene(std::string name) : name_(std::move(name)) {}

// Unloading here lets the last hooks run while the scene's members still exist.
Scene::~Scene() { unload(); }

GameObject* Scene::createObject(std::string name, GameObject* parent)
{
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    // The scene holds the only owning pointer; the parent, children_ and roots_ links are plain
    // pointers that must be undone before the object is released.
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    } else {
        roots_.push_back(raw);
    }
    // Outside a build a new object is live at once, as its parent allows; components added later wake then.
    if (!building()) raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    return raw;
}

void Scene::beginBuild() { ++buildDepth_; }

void Scene::endBuild(const std::vector<GameObject*>& roots)
{
    if (buildDepth_ > 0) --buildDepth_;
    // Builds nest, and only the outermost end wakes anything. With two builds open, the first
    // endBuild takes the depth from 2 to 1 and returns, so the roots given to the last call must
    // also reach what the inner build created.
    if (buildDepth_ > 0) return;
    std::vector<GameObject*> list;
    for (GameObject* r : roots) {
        if (!r || r->pendingDestroy_) continue;
        bool parentActive = r->parent_ ? r->parent_->activeInHierarchy_ : true;
        collectNewlyActive(r, parentActive, list);
    }
    // Every awake in the list runs before the first onEnable, so an onEnable hook can rely on its
    // peers in the same list having been set up.
    awakeAll(list);
    enableAll(list);
}

void Scene::collectNewlyActive(GameObject* o, bool parentActive, std::vector<GameObject*>& out)
{
    // An object that is switched off itself hides its whole subtree, so the walk stops there.
    if (!parentActive || !o->activeSelf_ || o->pendingDestroy_) return;
    if (!o->activeInHierarchy_) {
        o->activeInHierarchy_ = true;
        out.push_back(o);
    }
    // Children are visited even when this object was already active, because one of them may have
    // just been switched on or added. Parents come before children in the output.
    for (size_t i = 0; i < o->children_.size(); ++i) collectNewlyActive(o->children_[i], true, out);
}

void Scene::collectNewlyInactive(GameObject* o, std::vector<GameObject*>& out)
{
    // Nothing below an inactive object can be active, so the subtree needs no visit. The flags of
    // the whole subtree are cleared before deactivate runs its first hook.
    if (!o->activeInHierarchy_) return;
    o->activeInHierarchy_ = false;
    out.push_back(o);
    for (size_t i = 0; i < o->children_.size(); ++i) collectNewlyInactive(o->children_[i], out);
}

void Scene::awakeAll(const std::vector<GameObject*>& list)
{
    for (GameObject* o : list) {
        // Indexes, not iterators: a hook may add components or deactivate objects further down the list.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            // Tested again for each component, since the previous awake may have deactivated this
            // object.
            if (!o->activeInHierarchy_) break;
            Component* c = o->components_[i].get();
            if (c->awoken_ || c->destroyed_) continue;
            // Set before the call, so an awake that leads to another activation of the object is
            // not run twice.
            c->awoken_ = true;
            c->awake();
        }
    }
}

void Scene::enableAll(const std::vector<GameObject*>& list)
{
    for (GameObject* o : list) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            if (!o->activeInHierarchy_) break;
            Component* c = o->components_[i].get();
            if (!c->enabled_ || c->live_ || c->destroyed_) continue;
            // Reached by components that a hook added after awakeAll had passed their object.
            if (!c->awoken_) {
                c->awoken_ = true;
                c->awake();
                // That awake may have deactivated the object or disabled the component, and then
                // it must not go live.
                if (!o->activeInHierarchy_ || !c->enabled_) continue;
            }
            // Marked live before onEnable runs: if the hook deactivates its own object, deactivate
            // sees the flag and gives the matching onDisable.
            c->live_ = true;
            componentBecameLive(c);
            c->onEnable();
        }
    }
}

void Scene::activate(GameObject* root)
{
    std::vector<GameObject*> list;
    bool parentActive = root->parent_ ? root->parent_->activeInHierarchy_ : true;
    // The root's activeSelf_ must already be set. If it is off, or the parent is inactive, the
    // list stays empty and no hook runs.
    collectNewlyActive(root, parentActive, list);
    awakeAll(list);
    enableAll(list);
}

void Scene::deactivate(GameObject* root)
{
    std::vector<GameObject*> list;
    collectNewlyInactive(root, list);
    for (GameObject* o : list) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            // Routines end even on a behaviour that is not live, because they depend on the object
            // being active and not on the component being enabled.
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->stopAllRoutines();
            if (!c->live_) continue;
            c->live_ = false;
            componentStoppedLive(c);
            c->onDisable();
        }
    }
}

void Scene::componentBecameLive(Component* c)
{
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    b->runIndex_ = running_.size();
    // Appended at the end, so behaviours update in the order they went live, and the position is
    // kept for removal without a search.
    running_.push_back(b);
    // Held by Ref because the behaviour may be destroyed before its start is due.
    if (!b->started_) pendingStart_.push_back(Ref<Behaviour>(b));
}

void Scene::componentStoppedLive(Component* c)
{
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b || b->runIndex_ == size_t(-1)) return;
    // The slot is emptied, not erased, so an update loop that is walking running_ at this moment
    // neither skips nor repeats a neighbour.
    running_[b->runIndex_] = nullptr;
    b->runIndex_ = size_t(-1);
    runningHasHoles_ = true;
}

void Scene::compactRunning()
{
    if (!runningHasHoles_) return;
    size_t w = 0;
    // Keeps the order: [A, null, B] becomes [A, B] and B's index goes from 2 to 1. This moves
    // entries, so it must not run while a loop is walking running_.
    for (size_t r = 0; r < running_.size(); ++r) {
        if (!running_[r]) continue;
        running_[w] = running_[r];
        running_[w]->runIndex_ = w;
        ++w;
    }
    running_.resize(w);
    runningHasHoles_ = false;
}

void Scene::runPendingStarts()
{
    // A start may make further behaviours live; they are queued anew and started in the next round
    // of the same call.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Behaviour* b = ref.get();
            // A behaviour disabled before its start is dropped here and queued again when it next
            // goes live. If it was off and on again before this call it is queued twice, and
            // started_ stops the second start.
            if (!b || !b->live_ || b->started_) continue;
            b->started_ = true;
            b->start();
        }
    }
}

void Scene::fixedUpdate()
{
    // The count is taken once, so behaviours that go live during the loop wait for the next call.
    // Slots emptied meanwhile read as null and are skipped.
    size_t n = running_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = running_[i]; b && b->started_) b->fixedUpdate();
}

void Scene::update()
{
    size_t n = running_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = running_[i]; b && b->started_) b->update();
}

void Scene::lateUpdate()
{
    size_t n = running_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = running_[i]; b && b->started_) b->lateUpdate();
}

void Scene::broadcastQuit()
{
    size_t n = running_.size();
    // Unlike the updates this does not test started_, so a live behaviour still waiting for its
    // start is told as well.
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = running_[i]) BehaviourHooks::applicationQuit(*b);
}

void Scene::broadcastPause(bool paused)
{
    size_t n = running_.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = running_[i]) BehaviourHooks::applicationPause(*b, paused);
}

void Scene::markDestroyed(GameObject* o)
{
    o->pendingDestroy_ = true;
    for (GameObject* c : o->children_) markDestroyed(c);
}

void Scene::destroy(GameObject* obj, float delay)
{
    if (!obj || obj->pendingDestroy_ || &obj->scene() != this) return;
    if (delay > 0) {
        // The object stays fully active until the time is reached; the Ref goes empty if it is
        // freed earlier by other means.
        delayedDestroys_.push_back({Ref<GameObject>(obj), Time::time() + delay});
        return;
    }
    if (obj->activeInHierarchy_) deactivate(obj);
    markDestroyed(obj);
    // The memory stays valid until processDestroys, so an object can be destroyed from one of its
    // own methods.
    pendingFree_.push_back(obj);
}

void Scene::destroy(Component* c)
{
    if (!c || c->destroyed_) return;
    if (c->live_) {
        c->live_ = false;
        componentStoppedLive(c);
        c->onDisable();
    }
    if (auto* b = dynamic_cast<Behaviour*>(c)) b->stopAllRoutines();
    c->destroyed_ = true;
    // The component stays in its owner's list until processDestroys, which keeps the indexes of
    // loops over that list valid.
    pendingComponentFree_.push_back(c);
}

void Scene::freeObject(GameObject* o)
{
    // onDestroy for the subtree first (every object still readable), then unlink.
    std::vector<GameObject*> subtree{o};
    // The list grows while it is read, giving parents before children: o with children a and b,
    // and c under a, yields o, a, b, c.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (GameObject* c : subtree[i]->children_) subtree.push_back(c);
    for (GameObject* s : subtree)
        for (size_t i = 0; i < s->components_.size(); ++i) {
            Component* c = s->components_[i].get();
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->stopAllRoutines();
            if (c->awoken_) c->onDestroy();
        }
    // Only the top object is unlinked from its surroundings; links inside the subtree can stay
    // because all of it is released together.
    if (o->parent_) {
        auto& siblings = o->parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
        o->parent_ = nullptr;
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
    }
    for (GameObject* s : subtree) s->freed_ = true;
}

void Scene::processDestroys(double gameTime)
{
    if (!delayedDestroys_.empty()) {
        std::vector<DelayedDestroy> due;
        std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
            if (!d.obj) return true;
            if (d.at > gameTime) return false;
            due.push_back(d);
            return true;
        });
        // Collected first and destroyed afterwards, since a hook may add delayed destroys while
        // erase_if is still working on that vector.
        for (auto& d : due)
            if (GameObject* o = d.obj.get()) destroy(o);
    }
    for (size_t i = 0; i < pendingComponentFree_.size(); ++i) {
        Component* c = pendingComponentFree_[i];
        if (c->awoken_) c->onDestroy();
        // Components are freed before objects because the owner must still exist when its list is
        // edited.
        auto& comps = c->owner_->components_;
        std::erase_if(comps, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    pendingComponentFree_.clear();
    bool any = false;
    // onDestroy hooks may destroy more objects; those are freed in the same pass.
    for (size_t i = 0; i < pendingFree_.size(); ++i) {
        GameObject* o = pendingFree_[i];
        // An object can be queued twice, for example when its own onDisable destroys it again.
        // Freed objects leave objects_ only after this loop, so the flag is still readable.
        if (o->freed_) continue;
        freeObject(o);
        any = true;
    }
    pendingFree_.clear();
    if (any) std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return p->freed_; });
    compactRunning();
}

void Scene::unload()
{
    if (unloading_) return;
    unloading_ = true;
    // Copied because the hooks run by deactivate may add or remove roots.
    auto roots = roots_;
    for (GameObject* r : roots)
        if (r->activeInHierarchy_) deactivate(r);
    // The size is read on each turn, so objects created by an onDestroy hook are visited too.
    for (size_t i = 0; i < objects_.size(); ++i) {
        GameObject* o = objects_[i].get();
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (auto* b = dynamic_cast<Behaviour*>(c)) b->stopAllRoutines();
            if (c->awoken_ && !c->destroyed_) {
                c->destroyed_ = true;
                c->onDestroy();
            }
        }
    }
    // These lists refer to objects about to be released, so they are emptied before the memory
    // goes.
    pendingStart_.clear();
    pendingFree_.clear();
    pendingComponentFree_.clear();
    delayedDestroys_.clear();
    running_.clear();
    roots_.clear();
    // Objects may still reference each other; free components first so no destructor sees a half-freed peer.
    for (auto& o : objects_) o->components_.clear();
    objects_.clear();
    unloading_ = false;
}

GameObject* Scene::findWithTag(std::string_view tag) const
{
    // Searches in creation order, and the first match wins when several active objects share the
    // tag.
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->tag_ == tag) return o.get();
    return nullptr;
}

void Scene::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const
{
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->tag_ == tag) out.push_back(o.get());
}

GameObject* Scene::find(std::string_view nameOrPath) const
{
    if (nameOrPath.find('/') != std::string_view::npos) {
        // The path search also returns inactive objects, so the activity test is made here. If its
        // first match is inactive the result is null.
        GameObject* o = findPath(nameOrPath);
        return o && o->activeInHierarchy_ ? o : nullptr;
    }
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->pendingDestroy_ && o->name_ == nameOrPath) return o.get();
    return nullptr;
}

GameObject* Scene::findPath(std::string_view path) const
{
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->pendingDestroy_ || r->name_ != first) continue;
        if (slash == std::string_view::npos) return r;
        // For "/World/Car/Wheel" the root must be named World and is asked for "Car/Wheel". If it
        // has no such descendant the loop goes on, as another root may have the same name.
        if (GameObject* found = r->findPath(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

} // namespace mf
