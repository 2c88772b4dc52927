#pragma once
// A prefab: a template file under assets/prefabs/ from which copies are made at run time (shells, missiles,
// explosions, enemies). Loaded once per run like any asset; every copy instantiates from the same template.

#include <memory>
#include <string>

#include "platform/scene/scene_template.h"

namespace mf {

class Prefab {
public:
    static std::shared_ptr<Prefab> loadAsset(const std::string& name, std::string& err);
    const std::string& assetName() const { return name_; }
    const SceneTemplate& sceneTemplate() const { return *template_; }

    /// A copy at the world pose given, under `parent` or as a scene root; it wakes (awake, enable) at once.
    GameObject* instantiate(Scene& scene, Vec3 position, const Quat& rotation, GameObject* parent = nullptr) const;

private:
    std::string name_;
    std::shared_ptr<SceneTemplate> template_;
};

} // namespace mf
