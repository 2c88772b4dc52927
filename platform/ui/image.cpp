/*
 * Draws a box of plain colour or texture, whole or cut down to a fraction, as shapes handed to a
 * UiPainter. paint first shrinks the box to the texture's proportions if asked, then ties the uv
 * mapping to that box, and only then cuts it by the fill amount. Because the mapping comes before
 * the cut, a partial fill reveals part of the texture instead of squeezing all of it in.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/reflect.h"

namespace mf {

// std::clamp lets NaN through, since comparisons with NaN are false, so NaN is caught first.
void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

namespace {

// Where a ray from the centre of a box at `angle` (radians, anticlockwise from +x) leaves the box.
Vec2 edgePoint(Vec2 c, float hw, float hh, float angle)
{
    float dx = std::cos(angle), dy = std::sin(angle);
    // A ray almost parallel to a pair of sides gets a huge distance to them, so the other pair
    // decides. At angle 0 with hw = 50, ty is 1e30 and the point lands 50 to the right of the
    // centre.
    float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float t = std::min(tx, ty);
    return {c.x + dx * t, c.y + dy * t};
}

} // namespace

void Image::paint(UiPainter& painter, const UiPaintContext& ctx)
{
    Color c = color * ctx.tint;
    UiBox r = ctx.rect;
    if (c.a <= 0 || r.empty()) return;
    const UiTexture* tex = texture.get();
    if (tex && preserveAspect && tex->width() > 0 && tex->height() > 0) {
        float ta = float(tex->width()) / float(tex->height());
        Vec2 mid = r.center();
        // A box wider than the texture keeps its height and loses width, otherwise the reverse.
        // 200×100 with a square texture gives w = 50, so a centred 100×100.
        if (r.width() / r.height() > ta) {
            float w = r.height() * ta * 0.5f;
            r.min.x = mid.x - w, r.max.x = mid.x + w;
        } else {
            float h = r.width() / ta * 0.5f;
            r.min.y = mid.y - h, r.max.y = mid.y + h;
        }
    }
    // Texture rows run top to bottom, screen y runs up: the bottom of the rect samples v = 1.
    auto uvAt = [&](Vec2 p) -> Vec2 {
        if (!tex) return painter.whiteUv();
        return {(p.x - r.min.x) / r.width(), 1.0f - (p.y - r.min.y) / r.height()};
    };
    float f = fillAmount_;
    // Full fills of each method end here, so the radial code below can count on a sweep of less
    // than a whole turn.
    if (fillMethod == FillMethod::None || f >= 1.0f) {
        painter.rect(r, uvAt(r.min), uvAt(r.max), c, tex);
        return;
    }
    if (f <= 0.0f) return;
    switch (fillMethod) {
    case FillMethod::Horizontal:
    case FillMethod::Vertical: {
        UiBox b = r;
        bool fromEnd = fillOrigin == 1;
        if (fillMethod == FillMethod::Horizontal) {
            if (fromEnd)
                b.min.x = r.max.x - r.width() * f;
            else
                b.max.x = r.min.x + r.width() * f;
        } else {
            if (fromEnd)
                b.min.y = r.max.y - r.height() * f;
            else
                b.max.y = r.min.y + r.height() * f;
        }
        painter.rect(b, uvAt(b.min), uvAt(b.max), c, tex);
        break;
    }
    case FillMethod::Radial360: {
        Vec2 mid = r.center();
        float hw = r.width() * 0.5f, hh = r.height() * 0.5f;
        static constexpr float originAngle[4] = {-kPi * 0.5f, 0.0f, kPi * 0.5f, kPi};
        // An origin outside 0 to 3 would index past the table.
        float a0 = originAngle[std::clamp(fillOrigin, 0, 3)];
        float sweep = f * 2.0f * kPi;
        float dir = fillClockwise ? -1.0f : 1.0f;
        // Corners the sweep passes, in the order it reaches them.
        float cornerAngles[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw), std::atan2(-hh, hw)};
        std::pair<float, Vec2> passed[4];
        int nPassed = 0;
        for (float ca : cornerAngles) {
            // Angle from the start to this corner, measured in the sweep's own direction. fmod
            // keeps the sign of its dividend, hence the extra turn for negative results.
            float d = std::fmod((ca - a0) * dir, 2.0f * kPi);
            if (d < 0) d += 2.0f * kPi;
            if (d > 1e-5f && d < sweep) passed[nPassed++] = {d, edgePoint(mid, hw, hh, ca)};
        }
        for (int i = 1; i < nPassed; ++i)
            for (int j = i; j > 0 && passed[j].first < passed[j - 1].first; --j) std::swap(passed[j], passed[j - 1]);
        // Start, up to four corners and end make at most six points. On a square, a quarter
        // clockwise from the bottom gives bottom middle, bottom left corner and left middle, so
        // two triangles around the centre.
        Vec2 pts[6];
        int n = 0;
        pts[n++] = edgePoint(mid, hw, hh, a0);
        for (int i = 0; i < nPassed; ++i) pts[n++] = passed[i].second;
        pts[n++] = edgePoint(mid, hw, hh, a0 + dir * sweep);
        for (int i = 0; i + 1 < n; ++i) {
            Vec2 tri[3] = {mid, pts[i], pts[i + 1]};
            Vec2 uv[3] = {uvAt(tri[0]), uvAt(tri[1]), uvAt(tri[2])};
            painter.polygon(tri, uv, 3, c, tex);
        }
        break;
    }
    case FillMethod::None:
        break;
    }
}

MF_REGISTER(Graphic)
{
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

MF_REGISTER(Image)
{
    t.base<Graphic>();
    t.field("texture", &Image::texture);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("preserveAspect", &Image::preserveAspect);
    // Goes through the accessors because the stored amount is private and must stay within 0 to 1.
    t.property<float>(
        "fillAmount", [](const Image& i) { return i.fillAmount(); },
        [](Image& i, const float& v) { i.setFillAmount(v); });
    t.method("setFillAmount", &Image::setFillAmount);
    t.method("setColor", &Image::setColor);
    t.method("setAlpha", &Image::setAlpha);
}

} // namespace mf
