#pragma once
// The root of a screen (or of one layer of it): everything below it is laid out in reference pixels and drawn in
// screen space. With ScaleWithScreenSize the reference resolution is scaled to the screen, blending the width and
// height ratios geometrically by `matchWidthOrHeight` (0: follow the width, 1: follow the height), so a layout
// made for 1920×1080 keeps its proportions on a 19.5:9 phone. Higher `sortOrder` draws on top and takes the
// pointer first; equal orders go by hierarchy order. A canvas below another canvas is part of that one.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mf {

enum class CanvasScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
public:
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;
    /// Screen pixels per reference pixel in ConstantPixelSize mode.
    float scaleFactor = 1;
    int sortOrder = 0;

    /// Screen pixels per reference pixel on a screen of this size.
    float scaleFor(int screenWidth, int screenHeight) const;

    /// Every canvas that is active and enabled, in the order they became so.
    static const std::vector<Canvas*>& live() { return live_; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    static inline std::vector<Canvas*> live_;
};

} // namespace mf
