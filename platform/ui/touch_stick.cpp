/*
 * Turns finger movement into virtual axes in Input, in two ways. TouchStick reports how far the
 * finger is from a centre, as a vector no longer than 1, while TouchPad reports how fast it moves.
 * Both follow the first finger that presses and ignore others until it lifts or the component is
 * disabled. Both then write zeros, so no axis stays deflected.
 */
#include "platform/ui/touch_stick.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"
#include "platform/ui/screen.h"

namespace mf {

void TouchStick::pointerDown(const PointerEvent& e)
{
    if (held()) return; // a second finger on the stick does not take it over
    holder_ = e.pointerId;
    UiRect* b = base.get();
    UiRect* own = gameObject().getComponent<UiRect>();
    const UiRect* ref = b ? b : own;
    // The resting positions are saved before a floating base moves, since release puts them back.
    if (b) baseRest_ = b->anchoredPosition;
    if (UiRect* k = knob.get()) knobRest_ = k->anchoredPosition;
    Vec2 scale = ref ? ref->pixelScale() : Vec2{1, 1};
    float r = radius;
    // The rect's width is in screen pixels and is brought back to reference pixels, because the
    // next step scales it up again: radius 100 at scale 1.5 gives 150. The floor of 1 there keeps
    // follow from dividing by zero.
    if (r <= 0) r = ref ? ref->screenRect().width() * 0.5f / std::max(scale.x, 1e-6f) : 100.0f;
    radiusPixels_ = std::max(r * scale.x, 1.0f);
    centre_ = ref ? ref->screenCenter() : e.position;
    if (floating && b) {
        // Moving the base by the press offset, in the base's reference pixels.
        Vec2 d = e.position - centre_;
        b->anchoredPosition = baseRest_ + Vec2{d.x / scale.x, d.y / scale.y};
        // The press point becomes the centre, so a floating stick starts at zero.
        centre_ = e.position;
    }
    follow(e.position);
}

void TouchStick::pointerDrag(const PointerEvent& e)
{
    if (e.pointerId == holder_) follow(e.position);
}

void TouchStick::pointerUp(const PointerEvent& e)
{
    if (e.pointerId == holder_) release();
}

// Repeats the value each frame, so a finger held still keeps the axes set without a drag event.
void TouchStick::frameUpdate(float)
{
    if (held()) write();
}

void TouchStick::onDisable()
{
    UiControl::onDisable();
    if (held()) release();
}

void TouchStick::follow(Vec2 p)
{
    Vec2 v = (p - centre_) / radiusPixels_;
    float len = v.length();
    // Shortens to the rim but keeps the direction: with a radius of 150 pixels, an offset of (300,
    // 0) gives (2, 0), then (1, 0).
    if (len > 1.0f) v = v / len;
    value_ = v;
    if (UiRect* k = knob.get()) {
        Vec2 s = k->pixelScale();
        float rx = radiusPixels_ / std::max(s.x, 1e-6f), ry = radiusPixels_ / std::max(s.y, 1e-6f);
        k->anchoredPosition = knobRest_ + Vec2{v.x * rx, v.y * ry};
    }
    write();
}

void TouchStick::release()
{
    holder_ = kNobody;
    value_ = {};
    if (UiRect* k = knob.get()) k->anchoredPosition = knobRest_;
    if (UiRect* b = base.get(); b && floating) b->anchoredPosition = baseRest_;
    Input::setVirtualAxis(horizontalAxis, 0);
    Input::setVirtualAxis(verticalAxis, 0);
    Input::releaseJoystick();
}

void TouchStick::write()
{
    Input::setVirtualAxis(horizontalAxis, value_.x);
    Input::setVirtualAxis(verticalAxis, value_.y);
}

void TouchPad::pointerDown(const PointerEvent& e)
{
    if (held()) return;
    holder_ = e.pointerId;
    moved_ = {};
}

void TouchPad::pointerDrag(const PointerEvent& e)
{
    if (e.pointerId == holder_) moved_ += e.delta;
}

void TouchPad::pointerUp(const PointerEvent& e)
{
    if (e.pointerId != holder_) return;
    // Cleared and written at once, because frameUpdate does nothing after the pad is let go.
    holder_ = kNobody;
    moved_ = {};
    rate_ = {};
    write();
}

void TouchPad::onDisable()
{
    UiControl::onDisable();
    if (!held()) return;
    holder_ = kNobody;
    moved_ = {};
    rate_ = {};
    write();
}

// Turns the movement gathered since the last update into a rate, then starts again from zero, so a
// finger at rest reads 0. With referenceSpeed 1 and height 1080, 54 pixels in 0.02 s give 54 /
// 21.6 = 2.5; there is no upper limit. A frame with dt 0 keeps the movement for the next one.
void TouchPad::frameUpdate(float dt)
{
    if (!held() || dt <= 0) return;
    // The height serves both axes, so equal movement sideways and upwards gives equal values.
    float speed = std::max(referenceSpeed, 1e-4f) * float(Screen::height());
    rate_ = moved_ / (dt * speed);
    moved_ = {};
    write();
}

void TouchPad::write()
{
    Input::setVirtualAxis(horizontalAxis, rate_.x);
    Input::setVirtualAxis(verticalAxis, rate_.y);
}

MF_REGISTER(TouchStick)
{
    t.base<UiControl>();
    t.field("base", &TouchStick::base);
    t.field("knob", &TouchStick::knob);
    t.field("radius", &TouchStick::radius);
    t.field("floating", &TouchStick::floating);
    t.field("horizontalAxis", &TouchStick::horizontalAxis);
    t.field("verticalAxis", &TouchStick::verticalAxis);
}

MF_REGISTER(TouchPad)
{
    t.base<UiControl>();
    t.field("horizontalAxis", &TouchPad::horizontalAxis);
    t.field("verticalAxis", &TouchPad::verticalAxis);
    t.field("referenceSpeed", &TouchPad::referenceSpeed);
}

} // namespace mf
