#pragma once
// What the UI hands the renderer once per frame: every visible widget of every active canvas, in drawing order
// (lower canvas sort order first, then hierarchy order: parents before children, earlier siblings first), as
// indexed triangles grouped into as few batches as possible.
//
// Drawing it (the renderer's whole job for the UI):
//   - projection: Mat4::orthographic(0, width, 0, height, -1, 1): positions are screen pixels, origin at the
//     bottom-left corner, y up; no depth test, no face culling;
//   - blending: src_alpha, one_minus_src_alpha (colours and texels have straight alpha);
//   - fragment colour = texture(uv) * vertex colour (glyphs and solid fills use the atlas, whose white texel
//     makes the texture factor 1);
//   - each batch: bind the batch's texture (upload `pixels()` as RGBA8 without flipping rows the first time a
//     texture id is seen and again when its version changes; linear filtering, clamp to edge), then draw
//     `indexCount` indices (32-bit) starting at `firstIndex`, in batch order.
// Geometry is already clipped to masks on the CPU, so no scissor is needed.

#include <cstdint>
#include <vector>

namespace mf {

class UiTexture;

/// One corner: position in screen pixels (origin bottom left), texture coordinate (0,0 = first texel of the
/// pixel buffer, i.e. the top-left of the image), colour as straight-alpha RGBA bytes.
struct UiVertex {
    float x, y;
    float u, v;
    uint8_t r, g, b, a;
};

/// A run of triangles that share one texture.
struct UiDrawBatch {
    const UiTexture* texture = nullptr; ///< never null
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct UiDrawList {
    int width = 0, height = 0; ///< the screen size the list was built for
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawBatch> batches;

    void clear()
    {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
    bool empty() const { return indices.empty(); }
};

} // namespace mf
