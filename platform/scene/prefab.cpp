/*
 * Loads a scene template once through the asset cache and stamps copies of it into a scene.
 * Loading rejects a template whose first object is not a root, because instantiate() poses only
 * the first root it gets back.
 */
#include "platform/scene/prefab.h"

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace mf {

std::shared_ptr<Prefab> Prefab::loadAsset(const std::string& name, std::string& err)
{
    return AssetCache<Prefab>::get(name, err, [](const std::string& n, std::string& e) -> std::shared_ptr<Prefab> {
        std::vector<std::string> errors;
        auto t = SceneTemplate::load(n, errors);
        if (!t) {
            // Every problem is logged, but the caller receives only the first.
            for (auto& line : errors) logError(line);
            e = errors.empty() ? n + ": cannot be loaded" : errors.front();
            return nullptr;
        }
        if (t->objects().empty() || t->objects()[0].parent != -1) {
            e = n + ": a prefab holds exactly one root object";
            return nullptr;
        }
        auto p = std::make_shared<Prefab>();
        p->name_ = n;
        p->template_ = std::move(t);
        return p;
    });
}

GameObject* Prefab::instantiate(Scene& scene, Vec3 position, const Quat& rotation, GameObject* parent) const
{
    scene.beginBuild();
    std::vector<GameObject*> roots = template_->instantiate(scene, parent);
    GameObject* root = roots.empty() ? nullptr : roots[0];
    // Set before endBuild() closes the build, so the copy already stands at its final pose by
    // then.
    if (root) root->transform().setPositionAndRotation(position, rotation);
    scene.endBuild(roots);
    return root;
}

} // namespace mf
