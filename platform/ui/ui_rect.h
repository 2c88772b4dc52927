#pragma once
// The rectangle of a UI object, placed relative to its parent's rectangle (the screen for an object right under a
// canvas) with the usual anchors-and-pivot model, all in the canvas's reference pixels:
//   - anchorMin / anchorMax: corners of the anchor area as fractions of the parent (0,0 bottom left, 1,1 top
//     right); equal anchors pin a point, different anchors stretch with the parent;
//   - sizeDelta: the size minus the anchor area's size (the plain size when the anchors are equal);
//   - pivot: the point of the rect (fractions of its own size) that `anchoredPosition` places, and the point it
//     scales about;
//   - anchoredPosition: the pivot's offset from the anchor area's point at the pivot fractions.
// The object's transform scale (x, y) scales the rect and its children about the pivot (attention pulses,
// buttons shrunk to 0.8); the transform's position and rotation are not used by the UI.

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace mf {

/// An axis-aligned box (screen pixels or reference pixels, y up).
struct UiBox {
    Vec2 min{}, max{};
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return {width(), height()}; }
    Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    bool empty() const { return !(max.x > min.x && max.y > min.y); }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    UiBox intersect(const UiBox& o) const
    {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
                {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }
};

class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};

    /// The rect inside a parent rect (both in reference pixels), before any scale.
    UiBox placeIn(const UiBox& parent) const;

    /// Where the last layout put the rect on screen (pixels, origin bottom left), scales applied.
    const UiBox& screenRect() const { return screen_; }
    /// The part of `screenRect` left visible by the masks above it.
    const UiBox& visibleRect() const { return visible_; }
    Vec2 screenCenter() const { return screen_.center(); }
    /// Screen pixels per reference pixel here: the canvas scale times the transform scales down to this object.
    Vec2 pixelScale() const { return pixelScale_; }
    /// Which layout pass placed it last (0: never); a rect under no active canvas keeps an old number.
    uint64_t layoutPass() const { return layoutPass_; }

private:
    friend class UiSystem;
    UiBox screen_{};
    UiBox visible_{};
    Vec2 pixelScale_{1, 1};
    uint64_t layoutPass_ = 0;
};

/// Clips everything below its object (not the object's own graphic) to the object's rect, for drawing and for
/// pointer hits.
class UiMask : public Component {};

} // namespace mf
