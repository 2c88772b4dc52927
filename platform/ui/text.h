#pragma once
// A text label: UTF-8 text in the UI font (regular or bold), sized in reference pixels so it scales with the
// screen like everything else, aligned in its rect, wrapped at word boundaries when it is wider than the rect
// (explicit "\n" breaks lines too). Text does not take pointer hits unless asked, so labels on buttons and over
// the touch pad never block them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace mf {

enum class TextAlignment : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    std::string text;
    /// The em size in reference pixels (a 1080-pixel-high layout uses about 38 for body text, 76 for headlines).
    float fontSize = 38;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool bold = false;
    /// Break lines that are wider than the rect (else they run past its sides).
    bool wrap = true;
    /// Multiplies the font's line height.
    float lineSpacing = 1;

    void setText(const std::string& s) { text = s; }

    /// Size the text needs in reference pixels on the current screen, for a rect of `width` reference pixels
    /// (0: no wrapping).
    Vec2 preferredSize(float width = 0);

    void paint(UiPainter& painter, const UiPaintContext& ctx) override;

    /// One glyph placed relative to the rect's bottom-left corner, in screen pixels before the transform scales.
    struct Quad {
        UiBox pos;
        Vec2 uv0, uv1;
        bool solid; ///< a fallback-font bar (no texture sampling)
    };

private:
    struct Layout {
        std::string text;
        int pixelSize = 0;
        float width = 0, height = 0;
        TextAlignment alignment{};
        bool bold = false, wrap = false;
        float lineSpacing = 0;
        uint64_t generation = 0;
        std::vector<Quad> quads;
        Vec2 extent{};
    };
    const Layout& layout(int pixelSize, float width, float height);
    Layout cache_;
};

} // namespace mf
