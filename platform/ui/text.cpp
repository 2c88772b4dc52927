/*
 * Turns a UTF-8 string into positioned quads and paints them, with rasterised glyphs when the font
 * is available and stb_easy_font bars otherwise. layout works in stages: decode to code points,
 * measure and wrap into lines, then place each line by alignment. Its result sits in a one-entry
 * cache shared by paint and preferredSize, so a call with other arguments replaces it. Positions
 * run up and right from the rect's bottom-left corner, and paint shifts and stretches them onto
 * the screen.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include <stb_easy_font.h>

#include "platform/core/reflect.h"
#include "platform/ui/ui_font.h"

namespace mf {

namespace {

// A bad lead byte, a sequence cut off by the end or a wrong continuation byte yields U+FFFD and
// skips one byte, so decoding keeps advancing and can recover at the next byte. For C3 A9 the lead
// gives 3 and the second byte 0x29, so 3 << 6 | 0x29 = 0xE9.
void decodeUtf8(const std::string& s, std::vector<uint32_t>& out)
{
    out.clear();
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + size_t(len) > n) {
            ++i;
        } else {
            cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
            bool ok = true;
            for (int k = 1; k < len; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
                if ((cc >> 6) != 0x2) ok = false;
                cp = (cp << 6) | (cc & 0x3Fu);
            }
            if (!ok) cp = 0xFFFD, len = 1;
            i += size_t(len);
        }
        out.push_back(cp);
    }
}

// The fallback font draws ASCII only; its cells are 12 units high with capitals 7 units tall from the top.
constexpr float kFallbackEm = 10.0f;

// Measures '?' for whatever the fallback cannot draw. layout makes the same swap when drawing, so
// measured and drawn widths agree.
float fallbackAdvance(uint32_t cp, float k)
{
    char buf[2] = {cp >= 32 && cp < 127 ? char(cp) : '?', 0};
    return float(stb_easy_font_width(buf)) * k;
}

// `end` is exclusive, and `width` leaves out the newline or space the line broke at.
struct Line {
    size_t begin, end; // code point range
    float width;
};

} // namespace

// The returned reference points into cache_ and its contents hold until the next call. A new input
// that affects the result must be added both to this test and to the copies below, or old quads
// would be returned for it.
const Text::Layout& Text::layout(int px, float width, float height)
{
    UiFonts& fonts = UiFonts::instance();
    Layout& c = cache_;
    if (c.pixelSize == px && c.width == width && c.height == height && c.alignment == alignment && c.bold == bold &&
        c.wrap == wrap && c.lineSpacing == lineSpacing && c.generation == fonts.generation() && c.text == text)
        return c;

    // Rasterising new glyphs can grow or clear the atlas, which moves earlier glyphs: lay out again then.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Taken before the first glyph request, so the check at the end of the pass notices a
        // change during it, which would leave quads already collected with outdated uvs.
        uint64_t gen = fonts.generation();
        c.text = text;
        c.pixelSize = px;
        c.width = width;
        c.height = height;
        c.alignment = alignment;
        c.bold = bold;
        c.wrap = wrap;
        c.lineSpacing = lineSpacing;
        c.quads.clear();

        std::vector<uint32_t> cps;
        decodeUtf8(text, cps);
        bool tt = fonts.available(bold);
        // Pixels per fallback unit: 20 px gives k = 2, so lines are 24 px apart at spacing 1.
        float k = float(px) / kFallbackEm;
        float ascent, lineH;
        if (tt) {
            UiFonts::Metrics m = fonts.metrics(bold, px);
            ascent = m.ascent;
            lineH = (m.ascent - m.descent + m.lineGap) * lineSpacing;
        } else {
            ascent = 8.0f * k;
            lineH = 12.0f * k * lineSpacing;
        }
        auto advance = [&](size_t i) -> float {
            uint32_t cp = cps[i];
            if (!tt) return fallbackAdvance(cp, k);
            const UiFonts::Glyph* g = fonts.glyph(bold, px, cp);
            float a = g ? g->advance : 0;
            if (i > 0 && cps[i - 1] != '\n') a += fonts.kerning(bold, px, cps[i - 1], cp);
            return a;
        };

        // Greedy word wrap: break at the last space that fits, else before the glyph that does not fit.
        std::vector<Line> lines;
        size_t start = 0, lastSpace = size_t(-1);
        float w = 0, wAtSpace = 0;
        // Runs one step past the last code point to close the final line. Empty text thus yields
        // one empty line, and "a\n" yields two.
        for (size_t i = 0; i <= cps.size(); ++i) {
            if (i == cps.size() || cps[i] == '\n') {
                lines.push_back({start, i, w});
                start = i + 1, w = 0, lastSpace = size_t(-1);
                continue;
            }
            float a = advance(i);
            // Half a pixel of slack lets 100.3 fit a width of 100. `i > start` keeps at least one
            // code point on a line, so a rect narrower than a glyph cannot stall the loop.
            if (wrap && width > 0 && w + a > width + 0.5f && i > start) {
                // With glyphs 10 wide and no kerning, "aaa bbb" in a width of 50 overflows at the
                // second b (60). The line ends at the space with width 30 and scanning resumes at
                // the first b.
                if (lastSpace != size_t(-1) && lastSpace > start) {
                    lines.push_back({start, lastSpace, wAtSpace});
                    start = lastSpace + 1;
                    i = start - 1; // the loop's increment resumes at `start`
                    w = 0, lastSpace = size_t(-1);
                    continue;
                }
                lines.push_back({start, i, w});
                start = i, w = 0, lastSpace = size_t(-1);
                a = advance(i);
            }
            // The width is noted before the space is added, so a space dropped at the break does
            // not shift centred or right-aligned lines.
            if (cps[i] == ' ') lastSpace = i, wAtSpace = w;
            w += a;
        }

        // Relies on the enum's order, three columns to a row: MiddleRight = 5 gives column 2, row
        // 1.
        int a = int(alignment);
        int col = a % 3, row = a / 3;
        float total = float(lines.size()) * lineH;
        // Top of the first line, measured up from the bottom: height 100 and total 40 give 100, 70
        // or 40.
        float top = row == 0 ? height : row == 1 ? (height + total) * 0.5f : total;
        float widest = 0;
        for (size_t li = 0; li < lines.size(); ++li) {
            const Line& L = lines[li];
            widest = std::max(widest, L.width);
            float x = col == 0 ? 0.0f : col == 1 ? (width - L.width) * 0.5f : width - L.width;
            x = std::round(x);
            float baseline = std::round(top - ascent - float(li) * lineH);
            if (tt) {
                for (size_t i = L.begin; i < L.end; ++i) {
                    if (i > L.begin) x += fonts.kerning(bold, px, cps[i - 1], cps[i]);
                    const UiFonts::Glyph* g = fonts.glyph(bold, px, cps[i]);
                    if (!g) continue;
                    // Only the drawn position is rounded; x keeps its fraction, so rounding errors
                    // do not add up along the line.
                    float gx = std::round(x);
                    if (!g->empty)
                        c.quads.push_back(
                            {{{gx + g->x0, baseline + g->y0}, {gx + g->x1, baseline + g->y1}}, g->uv0, g->uv1, false});
                    x += g->advance;
                }
            } else {
                std::string ascii;
                for (size_t i = L.begin; i < L.end; ++i)
                    ascii.push_back(cps[i] >= 32 && cps[i] < 127 ? char(cps[i]) : '?');
                if (ascii.empty()) continue;
                // stb_easy_font writes 64 bytes per quad: four vertices of 16 bytes, each three
                // floats and a colour. The first and third, at offsets 0 and 32, are opposite
                // corners. Its y runs down, hence the subtraction from lineTop.
                std::vector<char> buf(ascii.size() * 300 + 64);
                int nq = stb_easy_font_print(0, 0, ascii.data(), nullptr, buf.data(), int(buf.size()));
                float lineTop = baseline + ascent;
                for (int q = 0; q < nq; ++q) {
                    const float* v0 = reinterpret_cast<const float*>(&buf[size_t(q) * 64]);
                    const float* v2 = reinterpret_cast<const float*>(&buf[size_t(q) * 64 + 32]);
                    UiBox b{{x + std::min(v0[0], v2[0]) * k, lineTop - std::max(v0[1], v2[1]) * k},
                            {x + std::max(v0[0], v2[0]) * k, lineTop - std::min(v0[1], v2[1]) * k}};
                    c.quads.push_back({b, {}, {}, true});
                }
            }
        }
        c.extent = {widest, total};
        c.generation = fonts.generation();
        if (c.generation == gen) break;
    }
    return c;
}

// Height 0 only shifts the quads, which are not used here; the extent depends on the lines alone.
Vec2 Text::preferredSize(float width)
{
    // Measured at the reference size: one reference pixel per pixel.
    const Layout& l = layout(std::max(1, int(std::lround(fontSize))), width, 0);
    return l.extent;
}

void Text::paint(UiPainter& painter, const UiPaintContext& ctx)
{
    Color c = color * ctx.tint;
    if (c.a <= 0 || text.empty() || ctx.rect.empty()) return;
    // Glyphs are rasterised at the canvas's pixel size; the transform scales stretch the quads like any widget.
    float cs = ctx.canvasScale;
    int px = std::max(1, int(std::lround(fontSize * cs)));
    // The scale beyond the canvas's own. With canvasScale 2 and pixelScale 3, font size 38 is
    // rasterised at 76, extra is 1.5 and a rect 300 wide is laid out as 200. A change in
    // pixelScale alone needs no new glyph size.
    Vec2 extra{ctx.pixelScale.x / cs, ctx.pixelScale.y / cs};
    float w = ctx.rect.width() / extra.x, h = ctx.rect.height() / extra.y;
    // Runs before the atlas is fetched below, because layout can rasterise glyphs and so change
    // the atlas.
    const Layout& l = layout(px, w, h);
    Vec2 o = ctx.rect.min;
    const UiTexture* atlas = painter.atlas();
    for (const Quad& q : l.quads) {
        UiBox b{{o.x + q.pos.min.x * extra.x, o.y + q.pos.min.y * extra.y},
                {o.x + q.pos.max.x * extra.x, o.y + q.pos.max.y * extra.y}};
        if (q.solid)
            painter.solid(b, c);
        else
            painter.rect(b, q.uv0, q.uv1, c, atlas);
    }
}

MF_REGISTER(Text)
{
    t.base<Graphic>();
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("bold", &Text::bold);
    t.field("wrap", &Text::wrap);
    t.field("lineSpacing", &Text::lineSpacing);
    t.method("setText", &Text::setText);
}

} // namespace mf
