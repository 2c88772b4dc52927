#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect.h"

namespace mf {

float Canvas::scaleFor(int screenWidth, int screenHeight) const
{
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    float rw = referenceResolution.x > 1 ? referenceResolution.x : 1.0f;
    float rh = referenceResolution.y > 1 ? referenceResolution.y : 1.0f;
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending in log space keeps the result between the two ratios in the way a designer expects: halfway
    // between half and double size is the reference size, not 1.25 times it.
    float lw = std::log2(float(std::max(screenWidth, 1)) / rw);
    float lh = std::log2(float(std::max(screenHeight, 1)) / rh);
    return std::exp2(lw + (lh - lw) * m);
}

void Canvas::onEnable() { live_.push_back(this); }

void Canvas::onDisable() { live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end()); }

MF_REGISTER(Canvas)
{
    t.field("scaleMode", &Canvas::scaleMode);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("scaleFactor", &Canvas::scaleFactor);
    t.field("sortOrder", &Canvas::sortOrder);
}

} // namespace mf
