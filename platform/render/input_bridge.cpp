#include "platform/render/input_bridge.h"

#include <SDL.h>

namespace mf::input_bridge {

namespace {
const Sink* gSink = nullptr;
Vec2 gLastPointer{};
bool gHaveLastPointer = false;
} // namespace

Key keyFromScancode(int sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
    // SDL orders the digit row 1..9 then 0; the game's keys are 0..9.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_0) return Key::Num0;
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
    case SDL_SCANCODE_SPACE:
        return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return Key::Return;
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK:
        return Key::Escape; // the phone's back key asks to leave, like Escape
    case SDL_SCANCODE_TAB:
        return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
        return Key::Backspace;
    case SDL_SCANCODE_LSHIFT:
        return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
        return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
        return Key::RightCtrl;
    case SDL_SCANCODE_LALT:
        return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
        return Key::RightAlt;
    case SDL_SCANCODE_UP:
        return Key::Up;
    case SDL_SCANCODE_DOWN:
        return Key::Down;
    case SDL_SCANCODE_LEFT:
        return Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Key::Right;
    default:
        return Key::Unknown;
    }
}

void key(Key k, bool down)
{
    if (k == Key::Unknown) return;
    if (gSink) {
        if (gSink->key) gSink->key(k, down);
        return;
    }
    Input::injectKey(k, down);
}

void pointer(Vec2 position, int button, PointerAction action)
{
    if (gSink) {
        if (gSink->pointer) gSink->pointer(position, button, action);
        return;
    }
    Vec2 relative = gHaveLastPointer ? position - gLastPointer : Vec2{};
    gLastPointer = position;
    gHaveLastPointer = true;
    switch (action) {
    case PointerAction::Move:
        Input::injectSdlMouseMotion(position, relative);
        break;
    case PointerAction::Down:
    case PointerAction::Up: {
        bool down = action == PointerAction::Down;
        if (button == 0)
            Input::injectSdlMouseButton(SDL_BUTTON_LEFT, down, position);
        else if (button == 1) {
            // The pointer hides only while it drags the camera, so the HUD stays clickable.
            SDL_ShowCursor(down ? SDL_DISABLE : SDL_ENABLE);
            Input::injectSdlMouseButton(SDL_BUTTON_RIGHT, down, position);
        }
        break;
    }
    }
}

void setSink(const Sink* sink) { gSink = sink; }

} // namespace mf::input_bridge
