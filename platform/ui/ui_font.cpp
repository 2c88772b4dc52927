/*
 * Rasterises glyphs with stb_truetype when they are first asked for and packs them into one square
 * RGBA texture, in rows called shelves. On a miss in the glyph map, glyph() takes room from
 * allocate() and writes the coverage into the atlas. When room runs out the atlas grows once, then
 * is cleared and refilled on demand. Both steps raise the generation, which tells holders of glyph
 * pointers or texture coordinates to fetch them again.
 */
#include "platform/ui/ui_font.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include <stb_truetype.h>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace mf {

namespace {

constexpr int kAtlasStart = 1024;
constexpr int kAtlasMax = 2048;
constexpr int kWhiteSize = 4;

bool fileExists(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return bool(f);
}

// `info` points into `data`, so the bytes must stay in place as long as the face is used. `tried`
// makes a missing file cost one read and one warning, not one per glyph.
struct Face {
    std::string path;
    bool tried = false;
    bool ok = false;
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

} // namespace

struct UiFonts::Impl {
    Face faces[2];
    std::unique_ptr<UiTexture> atlas;
    int size = kAtlasStart;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    std::unordered_map<uint64_t, Glyph> glyphs;
    uint64_t generation = 1;

    // Creates the texture the first time. Later calls refill the same UiTexture object, so a
    // reference from atlas() stays good, while all Glyph pointers die with the map.
    void clearAtlas(int newSize)
    {
        size = newSize;
        std::vector<uint8_t> px(size_t(size) * size_t(size) * 4, 0);
        for (int y = 0; y < kWhiteSize; ++y)
            for (int x = 0; x < kWhiteSize; ++x) std::fill_n(&px[(size_t(y) * size_t(size) + size_t(x)) * 4], 4, 255);
        if (atlas)
            atlas->reset(size, size, std::move(px));
        else
            atlas = std::make_unique<UiTexture>("ui-glyph-atlas", size, size, std::move(px));
        glyphs.clear();
        // The first shelf begins beside the white block and counts its height, so no later shelf
        // can overlap it.
        shelfX = kWhiteSize + 1;
        shelfY = 0;
        shelfH = kWhiteSize;
        ++generation;
    }

    // Doubles the atlas keeping what is in it; glyph coordinates are rescaled.
    void grow()
    {
        int old = size;
        int next = size * 2;
        std::vector<uint8_t> px(size_t(next) * size_t(next) * 4, 0);
        const uint8_t* src = atlas->pixels();
        // Copied row by row because the row length changes, and before reset() replaces the pixels
        // that `src` points to.
        for (int y = 0; y < old; ++y)
            std::copy_n(src + size_t(y) * size_t(old) * 4, size_t(old) * 4, &px[size_t(y) * size_t(next) * 4]);
        atlas->reset(next, next, std::move(px));
        size = next;
        float k = float(old) / float(next);
        // Texels keep their place while the size doubles: column 256 is 0.25 of 1024 but 0.125 of
        // 2048.
        for (auto& [key, g] : glyphs) g.uv0 = g.uv0 * k, g.uv1 = g.uv1 * k;
        ++generation;
    }

    // Room for a w×h bitmap with a one-texel gap; false when even a cleared atlas cannot hold it.
    bool allocate(int w, int h, int& outX, int& outY)
    {
        // Three tries cover the longest path: at 1024 the first fails and grows, at 2048 the
        // second fails and clears, and the third starts on an empty atlas.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (shelfX + w + 1 > size) {
                shelfY += shelfH + 1;
                shelfX = 0;
                shelfH = 0;
            }
            if (shelfY + h + 1 <= size && w + 1 <= size) {
                outX = shelfX;
                outY = shelfY;
                shelfX += w + 1;
                shelfH = std::max(shelfH, h);
                return true;
            }
            if (size < kAtlasMax)
                grow();
            else
                clearAtlas(size);
        }
        return false;
    }

    Face& face(bool bold)
    {
        Face& f = faces[bold ? 1 : 0];
        if (f.tried) return f;
        f.tried = true;
        std::ifstream in(f.path, std::ios::binary);
        if (in) f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        int offset = f.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(f.data.data(), 0);
        f.ok = offset >= 0 && stbtt_InitFont(&f.info, f.data.data(), offset) != 0;
        if (!f.ok) {
            f.data.clear();
            logWarning("UI font ", f.path.empty() ? std::string("(none)") : f.path,
                       " is missing or unreadable: texts of that weight use the built-in fallback font");
        }
        return f;
    }
};

UiFonts::UiFonts() : impl_(std::make_unique<Impl>())
{
    impl_->clearAtlas(kAtlasStart);
    useDefaultFontFiles();
}

UiFonts::~UiFonts() = default;

UiFonts& UiFonts::instance()
{
    static UiFonts fonts;
    return fonts;
}

// Fresh faces have `tried` unset, so the new files are read at the next use of each weight, not
// here.
void UiFonts::setFontFiles(std::string regular, std::string bold)
{
    for (auto& f : impl_->faces) f = Face{};
    impl_->faces[0].path = std::move(regular);
    impl_->faces[1].path = std::move(bold);
    impl_->clearAtlas(kAtlasStart);
}

// Only the regular file is looked for, and only in the assets; the other folders are taken
// unchecked, and a bad path shows up as the warning in face(). Both weights come from the one
// folder chosen.
void UiFonts::useDefaultFontFiles()
{
    std::string dir = "/usr/share/fonts/truetype/dejavu/";
    if (fileExists(assetPath("fonts/DejaVuSans.ttf")))
        dir = assetPath("fonts/");
    else if (const char* env = std::getenv("MF_FONT_DIR"); env && *env)
        dir = std::string(env) + "/";
    setFontFiles(dir + "DejaVuSans.ttf", dir + "DejaVuSans-Bold.ttf");
}

bool UiFonts::available(bool bold) { return impl_->face(bold).ok; }

UiFonts::Metrics UiFonts::metrics(bool bold, int pixelSize)
{
    Face& f = impl_->face(bold);
    Metrics m;
    if (!f.ok) return m;
    float scale = stbtt_ScaleForMappingEmToPixels(&f.info, float(pixelSize));
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&f.info, &a, &d, &g);
    m.ascent = float(a) * scale;
    m.descent = float(d) * scale;
    m.lineGap = float(g) * scale;
    return m;
}

const UiFonts::Glyph* UiFonts::glyph(bool bold, int pixelSize, uint32_t cp)
{
    Face& f = impl_->face(bold);
    if (!f.ok) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    // A size of up to 512 needs bits 32 to 41, clear of the weight at bit 52 and of the 21 code
    // point bits at the bottom.
    uint64_t key = (uint64_t(bold) << 52) | (uint64_t(pixelSize) << 32) | uint64_t(cp & 0x1FFFFF);
    auto it = impl_->glyphs.find(key);
    if (it != impl_->glyphs.end()) return &it->second;

    float scale = stbtt_ScaleForMappingEmToPixels(&f.info, float(pixelSize));
    int index = stbtt_FindGlyphIndex(&f.info, int(cp));
    int advance = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f.info, index, &advance, &lsb);
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBox(&f.info, index, scale, scale, &ix0, &iy0, &ix1, &iy1);
    Glyph g;
    g.advance = float(advance) * scale;
    int w = ix1 - ix0, h = iy1 - iy0;
    int ax = 0, ay = 0;
    // allocate() may grow or clear the atlas, so its pixels and size are read only afterwards. A
    // glyph with no ink or no room is still cached: it keeps its advance and stays empty.
    if (w > 0 && h > 0 && impl_->allocate(w, h, ax, ay)) {
        std::vector<unsigned char> cov(size_t(w) * size_t(h));
        stbtt_MakeGlyphBitmap(&f.info, cov.data(), w, h, w, scale, scale, index);
        auto& px = impl_->atlas->editPixels();
        int size = impl_->size;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = &px[(size_t(ay + y) * size_t(size) + size_t(ax + x)) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = cov[size_t(y) * size_t(w) + size_t(x)];
            }
        impl_->atlas->touch();
        g.empty = false;
        g.x0 = float(ix0);
        g.x1 = float(ix1);
        // stb_truetype counts y downwards, so a box from -12 to 3 becomes y0 = -3 and y1 = 12.
        // Atlas rows run downwards too, which gives the bottom edge the larger v.
        g.y0 = float(-iy1);
        g.y1 = float(-iy0);
        float s = float(size);
        g.uv0 = {float(ax) / s, float(ay + h) / s};
        g.uv1 = {float(ax + w) / s, float(ay) / s};
    }
    return &impl_->glyphs.emplace(key, g).first->second;
}

float UiFonts::kerning(bool bold, int pixelSize, uint32_t left, uint32_t right)
{
    Face& f = impl_->face(bold);
    if (!f.ok) return 0;
    float scale = stbtt_ScaleForMappingEmToPixels(&f.info, float(pixelSize));
    return float(stbtt_GetCodepointKernAdvance(&f.info, int(left), int(right))) * scale;
}

const UiTexture& UiFonts::atlas() { return *impl_->atlas; }

// The centre of the white block, where linear filtering meets only white texels: 2 / 1024 at
// first, 2 / 2048 after growth, so ask again when the generation changes.
Vec2 UiFonts::whiteUv()
{
    float c = float(kWhiteSize) * 0.5f / float(impl_->size);
    return {c, c};
}

uint64_t UiFonts::generation() const { return impl_->generation; }

} // namespace mf
