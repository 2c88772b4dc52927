/*
 * Registers the engine systems that runs with and without an audio device share, and checks the
 * scene files up front by loading them through the same kind of SceneLibrary that feeds the
 * engine.
 */
#include "app/game_setup.h"

#include <filesystem>

#include "platform/audio/audio_system.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"

namespace mf {

void addGameSystems(Engine& engine, SceneLibrary& library, const GameSetup& setup)
{
    engine.addSystem<InputSystem>();
    engine.addSystem<ServicesSystem>();
    engine.addSystem<UiSystem>();
    engine.addSystem<AudioSystem>(setup.headless ? AudioBackend::Headless : AudioBackend::Device);
    engine.setSceneSource(&library);
}

bool validateAllScenes(SceneLibrary& library, std::string& err)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::path(assetRoot()) / "scenes";
    std::error_code ec;
    bool ok = true;
    for (auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::vector<std::string> errors;
        // Continues after a failure so that the errors of later scenes are logged too; err keeps
        // the first message only.
        if (!library.get(entry.path().stem().string(), errors)) {
            for (auto& e : errors) logError(e);
            if (ok) err = errors.empty() ? entry.path().string() + ": cannot be loaded" : errors.front();
            ok = false;
        }
    }
    // A missing folder shows up here through ec, after the loop has run zero times.
    if (ec) {
        err = "cannot read the scene folder " + folder.string() + ": " + ec.message();
        return false;
    }
    return ok;
}

} // namespace mf
