#pragma once
// The base of everything the pointer operates (buttons, sliders, press-and-release triggers, the stick and the
// pad). The UI system finds a control by walking up from the topmost graphic under the pointer, so a button's
// label and icons count as the button. A control that is not interactable still blocks what lies below it and
// draws its target graphic in the dimmed colour.

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace mf {

class Graphic;

enum class UiTransition : int32_t { None = 0, ColorTint = 1 };

/// One pointer event, positions in screen pixels (origin bottom left).
struct PointerEvent {
    int pointerId = 0;
    Vec2 position{};
    Vec2 delta{};         ///< movement since the previous event of this pointer
    Vec2 pressPosition{}; ///< where the pointer went down
};

class UiControl : public Component {
public:
    bool interactable = true;
    UiTransition transition = UiTransition::ColorTint;
    /// The graphic that shows the control's state; null: the graphic on the control's own object.
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};
    /// The desktop key (SDL name, "F", "Space") that works the control like a press and release on it; it only
    /// works while a pointer could reach the control (shown, interactable, not covered).
    std::string key;

    void setInteractable(bool v) { interactable = v; }
    bool isInteractable() const { return interactable; }
    /// Held down by at least one pointer (or its key).
    bool isPressed() const { return pressCount_ > 0; }
    /// The colour the target graphic is multiplied by now.
    Color tint() const;

protected:
    friend class UiSystem;
    virtual void pointerDown(const PointerEvent&) {}
    virtual void pointerDrag(const PointerEvent&) {}
    virtual void pointerUp(const PointerEvent&) {}
    virtual void pointerClick(const PointerEvent&) {}
    /// The pointer that held the control was lost (the control was hidden while held): end what the press began.
    virtual void pointerCancel(const PointerEvent& e) { pointerUp(e); }
    /// Once a frame while active, after the pointer events (real seconds).
    virtual void frameUpdate(float realDeltaSeconds) { (void)realDeltaSeconds; }

    void onDisable() override { pressCount_ = 0; }

private:
    int pressCount_ = 0;
    bool keyHeld_ = false;
};

} // namespace mf
