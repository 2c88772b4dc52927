#pragma once
// The desktop game: a window, the real audio device, the game's scenes.

namespace mf {
/// Runs the game until the window closes or the game quits; returns the process exit code (2 for bad options or
/// no display).
int runDesktop(int argc, char** argv);
} // namespace mf
