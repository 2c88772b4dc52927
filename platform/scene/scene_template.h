#pragma once
// A scene or prefab file compiled once into a template: every object with its pose and flags, every component with
// its field values already converted, every reference already resolved to a template index. Instantiating only
// creates objects and components and applies the converted values, so a reload costs a few milliseconds.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace mf {

/// The parsed JSON of one file and of every prefab file it uses, keyed by asset name.
struct ParsedFiles {
    std::string rootFile;
    std::vector<std::pair<std::string, Json>> files;
    std::vector<std::string> errors;
    const Json* find(const std::string& name) const;
};

/// Reads and parses `file` and, recursively, every prefab it uses. Pure file work: safe on a worker thread.
ParsedFiles parseSceneFiles(const std::string& file);

class SceneTemplate {
public:
    struct ComponentEntry {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<FieldApplier> fields;
    };
    struct ObjectEntry {
        std::string name, tag;
        int layer = 0;
        bool active = true;
        Vec3 position{};
        Quat rotation{};
        Vec3 scale{1, 1, 1};
        int parent = -1; ///< template index; parents come before their children
        std::vector<ComponentEntry> components;
    };

    /// Compiles parsed files; on failure returns null and appends every problem to `errors`, each naming the file,
    /// the object path and the field.
    static std::shared_ptr<SceneTemplate> compile(const ParsedFiles& parsed, std::vector<std::string>& errors);
    /// Reads, parses and compiles a file in one go.
    static std::shared_ptr<SceneTemplate> load(const std::string& file, std::vector<std::string>& errors);

    /// Creates every object of the template in `scene` (which must be building), under `parent` or as roots.
    /// Returns the created roots.
    std::vector<GameObject*> instantiate(Scene& scene, GameObject* parent = nullptr) const;

    const std::string& file() const { return file_; }
    const std::vector<ObjectEntry>& objects() const { return objects_; }
    size_t componentCount() const;

private:
    std::string file_;
    std::vector<ObjectEntry> objects_;
};

} // namespace mf
