#pragma once
// A rectangle of colour or of a texture, optionally filled only in part: a bar that empties to one side
// (Horizontal, Vertical) or a clock-hand sweep (Radial360), by `fillAmount` from 0 to 1.

#include <cstdint>
#include <memory>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_texture.h"

namespace mf {

enum class FillMethod : int32_t { None = 0, Horizontal = 1, Vertical = 2, Radial360 = 3 };

class Image : public Graphic {
public:
    /// Null: a solid rectangle of `color`.
    std::shared_ptr<UiTexture> texture;
    FillMethod fillMethod = FillMethod::None;
    /// Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom,
    /// 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills sweep clockwise from the origin (else anticlockwise).
    bool fillClockwise = true;
    /// Fit the texture inside the rect with its own proportions, centred, instead of stretching it.
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    /// Stores the nearest value in [0, 1]; NaN counts as 0.
    void setFillAmount(float amount);
    void setColor(Color c) { color = c; }
    void setAlpha(float a) { color.a = a; }

    void paint(UiPainter& painter, const UiPaintContext& ctx) override;

private:
    float fillAmount_ = 1;
};

} // namespace mf
