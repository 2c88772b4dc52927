/*
 * Writes small image and JSON files to the temp directory, loads them by path as assets and
 * compares pixels, settings and logged warnings. A failed load still returns an object, marked as
 * a placeholder, so the tests look at that mark and at the log rather than for null. Loading
 * shares one object per name, so a file name reused with other content could return the earlier
 * object.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <stb_image_write.h>

#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"

using namespace mf;

namespace {

// Counts warning lines from construction to destruction. The sink holds a pointer to this object,
// so keep it a local that is neither copied nor moved; the destructor must unregister it before
// the memory goes.
struct Warnings {
    int count = 0;
    std::string last;
    int id;
    Warnings()
    {
        id = Log::addSink([this](LogLevel l, std::string_view line) {
            if (l == LogLevel::Warning) ++count, last = std::string(line);
        });
    }
    ~Warnings() { Log::removeSink(id); }
};

std::string temp(const std::string& name) { return testing::TempDir() + name; }

} // namespace

TEST(Texture, MissingOrBrokenFileIsAMagentaPlaceholderThatWarnsOnce)
{
    std::string broken = temp("broken.png");
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the load.
    std::ofstream(broken) << "this is not a picture";
    for (const std::string& name : {std::string("textures/no_such_file.png"), broken}) {
        Warnings w;
        std::string err;
        auto t = Texture::loadAsset(name, err);
        ASSERT_TRUE(t) << name;
        EXPECT_TRUE(t->isPlaceholder()) << name;
        // An image of no size would let the pixel loop pass without checking anything.
        ASSERT_GT(t->width(), 0);
        // Every pixel is a shade of magenta: red and blue equal and strong, no green.
        for (size_t i = 0; i < t->pixels().size(); i += 4) {
            EXPECT_GE(t->pixels()[i], 200);
            EXPECT_EQ(t->pixels()[i + 1], 0);
            EXPECT_EQ(t->pixels()[i + 2], t->pixels()[i]);
        }
        EXPECT_EQ(w.count, 1) << name;
        EXPECT_NE(w.last.find(name), std::string::npos) << w.last;
        // The placeholder is kept under its name like a good texture, so the second load has
        // nothing new to warn about.
        EXPECT_EQ(Texture::loadAsset(name, err).get(), t.get());
        EXPECT_EQ(w.count, 1) << name << " warned again";
    }
}

TEST(Texture, LoadsPngRowsTopFirst)
{
    // 2 × 2: red, green on the top row; blue, white below.
    const uint8_t px[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::string path = temp("tiny.png");
    ASSERT_TRUE(stbi_write_png(path.c_str(), 2, 2, 4, px, 8));
    std::string err;
    auto t = Texture::loadAsset(path, err);
    ASSERT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 2);
    EXPECT_TRUE(t->srgb());
    // Byte equality means no row flip and no colour conversion: srgb is a flag beside the stored
    // values.
    EXPECT_EQ(std::vector<uint8_t>(px, px + 16), t->pixels());
}

TEST(Texture, PixelsMadeInCodeAndPartialUpdatesStayInside)
{
    std::vector<uint8_t> a8(4 * 4, 0);
    auto t = Texture::fromPixels("atlas", 4, 4, PixelFormat::A8, a8.data());
    EXPECT_EQ(t->format(), PixelFormat::A8);
    EXPECT_EQ(t->pixels().size(), 16u);
    const uint8_t patch[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The source keeps its row length of 3 when clipped: the patch's second row starts at patch[3]
    // = 4, so the value 3 is dropped, and 4 and 5 land at offsets 14 and 15.
    t->update(2, 2, 3, 3, patch); // hangs over the right and bottom edges: only the inside part lands
    EXPECT_EQ(t->pixels()[2 * 4 + 2], 1);
    EXPECT_EQ(t->pixels()[2 * 4 + 3], 2);
    EXPECT_EQ(t->pixels()[3 * 4 + 2], 4);
    EXPECT_EQ(t->pixels()[3 * 4 + 3], 5);
    EXPECT_EQ(t->pixels()[0], 0);

    Warnings w;
    auto empty = Texture::fromPixels("empty", 0, 5, PixelFormat::RGBA8, nullptr);
    // A zero width is raised to 1 with one warning, and null pixel data is accepted.
    EXPECT_EQ(empty->width(), 1);
    EXPECT_EQ(w.count, 1);
}

TEST(Texture, RenderTargetNamesCarryTheirSize)
{
    std::string err;
    auto a = Texture::loadAsset("rendertarget:minimap@128x64", err);
    EXPECT_TRUE(a->isRenderTarget());
    EXPECT_EQ(a->width(), 128);
    EXPECT_EQ(a->height(), 64);
    auto b = Texture::loadAsset("rendertarget:mirror", err);
    // Without an @ part the width falls back to 256.
    EXPECT_EQ(b->width(), 256);
    EXPECT_EQ(Texture::loadAsset("rendertarget:minimap@128x64", err).get(), a.get());
}

TEST(Material, ReadsItsFileAndSharesOneObjectPerName)
{
    const uint8_t px[4] = {10, 20, 30, 255};
    std::string png = temp("skin.png");
    ASSERT_TRUE(stbi_write_png(png.c_str(), 1, 1, 4, px, 4));
    std::string path = temp("robot.json");
    // The path goes into the JSON unescaped, so a temp directory with quotes or backslashes in its
    // name would break the text.
    std::ofstream(path) << R"({"shader": "unlit", "color": "#ff8000", "mainTexture": ")" << png
                        << R"(", "tiling": [2, 3], "emission": [0.1, 0.2, 0.3], "smoothness": 0.7,
                               "doubleSided": true})";
    std::string err;
    auto m = Material::loadAsset(path, err);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->isPlaceholder());
    EXPECT_EQ(m->shader(), ShaderKind::Unlit);
    // 0x80 is 128, so green is 128 / 255 = 0.502, with no conversion to linear.
    EXPECT_NEAR(m->color().g, 128.0f / 255.0f, 1e-3f);
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture()->assetName(), png);
    EXPECT_EQ(m->tiling(), (Vec2{2, 3}));
    EXPECT_FLOAT_EQ(m->smoothness(), 0.7f);
    EXPECT_TRUE(m->doubleSided());
    EXPECT_EQ(Material::loadAsset(path, err).get(), m.get());

    // Loads of one path share an object, so a change meant for one user needs a clone. The texture
    // stays shared between the two.
    auto copy = m->clone("robot copy");
    copy->setColor(Color::black());
    EXPECT_NE(m->color(), Color::black());
    EXPECT_EQ(copy->mainTexture(), m->mainTexture());
}

TEST(Material, BrokenFilesWarnAndDrawMagenta)
{
    struct Case {
        const char* file;
        const char* text;
        const char* reason;
    };
    // An unknown key rejects the whole file, so a misspelt setting shows up instead of being
    // ignored.
    const Case cases[] = {
        {"mat_shader.json", R"({"shader": "glass"})", "shader"},
        {"mat_key.json", R"({"colour": "#ffffff"})", "unknown key"},
        {"mat_color.json", R"({"color": "blue"})", "color"},
        {"mat_syntax.json", R"({"color": )", "JSON"},
    };
    for (const Case& c : cases) {
        std::string path = temp(c.file);
        std::ofstream(path) << c.text;
        Warnings w;
        std::string err;
        auto m = Material::loadAsset(path, err);
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->isPlaceholder()) << c.file;
        EXPECT_EQ(m->color(), (Color{1, 0, 1, 1})) << c.file;
        EXPECT_EQ(w.count, 1) << c.file;
        EXPECT_NE(w.last.find(c.reason), std::string::npos) << w.last;
    }
    // A material whose texture is missing still loads; the texture shows the placeholder.
    std::string path = temp("mat_missing_tex.json");
    std::ofstream(path) << R"({"mainTexture": "textures/gone.png"})";
    std::string err;
    auto m = Material::loadAsset(path, err);
    EXPECT_FALSE(m->isPlaceholder());
    ASSERT_TRUE(m->mainTexture());
    EXPECT_TRUE(m->mainTexture()->isPlaceholder());
}
