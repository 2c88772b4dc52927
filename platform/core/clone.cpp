/*
 * Copies an object subtree in two passes. The first creates the objects and components and records
 * which copy belongs to which original; the second copies the registered fields and redirects
 * references through that record, which must be complete by then because a field may point to an
 * object later in the tree. Both passes run between beginBuild and endBuild, so no copy's awake
 * sees half-filled fields.
 */
#include "platform/core/clone.h"

#include <unordered_map>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace mf {

namespace {
struct Copier {
    Scene& scene;
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> components;

    GameObject* copyTree(const GameObject& src, GameObject* parent)
    {
        GameObject* dst = scene.createObject(src.name(), parent);
        map[&src] = dst;
        dst->setTag(src.tag());
        dst->setLayer(src.layer());
        dst->setActive(src.activeSelf());
        dst->transform().setLocalPosition(src.transform().localPosition());
        dst->transform().setLocalRotation(src.transform().localRotation());
        dst->transform().setLocalScale(src.transform().localScale());
        for (auto& c : src.components()) {
            const TypeInfo* t = TypeRegistry::find(*c);
            // Without a registered factory the component is left out with a warning; the rest of
            // the object is still copied.
            if (!t || !t->factory) {
                logWarning("copy of ", src.path(), ": component type ", typeid(*c).name(), " cannot be copied");
                continue;
            }
            Component* copy = dst->addComponent(t->factory());
            copy->setEnabled(c->enabled());
            map[c.get()] = copy;
            components.emplace_back(c.get(), copy);
        }
        for (GameObject* child : src.children())
            if (!child->isPendingDestroy()) copyTree(*child, dst);
        return dst;
    }
};
} // namespace

GameObject* instantiate(const GameObject& original, Vec3 position, const Quat& rotation, GameObject* parent)
{
    Scene& scene = original.scene();
    scene.beginBuild();
    Copier copier{scene, {}, {}};
    GameObject* root = copier.copyTree(original, parent);
    // Null and objects outside the subtree aren't in the map, so they come back unchanged.
    CopyContext ctx{[&](Object* o) -> Object* {
        auto it = copier.map.find(o);
        return it == copier.map.end() ? o : it->second;
    }};
    for (auto& [src, dst] : copier.components) {
        // Not null here, because copyTree records only pairs whose type was found.
        const TypeInfo* t = TypeRegistry::find(*src);
        t->forEachField([&](const FieldInfo& f) { f.access->copy(src, dst, ctx); });
    }
    // Replaces the local position and rotation taken from the original; the copied local scale
    // stays.
    root->transform().setPositionAndRotation(position, rotation);
    scene.endBuild({root});
    return root;
}

GameObject* instantiate(const GameObject& original)
{
    Vec3 p = original.transform().localPosition();
    Quat r = original.transform().localRotation();
    return instantiate(original, p, r, nullptr);
}

} // namespace mf
