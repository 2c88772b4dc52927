#pragma once
// The UI's one sans font in two weights (DejaVu Sans and DejaVu Sans Bold), rasterised on demand into one glyph
// atlas at the exact pixel sizes the screen needs. The atlas also holds the white texel that solid fills sample,
// so a whole screen of panels and labels is one texture. A missing font file gives one warning and the built-in
// fallback (a small line font drawn as solid quads).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/math.h"
#include "platform/ui/ui_texture.h"

namespace mf {

class UiFonts {
public:
    struct Glyph {
        /// Bitmap box relative to the pen on the baseline, pixels, y up.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        /// Atlas coordinates of the box's bottom-left and top-right corners.
        Vec2 uv0{}, uv1{};
        float advance = 0;
        bool empty = true; ///< nothing to draw (a space)
    };
    struct Metrics {
        float ascent = 0, descent = 0, lineGap = 0; ///< pixels; descent is negative
    };

    static UiFonts& instance();

    /// Reads the two weights from these files from now on (tests, other platforms); drops every cached glyph.
    void setFontFiles(std::string regular, std::string bold);
    /// The default files: assets/fonts/ when the game ships them, else the system's DejaVu folder
    /// (MF_FONT_DIR overrides it).
    void useDefaultFontFiles();

    /// Whether the weight has a TrueType font (else the fallback draws it).
    bool available(bool bold);
    Metrics metrics(bool bold, int pixelSize);
    /// The glyph of a code point at a pixel size (rasterised into the atlas on first use), or null when the
    /// weight has no font. Pointers stay valid until the atlas is rebuilt (generation changes).
    const Glyph* glyph(bool bold, int pixelSize, uint32_t codepoint);
    float kerning(bool bold, int pixelSize, uint32_t left, uint32_t right);

    const UiTexture& atlas();
    Vec2 whiteUv();
    /// Changes when the atlas was cleared (every glyph position is new): laid-out text must be laid out again.
    uint64_t generation() const;

    ~UiFonts();

private:
    UiFonts();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace mf
