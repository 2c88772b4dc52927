#pragma once
// A push button: a press and a release on it (the pointer may wander while held, as long as it is released over
// the button) calls the `onClick` bindings, in order. Not interactable: dimmed, no calls.

#include <functional>
#include <vector>

#include "platform/ui/ui_binding.h"
#include "platform/ui/ui_control.h"

namespace mf {

class Button : public UiControl {
public:
    std::vector<UiBinding> onClick;

    /// Calls the click bindings and listeners now, as a click would (nothing when not interactable).
    void invokeClick();
    /// Code-side listener called after the bindings on every click (overlays the engine builds itself).
    void addListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void removeAllListeners() { listeners_.clear(); }

protected:
    void awake() override;
    void pointerClick(const PointerEvent&) override { invokeClick(); }

private:
    std::vector<std::function<void()>> listeners_;
};

/// Press-and-release triggers: `onPointerDown` when a pointer goes down on the control, `onPointerUp` when that
/// pointer is lifted (wherever it is; also when the control is hidden while held), `onClick` when it is lifted
/// over the control. The fire button binds `fireButtonPressed(true)` to the press and `(false)` to the release.
class PointerBindings : public UiControl {
public:
    std::vector<UiBinding> onPointerDown;
    std::vector<UiBinding> onPointerUp;
    std::vector<UiBinding> onClick;

protected:
    void awake() override;
    void pointerDown(const PointerEvent&) override;
    void pointerUp(const PointerEvent&) override;
    void pointerClick(const PointerEvent&) override;
};

} // namespace mf
