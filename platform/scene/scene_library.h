#pragma once
// The game's scenes by name: assets/scenes/<Name>.json. Each scene is parsed and compiled once per run; a
// background load parses the files on a worker thread and compiles on the main thread when the switch happens.

#include <future>
#include <map>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/scene/scene_template.h"

namespace mf {

class SceneLibrary : public SceneSource {
public:
    static std::string fileOf(const std::string& sceneName) { return "scenes/" + sceneName + ".json"; }

    bool build(Scene& scene, const std::string& name, std::vector<GameObject*>& roots, std::string& error) override;
    void prepare(const std::string& name) override;
    bool ready(const std::string& name) override;

    /// The compiled template of a scene (compiling it now if needed); null with `errors` filled when broken.
    std::shared_ptr<SceneTemplate> get(const std::string& name, std::vector<std::string>& errors);

private:
    std::map<std::string, std::shared_ptr<SceneTemplate>> compiled_;
    std::map<std::string, std::future<ParsedFiles>> parsing_;
};

} // namespace mf
