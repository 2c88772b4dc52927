#pragma once
// Where the parts of the game that the runner does not own plug into it. The lead's start-up code fills these once
// (the UI layer its pointer steps, the sound layer its playing check, the analytics service its event list); a
// step or condition whose slot is empty fails with a message that names the missing layer.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mf {

class Engine;
class GameObject;
class Object;

struct RunnerExtensions {
    /// Adds the engine systems and the scene source of a headless run (no window, no audio device). The runner
    /// adds an InputSystem after this when none was added.
    std::function<void(Engine&)> setupEngine;
    /// Parses and checks every scene and prefab before anything is written to the store; false with one message
    /// naming the file, the object path and the field. When empty, the runner test-builds the start scene instead.
    std::function<bool(std::string& err)> validateContent;

    /// A pointer event at the widget's centre; false with a reason when it is hidden, covered or not interactable.
    /// When empty, the engine's UiSystem does it.
    using PointerStep = std::function<bool(GameObject& widget, std::string& err)>;
    PointerStep click, press, release;

    /// Whether the sound source named by `target` (a component or an object carrying one) is playing; nullopt with
    /// a reason when it has none. When empty, the runner asks the component's registered "isPlaying" (a field, or
    /// a bindable query without arguments, as AudioSource has).
    std::function<std::optional<bool>(Object& target, std::string& err)> isPlaying;

    /// Every analytics event name sent so far in this process, in order. When empty, the runner reads
    /// Services::analytics().eventNames().
    std::function<std::vector<std::string>()> analyticsEvents;

    /// Writes a PNG of the next frame shown (a run with a window, --watch); when empty, screenshot steps are
    /// skipped with a log line.
    std::function<void(const std::string& file)> screenshot;

    /// The process-wide slots `runHeadless(options)` uses.
    static RunnerExtensions& instance();
};

} // namespace mf
