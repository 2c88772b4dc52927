#pragma once
// Where the window's key and pointer events go. The input module takes them through its injection calls; this
// adapter is the one place that calls them, so the window does not depend on how the input module stores them.
// Tests replace the destination with a sink of their own.

#include <functional>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace mf::input_bridge {

enum class PointerAction : int32_t { Move = 0, Down = 1, Up = 2 };

/// The game's key for an SDL scancode (Key::Unknown for keys the game has no name for).
Key keyFromScancode(int scancode);

/// A key went down or up.
void key(Key k, bool down);
/// The pointer moved, or a button went down or up: drawable pixels, origin top-left; button 0 is the left
/// button or a touch, 1 the right button, 2 the middle one.
void pointer(Vec2 position, int button, PointerAction action);

/// Replaces the destination (tests); null restores the input module.
struct Sink {
    std::function<void(Key, bool)> key;
    std::function<void(Vec2, int, PointerAction)> pointer;
};
void setSink(const Sink* sink);

} // namespace mf::input_bridge
