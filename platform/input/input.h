#pragma once
// Keys, virtual buttons, named axes and the pointer. Everything reads a per-frame snapshot taken in the first
// stage of the frame. Inside a fixed step "went down" means "went down since the previous fixed step", so a key
// press is seen by exactly one fixed step even when a frame runs several or none.
//
// Axes: "Horizontal" and "Vertical" are the on-screen stick (W, A, S, D and the arrow keys drive it on desktop);
// "Horizontal_Touch" and "Vertical_Touch" are drags on the touch pad (mouse drags with the right button on
// desktop), as a rate that does not depend on the frame rate: a comfortable swipe reads about 1.
//
// The keyboard drives "Horizontal" (A / D, Left / Right) and "Vertical" (S / W, Down / Up) with a short ramp: the
// value moves towards -1, 0 or 1 at 10 units per second of real time (a tenth of a second to full deflection) and
// jumps to 0 first when the direction reverses, so a tap reads as a small nudge, not a full step. Whichever of the
// stick and the keyboard is further from rest wins. An override set by the runner beats both.
//
// Desktop wiring (the window code): call `injectSdlScancode` for key events, `injectSdlMouseButton` and
// `injectSdlMouseMotion` for the mouse, and `releaseAll` when the window loses focus. The left button is the
// pointer; dragging with the right button writes "Horizontal_Touch" / "Vertical_Touch" (right and up positive).
// InputSystem should be the first system added, so the frame's snapshot exists before anything reads it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace mf {

/// Keys by their SDL names ("W", "Space", "Left Shift", "Escape", "1"...).
enum class Key : int {
    Unknown = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    Up,
    Down,
    Left,
    Right,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

class Input {
public:
    static bool getKey(Key k);
    static bool getKeyDown(Key k);
    static bool getKeyUp(Key k);
    /// Virtual buttons: "Jump" is Space.
    static bool getButton(std::string_view button);
    static bool getButtonDown(std::string_view button);
    /// A named axis, -1 to 1 for the stick, a drag rate for the touch pad; 0 for unknown names.
    static float getAxis(std::string_view axis);

    /// The on-screen kit writes the stick and pad values here.
    static void setVirtualAxis(std::string_view axis, float value);
    /// Returns the stick to rest (the kit's joystick release).
    static void releaseJoystick();

    /// Platform backends and the headless runner feed keys here; they take effect at the next frame start.
    static void injectKey(Key k, bool down);
    /// Holds an axis at a value until cleared (runner axis steps); overrides the kit and the keyboard.
    static void setAxisOverride(std::string_view axis, std::optional<float> value);
    static std::optional<Key> keyFromName(std::string_view sdlName);
    static std::string_view keyName(Key k);

    /// Pointer (mouse or first touch), in window pixels with the origin at the top left.
    static Vec2 pointerPosition();
    static bool pointerHeld();
    static bool pointerDown();
    static bool pointerUp();

    /// Clears every key, axis and pointer state (new run, tests).
    static void reset();

    // Platform feeds. Like injectKey, they take effect at the next frame start, in the order they were made.

    /// Pointer (mouse or first touch) at `position`, with the button or finger held or not.
    static void injectPointer(Vec2 position, bool held);
    /// A drag on the touch pad by `deltaPixels` (x right, y down, window pixels) while `active`; the pad's axes
    /// read the drag as a rate, and return to 0 in the frame the drag ends.
    static void injectDrag(Vec2 deltaPixels, bool active);
    /// Releases every held key and the pointer (the window lost focus).
    static void releaseAll();
    /// An SDL key event by scancode (SDL_Scancode); false for keys the game does not know.
    static bool injectSdlScancode(int scancode, bool down);
    /// An SDL mouse button event (SDL_BUTTON_LEFT is the pointer, SDL_BUTTON_RIGHT drags the touch pad).
    static void injectSdlMouseButton(int button, bool down, Vec2 position);
    /// An SDL mouse motion event: the new position and the motion since the previous event.
    static void injectSdlMouseMotion(Vec2 position, Vec2 relative);
    /// The Key an SDL scancode stands for, or Key::Unknown.
    static Key keyFromSdlScancode(int scancode);

    /// Drag speed, in window pixels per second, that reads as 1 on the touch axes.
    static constexpr float dragPixelsPerSecondForOne = 800.0f;
    /// How fast keyboard axes move towards their target, units per second.
    static constexpr float keyAxisRate = 10.0f;
};

/// The engine stage that turns injected input into the frame's snapshot and ends the fixed-step latch.
class InputSystem : public EngineSystem {
public:
    void beginFrame() override;
    void fixedStep() override;
};

} // namespace mf
