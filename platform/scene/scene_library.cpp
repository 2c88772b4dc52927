/*
 * Parses scene files, in the background if asked, and keeps the compiled templates by name.
 * prepare() starts a parse, ready() polls it, and build() collects the result through get() and
 * instantiates it. The maps have no lock, so calls belong on one thread.
 */
#include "platform/scene/scene_library.h"

#include "platform/core/log.h"

namespace mf {

void SceneLibrary::prepare(const std::string& name)
{
    // Replacing a running future would block until its parse ended.
    if (compiled_.count(name) || parsing_.count(name)) return;
    parsing_[name] = std::async(std::launch::async, parseSceneFiles, fileOf(name));
}

bool SceneLibrary::ready(const std::string& name)
{
    if (compiled_.count(name)) return true;
    auto it = parsing_.find(name);
    if (it == parsing_.end()) return true; // not prepared: build parses synchronously
    return it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::shared_ptr<SceneTemplate> SceneLibrary::get(const std::string& name, std::vector<std::string>& errors)
{
    if (auto it = compiled_.find(name); it != compiled_.end()) return it->second;
    ParsedFiles parsed;
    if (auto it = parsing_.find(name); it != parsing_.end()) {
        // Waits if the parse is still running. A future yields its result once, so the entry is
        // erased.
        parsed = it->second.get();
        parsing_.erase(it);
    } else {
        parsed = parseSceneFiles(fileOf(name));
    }
    auto t = SceneTemplate::compile(parsed, errors);
    // Failures are not kept, so the next call parses again.
    if (t) compiled_[name] = t;
    return t;
}

bool SceneLibrary::build(Scene& scene, const std::string& name, std::vector<GameObject*>& roots, std::string& error)
{
    std::vector<std::string> errors;
    auto t = get(name, errors);
    if (!t) {
        for (auto& e : errors) logError(e);
        error = errors.empty() ? "scene \"" + name + "\" cannot be loaded" : errors.front();
        // Three errors give the first plus "(and 2 more)".
        if (errors.size() > 1) error += " (and " + std::to_string(errors.size() - 1) + " more)";
        return false;
    }
    roots = t->instantiate(scene);
    return true;
}

} // namespace mf
