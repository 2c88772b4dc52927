#pragma once
// Turns widget shapes into the draw list: clips them to the current mask on the CPU and appends triangles,
// starting a new batch only when the texture changes.

#include "platform/core/math.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_rect.h"

namespace mf {

class UiTexture;

/// Where and how one widget is drawn this frame.
struct UiPaintContext {
    UiBox rect;                  ///< screen rect in pixels, scales applied
    Vec2 pixelScale{1, 1};       ///< screen pixels per reference pixel at this object
    float canvasScale = 1;       ///< screen pixels per reference pixel of the canvas alone
    Color tint = Color::white(); ///< a control's state colour (pressed, dimmed), multiplied in
};

class UiPainter {
public:
    void begin(UiDrawList& out, const UiTexture* atlas, Vec2 whiteUv);
    /// Clip rect in screen pixels for everything that follows.
    void setClip(const UiBox& clip) { clip_ = clip; }
    const UiTexture* atlas() const { return atlas_; }
    Vec2 whiteUv() const { return white_; }

    /// A rect with the texture coordinates of its bottom-left and top-right corners; null texture: solid colour.
    void rect(const UiBox& pos, Vec2 uvBottomLeft, Vec2 uvTopRight, Color c, const UiTexture* tex);
    void solid(const UiBox& pos, Color c) { rect(pos, white_, white_, c, nullptr); }
    /// A convex polygon of up to 12 corners in either winding; null texture: solid colour.
    void polygon(const Vec2* pos, const Vec2* uv, int count, Color c, const UiTexture* tex);

private:
    void emit(const Vec2* pos, const Vec2* uv, int count, const uint8_t rgba[4], const UiTexture* tex);

    UiDrawList* out_ = nullptr;
    const UiTexture* atlas_ = nullptr;
    Vec2 white_{};
    UiBox clip_{};
};

/// Multiplies two colours component by component.
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace mf
