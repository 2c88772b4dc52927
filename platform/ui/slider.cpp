/*
 * Keeps a raw number and bounds it each time it is read, so a later change of range or a quiet
 * write needs no repair step. A press or drag becomes a fraction of the track in dragTo, then
 * passes through setNormalizedValue to setValue, which notifies the bindings. updateVisuals goes
 * the other way, from value to fraction to anchors. Both flip the fraction for reversed directions
 * and must agree, or the handle would run away from the finger.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace mf {

float Slider::clampValue(float v) const
{
    // The ends are sorted because std::clamp needs lo <= hi and minValue may be the larger one.
    // NaN would pass through the clamp, so it becomes the lower end.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const { return clampValue(value_); }

void Slider::setValue(float v)
{
    // Compares values as read, not as stored: with a range of 0 to 1 and a quiet 5 inside,
    // setValue(1) sees 1 before and after and calls nothing. The new value is stored before the
    // bindings run, so a binding that sets the same value again stops at the comparison.
    float before = value();
    value_ = clampValue(v);
    float after = value();
    if (after == before) return;
    Json arg = after;
    invokeBindings(onValueChanged, &arg, *this, "onValueChanged");
}

float Slider::normalizedValue() const
{
    float range = maxValue - minValue;
    // Avoids dividing by an empty range. Otherwise the sign is kept, so 7.5 between minValue 10
    // and maxValue 0 gives -2.5 / -10 = 0.25.
    if (std::fabs(range) < 1e-12f) return 0;
    return std::clamp((value() - minValue) / range, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::updateVisuals()
{
    // Only anchors along the track are written. At t = 0.25, right to left, the fill spans 0.75 to
    // 1 and the handle sits at 0.75.
    float t = normalizedValue();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    int axis = vertical ? 1 : 0;
    auto set = [&](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (UiRect* f = fillRect.get()) {
        set(f->anchorMin, reversed ? 1.0f - t : 0.0f);
        set(f->anchorMax, reversed ? 1.0f : t);
    }
    if (UiRect* h = handleRect.get()) {
        float at = reversed ? 1.0f - t : t;
        set(h->anchorMin, at);
        set(h->anchorMax, at);
    }
}

void Slider::dragTo(Vec2 p)
{
    // The track is the handle's parent (the handle slides inside it), else the fill's, else the slider itself.
    const UiRect* track = nullptr;
    // A parent without a UiRect leaves track null, so the search goes on to the next candidate.
    for (const Ref<UiRect>* r : {&handleRect, &fillRect})
        if (UiRect* rr = r->get(); rr && rr->gameObject().parent())
            if ((track = rr->gameObject().parent()->getComponent<UiRect>())) break;
    if (!track) track = gameObject().getComponent<UiRect>();
    if (!track) return;
    const UiBox& b = track->screenRect();
    bool vertical = direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    float len = vertical ? b.height() : b.width();
    if (len <= 0) return;
    // Finger and box are both in screen pixels, so the canvas scale cancels out: x = 300 on a
    // track from 200 to 600 gives 0.25, or 0.75 when reversed.
    float t = vertical ? (p.y - b.min.y) / len : (p.x - b.min.x) / len;
    t = std::clamp(t, 0.0f, 1.0f);
    setNormalizedValue(reversed ? 1.0f - t : t);
}

void Slider::awake() { checkBindings(onValueChanged, *this, "onValueChanged"); }

MF_REGISTER(Slider)
{
    t.base<UiControl>();
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("direction", &Slider::direction);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
    // Scene data sets the value quietly; scripts and bindings use the method, which notifies.
    t.property<float>(
        "value", [](const Slider& s) { return s.value(); },
        [](Slider& s, const float& v) { s.setValueWithoutNotify(v); });
    t.method("setValue", &Slider::setValue);
    t.method("value", &Slider::value);
    t.method("normalizedValue", &Slider::normalizedValue);
}

} // namespace mf
