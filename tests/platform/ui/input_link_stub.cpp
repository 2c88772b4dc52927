// Until the input module's implementation is in this tree, these stand-ins let the UI tests link. Every one is a
// weak definition, so the real implementation replaces them without a change here; they keep the same observable
// rules the UI relies on (axes written by the kit read back at once, keys take effect at the next frame start).
// Delete this file once platform/input/input.cpp exists.

#include <map>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace mf {

namespace {
struct StubState {
    std::map<std::string, float, std::less<>> axes;
    std::vector<std::pair<Key, bool>> pending;
    bool held[int(Key::Count)] = {};
    bool down[int(Key::Count)] = {};
    bool up[int(Key::Count)] = {};
};
StubState& stub()
{
    static StubState s;
    return s;
}
bool valid(Key k) { return k > Key::Unknown && k < Key::Count; }
} // namespace

__attribute__((weak)) bool Input::getKey(Key k) { return valid(k) && stub().held[int(k)]; }
__attribute__((weak)) bool Input::getKeyDown(Key k) { return valid(k) && stub().down[int(k)]; }
__attribute__((weak)) bool Input::getKeyUp(Key k) { return valid(k) && stub().up[int(k)]; }
__attribute__((weak)) float Input::getAxis(std::string_view axis)
{
    auto it = stub().axes.find(axis);
    return it == stub().axes.end() ? 0.0f : it->second;
}
__attribute__((weak)) void Input::setVirtualAxis(std::string_view axis, float value)
{
    stub().axes[std::string(axis)] = value;
}
__attribute__((weak)) void Input::releaseJoystick()
{
    stub().axes["Horizontal"] = 0;
    stub().axes["Vertical"] = 0;
}
__attribute__((weak)) void Input::injectKey(Key k, bool down) { stub().pending.emplace_back(k, down); }
__attribute__((weak)) std::optional<Key> Input::keyFromName(std::string_view name)
{
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return Key(int(Key::A) + (name[0] - 'A'));
    if (name == "Space") return Key::Space;
    if (name == "Return") return Key::Return;
    if (name == "Escape") return Key::Escape;
    return std::nullopt;
}
__attribute__((weak)) Vec2 Input::pointerPosition() { return {}; }
__attribute__((weak)) bool Input::pointerHeld() { return false; }
__attribute__((weak)) bool Input::pointerDown() { return false; }
__attribute__((weak)) bool Input::pointerUp() { return false; }
__attribute__((weak)) void Input::reset() { stub() = StubState{}; }

__attribute__((weak)) void InputSystem::beginFrame()
{
    auto& s = stub();
    for (int i = 0; i < int(Key::Count); ++i) s.down[i] = s.up[i] = false;
    for (auto [k, d] : s.pending) {
        if (!valid(k)) continue;
        if (d && !s.held[int(k)]) s.down[int(k)] = true;
        if (!d && s.held[int(k)]) s.up[int(k)] = true;
        s.held[int(k)] = d;
    }
    s.pending.clear();
}
__attribute__((weak)) void InputSystem::fixedStep() {}

} // namespace mf
