#pragma once
// The on-screen joystick of the mission HUD. A press inside the stick's area (its object's rect, which needs a
// raycast graphic; a transparent image will do) takes the knob, which then follows that pointer within `radius`
// of the base's centre. The offset, divided by the radius and kept inside the unit circle, is written to the
// "Horizontal" and "Vertical" axes while held; lifting the pointer (or hiding the stick) puts the knob back and
// releases the joystick. With `floating` the base first jumps to where the pointer went down.

#include <string>

#include "platform/ui/ui_control.h"
#include "platform/ui/ui_rect.h"

namespace mf {

class TouchStick : public UiControl {
public:
    TouchStick() { transition = UiTransition::None; }

    Ref<UiRect> base;
    Ref<UiRect> knob;
    /// How far the knob travels, in reference pixels; 0: half the base's width.
    float radius = 0;
    bool floating = false;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    /// The stick's value, each axis -1 to 1, inside the unit circle.
    Vec2 value() const { return value_; }
    bool held() const { return holder_ != kNobody; }

protected:
    void pointerDown(const PointerEvent& e) override;
    void pointerDrag(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e) override;
    void frameUpdate(float dt) override;
    void onDisable() override;

private:
    static constexpr int kNobody = -1000000;
    void follow(Vec2 screenPos);
    void release();
    void write();
    int holder_ = kNobody;
    Vec2 value_{};
    Vec2 centre_{};
    float radiusPixels_ = 1;
    Vec2 baseRest_{}, knobRest_{};
};

/// The camera touch pad (the right half of the HUD, behind the buttons): a drag that starts on it turns into
/// "Horizontal_Touch" and "Vertical_Touch" as a rate, pixels moved per second divided by `referenceSpeed` screen
/// heights per second, so the same swipe reads the same at any frame rate and on any screen; a comfortable swipe
/// reads about 1. A frame without movement reads 0; lifting the pointer writes 0.
class TouchPad : public UiControl {
public:
    TouchPad() { transition = UiTransition::None; }

    std::string horizontalAxis = "Horizontal_Touch";
    std::string verticalAxis = "Vertical_Touch";
    /// The drag speed that reads 1, in screen heights per second (0.75: 810 pixels a second on a 1080-pixel screen,
    /// close to the desktop mouse drag).
    float referenceSpeed = 0.75f;

    /// The rate of the last frame.
    Vec2 rate() const { return rate_; }
    bool held() const { return holder_ != kNobody; }

protected:
    void pointerDown(const PointerEvent& e) override;
    void pointerDrag(const PointerEvent& e) override;
    void pointerUp(const PointerEvent& e) override;
    void frameUpdate(float dt) override;
    void onDisable() override;

private:
    static constexpr int kNobody = -1000000;
    void write();
    int holder_ = kNobody;
    Vec2 moved_{};
    Vec2 rate_{};
};

} // namespace mf
