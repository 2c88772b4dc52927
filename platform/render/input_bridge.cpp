#include "platform/render/input_bridge.h"

#include <SDL.h>

// The input module's injection calls are linked in from its own branch; until then the events stop here.
// Flip to 1 once platform/input/input.cpp defines Input::injectKey (and the pointer call below).
#ifndef MF_INPUT_INJECTION
#define MF_INPUT_INJECTION 0
#endif

namespace mf::input_bridge {

namespace {
const Sink* gSink = nullptr;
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
#if MF_INPUT_INJECTION
    Input::injectKey(k, down);
#endif
}

void pointer(Vec2 position, int button, PointerAction action)
{
    if (gSink) {
        if (gSink->pointer) gSink->pointer(position, button, action);
        return;
    }
#if MF_INPUT_INJECTION
    // The input module's pointer injection (position in drawable pixels, button, move / down / up).
    Input::injectPointer(position, button, int(action));
#else
    (void)position, (void)button, (void)action;
#endif
}

void setSink(const Sink* sink) { gSink = sink; }

} // namespace mf::input_bridge
