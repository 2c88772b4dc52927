/*
 * Passes key and pointer events to the input module, or to a sink when one is set. The pointer
 * path also remembers the last position, from which it derives the relative motion the input
 * module is given.
 */
#include "platform/render/input_bridge.h"

#include <SDL.h>

namespace mf::input_bridge {

namespace {
// Not owned: the sink must stay alive until setSink replaces it or clears it with null.
const Sink* gSink = nullptr;
Vec2 gLastPointer{};
bool gHaveLastPointer = false;
} // namespace

Key keyFromScancode(int sc) { return Input::keyFromSdlScancode(sc); }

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
    // The first event has no predecessor and reports no motion; later, (10, 10) then (13, 9) gives
    // (3, -1).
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
