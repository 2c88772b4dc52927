#pragma once
// The desktop game: a window, the real audio device, the game's scenes.

namespace mf {

class Engine;
class Renderer;
class Window;

/// Runs the game until the window closes or the game quits; returns the process exit code (2 for bad options or
/// no display).
int runDesktop(int argc, char** argv);

/// Adds what draws into `window` (after the game's systems): the ad and companion overlays sized to the screen,
/// the UI layer and the renderer, which draws and presents last. Returns the renderer.
Renderer& addWindowSystems(Engine& engine, Window& window);
/// Tells the UI the window's drawable size and density (every frame: the window may change).
void updateScreen(const Window& window);

} // namespace mf
