/*
 * Shapes go through polygon(), which drops those that are invisible or outside the clip, passes on
 * whole those that lie inside, and cuts the rest against the four clip edges. emit() then appends
 * vertices and triangles to the list given to begin(). Until begin() is called shapes are dropped;
 * it opens the clip wide but does not empty the list.
 */
#include "platform/ui/ui_painter.h"

#include <algorithm>

namespace mf {

namespace {

// Leaves room to spare: polygon() takes at most 12 corners, and each of the four cuts adds at most
// one to a convex shape, which makes 16.
constexpr int kMaxCorners = 20;

// Rounds to the nearest byte: 0.78 gives 198.9 + 0.5, cut to 199.
uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

struct Corner {
    Vec2 p, uv;
};

// One Sutherland–Hodgman pass against the half plane where `inside` holds.
template <class Inside, class Cross> int clipAgainst(const Corner* in, int n, Corner* out, Inside inside, Cross cross)
{
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % n];
        bool ia = inside(a.p), ib = inside(b.p);
        if (ia) out[m++] = a;
        if (ia != ib && m < kMaxCorners) {
            // The two ends lie on different sides of the edge, so the divisor in `cross` is not
            // zero. Going from x = -10 to 30 against an edge at 0, t is 10 / 40 = 0.25, and uv
            // moves by the same quarter.
            float t = cross(a.p, b.p);
            out[m++] = {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t};
        }
        if (m >= kMaxCorners) break;
    }
    return m;
}

} // namespace

void UiPainter::begin(UiDrawList& out, const UiTexture* atlas, Vec2 whiteUv)
{
    out_ = &out;
    atlas_ = atlas;
    white_ = whiteUv;
    clip_ = {{-1e9f, -1e9f}, {1e9f, 1e9f}};
}

void UiPainter::rect(const UiBox& pos, Vec2 uv0, Vec2 uv1, Color c, const UiTexture* tex)
{
    Vec2 p[4] = {pos.min, {pos.max.x, pos.min.y}, pos.max, {pos.min.x, pos.max.y}};
    Vec2 uv[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
    polygon(p, uv, 4, c, tex);
}

void UiPainter::polygon(const Vec2* pos, const Vec2* uv, int count, Color c, const UiTexture* tex)
{
    if (!out_ || count < 3 || count > 12 || c.a <= 0.0f) return;
    uint8_t rgba[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    if (rgba[3] == 0) return;
    bool inside = true, outside = false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < count; ++i) {
        x0 = std::min(x0, pos[i].x), x1 = std::max(x1, pos[i].x);
        y0 = std::min(y0, pos[i].y), y1 = std::max(y1, pos[i].y);
    }
    if (x1 < clip_.min.x || x0 > clip_.max.x || y1 < clip_.min.y || y0 > clip_.max.y) outside = true;
    if (x0 < clip_.min.x || x1 > clip_.max.x || y0 < clip_.min.y || y1 > clip_.max.y) inside = false;
    if (outside) return;
    if (inside) {
        emit(pos, uv, count, rgba, tex);
        return;
    }
    // A pass must not write into the corners it reads, so two buffers take turns; after four
    // passes the result is back in `a`.
    Corner a[kMaxCorners], b[kMaxCorners];
    for (int i = 0; i < count; ++i) a[i] = {pos[i], uv[i]};
    int n = count;
    const UiBox k = clip_;
    n = clipAgainst(
        a, n, b, [&](Vec2 p) { return p.x >= k.min.x; }, [&](Vec2 p, Vec2 q) { return (k.min.x - p.x) / (q.x - p.x); });
    n = clipAgainst(
        b, n, a, [&](Vec2 p) { return p.x <= k.max.x; }, [&](Vec2 p, Vec2 q) { return (k.max.x - p.x) / (q.x - p.x); });
    n = clipAgainst(
        a, n, b, [&](Vec2 p) { return p.y >= k.min.y; }, [&](Vec2 p, Vec2 q) { return (k.min.y - p.y) / (q.y - p.y); });
    n = clipAgainst(
        b, n, a, [&](Vec2 p) { return p.y <= k.max.y; }, [&](Vec2 p, Vec2 q) { return (k.max.y - p.y) / (q.y - p.y); });
    if (n < 3) return;
    Vec2 cp[kMaxCorners], cuv[kMaxCorners];
    for (int i = 0; i < n; ++i) cp[i] = a[i].p, cuv[i] = a[i].uv;
    emit(cp, cuv, n, rgba, tex);
}

void UiPainter::emit(const Vec2* pos, const Vec2* uv, int count, const uint8_t rgba[4], const UiTexture* tex)
{
    if (!tex) tex = atlas_;
    auto& list = *out_;
    if (list.batches.empty() || list.batches.back().texture != tex)
        list.batches.push_back({tex, uint32_t(list.indices.size()), 0});
    // Indices count from the start of the whole vertex list, not from the start of the batch.
    uint32_t base = uint32_t(list.vertices.size());
    for (int i = 0; i < count; ++i)
        list.vertices.push_back({pos[i].x, pos[i].y, uv[i].x, uv[i].y, rgba[0], rgba[1], rgba[2], rgba[3]});
    // A fan over a convex polygon.
    for (int i = 1; i + 1 < count; ++i) {
        // Four corners give (0, 1, 2) and (0, 2, 3), six indices, which matches (4 - 2) * 3 below.
        list.indices.push_back(base);
        list.indices.push_back(base + uint32_t(i));
        list.indices.push_back(base + uint32_t(i + 1));
    }
    list.batches.back().indexCount += uint32_t(count - 2) * 3;
}

} // namespace mf
