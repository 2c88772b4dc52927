#pragma once
// The engine systems of the game, in frame order, shared by the desktop game and the headless runner.

#include <string>

#include "platform/core/engine.h"
#include "platform/scene/scene_library.h"

namespace mf {

struct GameSetup {
    bool headless = false;
};

/// Adds every system the game needs (input first; no window and no audio device when headless) and the scene
/// library as the scene source.
void addGameSystems(Engine& engine, SceneLibrary& library, const GameSetup& setup);
/// Compiles every scene under assets/scenes (and the prefabs they use); false with the first problem in `err`,
/// every problem logged.
bool validateAllScenes(SceneLibrary& library, std::string& err);

} // namespace mf
