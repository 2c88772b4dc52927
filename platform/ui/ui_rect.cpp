/*
 * Turns anchors, pivot, offset and size into a concrete box inside a parent box, and registers the
 * two component types, UiRect with its five fields.
 */
#include "platform/ui/ui_rect.h"

#include "platform/core/reflect.h"

namespace mf {

UiBox UiRect::placeIn(const UiBox& parent) const
{
    Vec2 ps = parent.size();
    Vec2 aMin{parent.min.x + anchorMin.x * ps.x, parent.min.y + anchorMin.y * ps.y};
    Vec2 aMax{parent.min.x + anchorMax.x * ps.x, parent.min.y + anchorMax.y * ps.y};
    // With equal anchors the anchor span is zero and the size is plain sizeDelta; anchors 0 and 1
    // in a 200 wide parent with sizeDelta -20 give 180.
    Vec2 size{aMax.x - aMin.x + sizeDelta.x, aMax.y - aMin.y + sizeDelta.y};
    Vec2 at{aMin.x + (aMax.x - aMin.x) * pivot.x + anchoredPosition.x,
            aMin.y + (aMax.y - aMin.y) * pivot.y + anchoredPosition.y};
    UiBox b;
    b.min = {at.x - size.x * pivot.x, at.y - size.y * pivot.y};
    b.max = {b.min.x + size.x, b.min.y + size.y};
    return b;
}

MF_REGISTER(UiRect)
{
    t.field("anchorMin", &UiRect::anchorMin);
    t.field("anchorMax", &UiRect::anchorMax);
    t.field("pivot", &UiRect::pivot);
    t.field("anchoredPosition", &UiRect::anchoredPosition);
    t.field("sizeDelta", &UiRect::sizeDelta);
}

MF_REGISTER(UiMask) {}

} // namespace mf
