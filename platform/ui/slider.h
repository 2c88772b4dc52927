#pragma once
// A slider: a value between `minValue` and `maxValue` (whole numbers only when asked), shown by stretching
// `fillRect` and moving `handleRect` along the slider's track, and set by pressing and dragging anywhere on the
// slider. Every change of the value (a drag step, or `setValue` from code) calls `onValueChanged` once, passing
// the new value to bound methods that take a float; moves that leave the value as it was call nothing.

#include <cstdint>
#include <vector>

#include "platform/ui/ui_binding.h"
#include "platform/ui/ui_control.h"
#include "platform/ui/ui_rect.h"

namespace mf {

enum class SliderDirection : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public UiControl {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Stretched from the track's start to the value (its anchors are rewritten by the layout).
    Ref<UiRect> fillRect;
    /// Placed at the value (its anchors are rewritten by the layout); its parent is the track when set.
    Ref<UiRect> handleRect;
    std::vector<UiBinding> onValueChanged;

    /// The value, kept inside the range and rounded when `wholeNumbers`.
    float value() const;
    /// Sets the value and calls `onValueChanged` when the stored value changes.
    void setValue(float v);
    /// Sets the value without calling anything (scene data, restoring a saved setting quietly).
    void setValueWithoutNotify(float v) { value_ = v; }
    /// The value as a fraction of the range, 0 to 1.
    float normalizedValue() const;
    void setNormalizedValue(float t);

    /// Writes the fill and handle anchors for the current value (the layout calls this before placing them).
    void updateVisuals();

protected:
    void awake() override;
    void pointerDown(const PointerEvent& e) override { dragTo(e.position); }
    void pointerDrag(const PointerEvent& e) override { dragTo(e.position); }

private:
    float clampValue(float v) const;
    void dragTo(Vec2 screenPos);
    float value_ = 0;
};

} // namespace mf
