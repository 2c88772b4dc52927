/*
 * Queues key, pointer and drag events and turns them into per-frame and per-fixed-step input
 * state. The inject functions append to queues in one shared State, and InputSystem::beginFrame
 * drains them, so key and pointer state changes once per frame. Key edges are also latched for
 * fixed steps, which may run zero or several times in a frame: getKeyDown and getKeyUp choose the
 * latch or the frame flag by Time::inFixedStep, and InputSystem::fixedStep retires latches an
 * earlier step has seen. getAxis merges overrides, virtual values and ramped keys when it is read.
 */
#include "platform/input/input.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_scancode.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mf {

namespace {

constexpr size_t kKeyCount = size_t(Key::Count);

struct KeyState {
    bool held = false;
    bool downThisFrame = false;
    bool upThisFrame = false;
    // The fixed-step latch: a press (or release) waits here until a fixed step has seen it. `claim` is the fixed
    // clock of the step that saw it, so every caller inside that one step gets the same answer whatever the order
    // of the systems, and no later step sees it again.
    bool downLatched = false;
    bool upLatched = false;
    // -1 means no fixed step has seen the edge yet; the fixed clock starts at 0, so a real claim
    // is not negative.
    double downClaim = -1;
    double upClaim = -1;
};

struct PointerEvent {
    Vec2 position;
    bool held;
};

struct DragEvent {
    Vec2 delta;
    bool active;
};

struct NamedValue {
    std::string name;
    float value;
};

struct State {
    std::array<KeyState, kKeyCount> keys{};
    // Kept in arrival order, so a press and a release between two frames both survive until
    // beginFrame.
    std::vector<std::pair<Key, bool>> pendingKeys;

    std::vector<NamedValue> virtualAxes;
    std::vector<NamedValue> overrides;
    float keyHorizontal = 0, keyVertical = 0;

    Vec2 pointerPosition;
    bool pointerHeld = false, pointerDown = false, pointerUp = false;
    std::vector<PointerEvent> pendingPointer;
    // What the platform said last, so a motion event can repeat the button state it does not carry.
    bool injectedPointerHeld = false;
    Vec2 injectedPointerPosition;
    bool injectedRightHeld = false;

    std::vector<DragEvent> pendingDrag;
    bool dragActive = false;

    std::set<std::string, std::less<>> warned;
};

State& st()
{
    static State s;
    return s;
}

struct ButtonBinding {
    std::string_view name;
    Key key;
};
constexpr ButtonBinding kButtons[] = {{"Jump", Key::Space}};

constexpr std::string_view kKeyNames[kKeyCount] = {
    "",    "A",         "B",          "C",           "D",         "E",          "F",        "G",
    "H",   "I",         "J",          "K",           "L",         "M",          "N",        "O",
    "P",   "Q",         "R",          "S",           "T",         "U",          "V",        "W",
    "X",   "Y",         "Z",          "0",           "1",         "2",          "3",        "4",
    "5",   "6",         "7",          "8",           "9",         "Space",      "Return",   "Escape",
    "Tab", "Backspace", "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt",
    "Up",  "Down",      "Left",       "Right",       "F1",        "F2",         "F3",       "F4",
    "F5",  "F6",        "F7",         "F8",          "F9",        "F10",        "F11",      "F12",
};
// The table is indexed by Key; testing one entry in the middle and the last one catches names that
// have shifted at either place.
static_assert(kKeyNames[size_t(Key::Space)] == "Space" && kKeyNames[size_t(Key::F12)] == "F12",
              "key name table out of step with the Key enumeration");

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

const ButtonBinding* findButton(std::string_view name)
{
    for (const auto& b : kButtons)
        if (b.name == name) return &b;
    return nullptr;
}

// The pointer leads into the vector, so it is good only until the list next grows or loses an
// entry.
NamedValue* findValue(std::vector<NamedValue>& list, std::string_view name)
{
    for (auto& v : list)
        if (v.name == name) return &v;
    return nullptr;
}

void warnOnce(std::string_view what, std::string_view name)
{
    std::string key = std::string(what) + ":" + std::string(name);
    if (st().warned.insert(key).second) logWarning("input: unknown ", what, " \"", name, "\"");
}

const KeyState* keyState(Key k)
{
    if (k <= Key::Unknown || k >= Key::Count) return nullptr;
    return &st().keys[size_t(k)];
}

// Tells whether the running fixed step owns this latched edge. The first caller claims it: a press
// claimed at 1.00 reads true for every call in that step, and false at 1.02 because the claim no
// longer matches. Exact comparison works since the claim is a copy of the same clock.
bool latchedNow(bool latched, double& claim)
{
    if (!latched) return false;
    double now = Time::fixedTime();
    if (claim < 0) claim = now;
    return claim == now;
}

// Two keys for one direction count once, and opposite directions cancel: D with Right gives 1, D
// with A gives 0.
float keyAxisTarget(Key plus1, Key plus2, Key minus1, Key minus2)
{
    auto held = [](Key k) { return st().keys[size_t(k)].held; };
    float v = 0;
    if (held(plus1) || held(plus2)) v += 1;
    if (held(minus1) || held(minus2)) v -= 1;
    return v;
}

float rampTowards(float current, float target, float dt)
{
    // Reversing starts from rest, as it does on a pad that snaps back through the centre.
    if (current * target < 0) current = 0;
    // The step is cut off at the target, so the value cannot overshoot: with a step of 0.3, 0.9
    // towards 1 gives 1. Reversing from 0.6 towards -1 gives -0.3 at once.
    float step = Input::keyAxisRate * dt;
    if (current < target) return std::min(current + step, target);
    if (current > target) return std::max(current - step, target);
    return current;
}

void setAxisValue(std::string_view axis, float value)
{
    auto& s = st();
    if (NamedValue* v = findValue(s.virtualAxes, axis))
        v->value = value;
    else
        s.virtualAxes.push_back({std::string(axis), value});
}

float virtualAxis(std::string_view axis)
{
    NamedValue* v = findValue(st().virtualAxes, axis);
    return v ? v->value : 0.0f;
}

bool isKnownAxis(std::string_view axis)
{
    return axis == "Horizontal" || axis == "Vertical" || axis == "Horizontal_Touch" || axis == "Vertical_Touch";
}

} // namespace

bool Input::getKey(Key k)
{
    const KeyState* s = keyState(k);
    return s && s->held;
}

bool Input::getKeyDown(Key k)
{
    if (k <= Key::Unknown || k >= Key::Count) return false;
    KeyState& s = st().keys[size_t(k)];
    // Fixed steps read the latch because a frame flag would be missed in a frame without steps and
    // seen twice in a frame with two.
    if (Time::inFixedStep()) return latchedNow(s.downLatched, s.downClaim);
    return s.downThisFrame;
}

bool Input::getKeyUp(Key k)
{
    if (k <= Key::Unknown || k >= Key::Count) return false;
    KeyState& s = st().keys[size_t(k)];
    if (Time::inFixedStep()) return latchedNow(s.upLatched, s.upClaim);
    return s.upThisFrame;
}

bool Input::getButton(std::string_view button)
{
    if (const ButtonBinding* b = findButton(button)) return getKey(b->key);
    warnOnce("button", button);
    return false;
}

bool Input::getButtonDown(std::string_view button)
{
    if (const ButtonBinding* b = findButton(button)) return getKeyDown(b->key);
    warnOnce("button", button);
    return false;
}

float Input::getAxis(std::string_view axis)
{
    auto& s = st();
    // An override wins before the name is checked, so it works even for an axis nothing else
    // knows.
    if (NamedValue* o = findValue(s.overrides, axis)) return o->value;
    if (axis == "Horizontal" || axis == "Vertical") {
        float stick = virtualAxis(axis);
        float keys = axis == "Horizontal" ? s.keyHorizontal : s.keyVertical;
        // The stronger source wins and the two are not added: stick -0.4 with keys 1 gives 1. A
        // tie goes to the keys.
        return std::fabs(stick) > std::fabs(keys) ? stick : keys;
    }
    // Another axis becomes known once setVirtualAxis has given it a value; the built-in ones read
    // 0 until then without a warning.
    if (isKnownAxis(axis) || findValue(s.virtualAxes, axis)) return virtualAxis(axis);
    warnOnce("axis", axis);
    return 0;
}

void Input::setVirtualAxis(std::string_view axis, float value)
{
    // A NaN or infinity would otherwise reach the readers of the axis; it counts as centred.
    if (!std::isfinite(value)) value = 0;
    setAxisValue(axis, value);
}

void Input::releaseJoystick()
{
    setAxisValue("Horizontal", 0);
    setAxisValue("Vertical", 0);
}

void Input::injectKey(Key k, bool down)
{
    // beginFrame and releaseAll index arrays with queued keys unchecked, so out-of-range ones have
    // to stop here.
    if (k <= Key::Unknown || k >= Key::Count) return;
    st().pendingKeys.emplace_back(k, down);
}

void Input::setAxisOverride(std::string_view axis, std::optional<float> value)
{
    auto& o = st().overrides;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it->name == axis) {
            if (value)
                it->value = *value;
            else
                o.erase(it);
            // Leave at once: after the erase the iterator can no longer drive the loop.
            return;
        }
    if (value) o.push_back({std::string(axis), *value});
}

std::optional<Key> Input::keyFromName(std::string_view sdlName)
{
    if (sdlName.empty()) return std::nullopt;
    for (size_t i = 1; i < kKeyCount; ++i)
        if (equalsIgnoreCase(kKeyNames[i], sdlName)) return Key(int(i));
    return std::nullopt;
}

std::string_view Input::keyName(Key k)
{
    if (k <= Key::Unknown || k >= Key::Count) return {};
    return kKeyNames[size_t(k)];
}

Vec2 Input::pointerPosition() { return st().pointerPosition; }
bool Input::pointerHeld() { return st().pointerHeld; }
bool Input::pointerDown() { return st().pointerDown; }
bool Input::pointerUp() { return st().pointerUp; }

void Input::reset() { st() = State{}; }

void Input::injectPointer(Vec2 position, bool held)
{
    auto& s = st();
    s.pendingPointer.push_back({position, held});
    s.injectedPointerHeld = held;
    s.injectedPointerPosition = position;
}

void Input::injectDrag(Vec2 deltaPixels, bool active) { st().pendingDrag.push_back({deltaPixels, active}); }

// Queues releases rather than clearing flags, so the next beginFrame produces the usual up edges
// for code that waits for them.
void Input::releaseAll()
{
    auto& s = st();
    // Keys still going down in the queue count as held too.
    std::array<bool, kKeyCount> held{};
    for (size_t i = 0; i < kKeyCount; ++i) held[i] = s.keys[i].held;
    // The last queued event for a key decides: a held key whose release is already queued needs no
    // second one.
    for (auto& [k, down] : s.pendingKeys) held[size_t(k)] = down;
    for (size_t i = 1; i < kKeyCount; ++i)
        if (held[i]) s.pendingKeys.emplace_back(Key(int(i)), false);
    if (s.injectedPointerHeld || s.pointerHeld) injectPointer(s.injectedPointerPosition, false);
    if (s.injectedRightHeld) {
        s.injectedRightHeld = false;
        injectDrag({}, false);
    }
}

// Maps physical key positions, not the characters a layout prints. The ranges rely on Key listing
// A to Z, 1 to 9 and F1 to F12 without gaps, in SDL's order: SDL_SCANCODE_C is two past
// SDL_SCANCODE_A, so it becomes the key two past Key::A.
Key Input::keyFromSdlScancode(int scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return Key(int(Key::A) + scancode - SDL_SCANCODE_A);
    // SDL orders the digit row 1 to 9, then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return Key(int(Key::Num1) + scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return Key(int(Key::F1) + scancode - SDL_SCANCODE_F1);
    switch (scancode) {
    case SDL_SCANCODE_0:
        return Key::Num0;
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

bool Input::injectSdlScancode(int scancode, bool down)
{
    Key k = keyFromSdlScancode(scancode);
    if (k == Key::Unknown) return false;
    injectKey(k, down);
    return true;
}

void Input::injectSdlMouseButton(int button, bool down, Vec2 position)
{
    auto& s = st();
    if (button == SDL_BUTTON_LEFT) {
        injectPointer(position, down);
    } else if (button == SDL_BUTTON_RIGHT) {
        if (s.injectedRightHeld == down) return;
        s.injectedRightHeld = down;
        injectDrag({}, down);
    }
}

void Input::injectSdlMouseMotion(Vec2 position, Vec2 relative)
{
    auto& s = st();
    injectPointer(position, s.injectedPointerHeld);
    if (s.injectedRightHeld) injectDrag(relative, true);
}

// Order matters: last frame's flags and spent latches go first, then the queue sets new ones, then
// the key axes ramp from the updated held states.
void InputSystem::beginFrame()
{
    auto& s = st();

    for (auto& k : s.keys) {
        k.downThisFrame = k.upThisFrame = false;
        // A latch a fixed step has seen is spent; one no step has seen yet waits for the next step.
        if (k.downLatched && k.downClaim >= 0) k.downLatched = false, k.downClaim = -1;
        if (k.upLatched && k.upClaim >= 0) k.upLatched = false, k.upClaim = -1;
    }
    for (auto& [key, down] : s.pendingKeys) {
        KeyState& k = s.keys[size_t(key)];
        if (down == k.held) continue; // key repeat, or a release of a key we never saw go down
        k.held = down;
        if (down) {
            // A press and a release queued for the same frame set both edge flags while held ends
            // up false, so a quick tap is not lost.
            k.downThisFrame = true;
            k.downLatched = true;
            // A fresh press starts unclaimed, even if an earlier one was already seen, so the next
            // fixed step reports it.
            k.downClaim = -1;
        } else {
            k.upThisFrame = true;
            k.upLatched = true;
            k.upClaim = -1;
        }
    }
    s.pendingKeys.clear();

    // Real time, so key axes respond at the usual rate while the time scale is tiny.
    float dt = Time::unscaledDeltaTime();
    s.keyHorizontal = rampTowards(s.keyHorizontal, keyAxisTarget(Key::D, Key::Right, Key::A, Key::Left), dt);
    s.keyVertical = rampTowards(s.keyVertical, keyAxisTarget(Key::W, Key::Up, Key::S, Key::Down), dt);

    s.pointerDown = s.pointerUp = false;
    for (const PointerEvent& e : s.pendingPointer) {
        s.pointerPosition = e.position;
        // Edges come from each change in the queue, so a click inside one frame sets both
        // pointerDown and pointerUp.
        if (e.held && !s.pointerHeld) s.pointerDown = true;
        if (!e.held && s.pointerHeld) s.pointerUp = true;
        s.pointerHeld = e.held;
    }
    s.pendingPointer.clear();

    // A drag that is on but did not move still has to run, or the axes would keep the last speed;
    // it writes 0.
    if (!s.pendingDrag.empty() || s.dragActive) {
        Vec2 moved;
        bool wasActive = s.dragActive;
        for (const DragEvent& e : s.pendingDrag) {
            if (e.active) moved += e.delta;
            s.dragActive = e.active;
        }
        s.pendingDrag.clear();
        // Only a drag that is on (or just ended) writes the pad's axes, so the on-screen pad owns them otherwise.
        if (s.dragActive || wasActive) {
            // Pixels moved become a speed: 10 pixels in 0.02 seconds are 500 per second, which is
            // then divided by dragPixelsPerSecondForOne. With no elapsed time the scale is 0,
            // which avoids dividing by zero.
            float scale = dt > 0 ? 1.0f / (dt * Input::dragPixelsPerSecondForOne) : 0.0f;
            bool on = s.dragActive;
            setAxisValue("Horizontal_Touch", on ? moved.x * scale : 0.0f);
            // Screen y grows downwards, so it is negated to make an upward drag positive.
            setAxisValue("Vertical_Touch", on ? -moved.y * scale : 0.0f);
        }
    }
}

void InputSystem::fixedStep()
{
    // This step has seen every latched press, whether or not anything asked for it.
    double now = Time::fixedTime();
    for (auto& k : st().keys) {
        if (k.downLatched) {
            // Claiming here uses up a press nobody asked about, so it cannot show up in a later
            // step.
            if (k.downClaim < 0) k.downClaim = now;
            if (k.downClaim != now) k.downLatched = false, k.downClaim = -1;
        }
        if (k.upLatched) {
            if (k.upClaim < 0) k.upClaim = now;
            if (k.upClaim != now) k.upLatched = false, k.upClaim = -1;
        }
    }
}

} // namespace mf
