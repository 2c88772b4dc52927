/*
 * Picks a control's tint, runs click and press handlers, and registers the three types with their
 * fields and methods by name. Bindings are checked in awake and run when pointer events arrive;
 * Button sends pointerClick through invokeClick, so a click made in code behaves the same.
 */
#include "platform/ui/button.h"

#include "platform/core/reflect.h"
#include "platform/ui/graphic.h"

namespace mf {

// No transition wins over everything, so such a control stays white even when disabled; disabled
// in turn wins over pressed.
Color UiControl::tint() const
{
    if (transition == UiTransition::None) return Color::white();
    if (!interactable) return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

void Button::awake() { checkBindings(onClick, *this, "onClick"); }

void Button::invokeClick()
{
    if (!interactable) return;
    invokeBindings(onClick, nullptr, *this, "onClick");
    // Listeners may add or clear listeners while they run.
    auto snapshot = listeners_;
    // A listener added during this click waits for the next one, and one removed by an earlier
    // listener still runs now. Empty functions are skipped.
    for (auto& fn : snapshot)
        if (fn) fn();
}

void PointerBindings::awake()
{
    checkBindings(onPointerDown, *this, "onPointerDown");
    checkBindings(onPointerUp, *this, "onPointerUp");
    checkBindings(onClick, *this, "onClick");
}

void PointerBindings::pointerDown(const PointerEvent&)
{
    invokeBindings(onPointerDown, nullptr, *this, "onPointerDown");
}

void PointerBindings::pointerUp(const PointerEvent&) { invokeBindings(onPointerUp, nullptr, *this, "onPointerUp"); }

void PointerBindings::pointerClick(const PointerEvent&) { invokeBindings(onClick, nullptr, *this, "onClick"); }

MF_REGISTER(UiControl)
{
    t.abstract();
    t.field("interactable", &UiControl::interactable);
    t.field("transition", &UiControl::transition);
    t.field("targetGraphic", &UiControl::targetGraphic);
    t.field("normalColor", &UiControl::normalColor);
    t.field("pressedColor", &UiControl::pressedColor);
    t.field("disabledColor", &UiControl::disabledColor);
    t.field("key", &UiControl::key);
    t.method("setInteractable", &UiControl::setInteractable);
    t.method("isInteractable", &UiControl::isInteractable);
    t.method("isPressed", &UiControl::isPressed);
}

// Code-side listeners are not registered, so only the onClick bindings can be reached by name.
MF_REGISTER(Button)
{
    t.base<UiControl>();
    t.field("onClick", &Button::onClick);
    t.method("invokeClick", &Button::invokeClick);
}

MF_REGISTER(PointerBindings)
{
    t.base<UiControl>();
    t.field("onPointerDown", &PointerBindings::onPointerDown);
    t.field("onPointerUp", &PointerBindings::onPointerUp);
    t.field("onClick", &PointerBindings::onClick);
}

} // namespace mf
