/*
 * Keeps a picture in up to three forms, encoded file bytes, decoded pixels and a GL texture, and
 * moves it on to the next when that is first needed. Loading reads just the size; decode()
 * produces the pixels, and glTexture() uploads them when the GL name is not valid or something is
 * marked dirty. The pixels stay in memory after the upload, so the texture can be filled again in
 * a new GL context. Render targets have no pixels here and get their framebuffer on the first
 * glFramebuffer() call. A file that cannot be read or decoded becomes a checker picture rather
 * than an error.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <stb_image.h>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace mf {

namespace {

constexpr const char* kRenderTargetPrefix = "rendertarget:";

// Overwrites w and h as well as the pixels, so the picture's size always matches its buffer.
// Setting the placeholder flag and the filter is left to the caller.
void fillPlaceholder(Texture& t, std::vector<uint8_t>& px, int& w, int& h)
{
    (void)t;
    // A magenta checker reads as "missing" from any distance.
    w = h = 8;
    px.resize(size_t(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[size_t((y * w + x) * 4)];
            // Squares are 4 pixels wide: pixel (5, 1) gives 1 + 0 = 1 and is dark, pixel (5, 6)
            // gives 1 + 1 = 2 and is bright.
            bool dark = ((x / 4) + (y / 4)) % 2 == 1;
            p[0] = dark ? 200 : 255;
            p[1] = 0;
            p[2] = dark ? 200 : 255;
            p[3] = 255;
        }
}

// Reads the size after the last '@', so "rendertarget:map@512x256" gives 512 by 256. A name
// without '@' is valid and means 256 by 256. Returns false if the two numbers are missing or
// outside 1 to 8192.
bool parseRenderTargetName(const std::string& name, int& w, int& h)
{
    w = h = 256;
    auto at = name.rfind('@');
    if (at == std::string::npos) return true;
    int a = 0, b = 0;
    if (std::sscanf(name.c_str() + at + 1, "%dx%d", &a, &b) != 2 || a <= 0 || b <= 0 || a > 8192 || b > 8192)
        return false;
    w = a;
    h = b;
    return true;
}

} // namespace

Texture::~Texture() { release(); }

void Texture::release()
{
    // Names of an earlier context are gone with it; deleting them would hit the current one.
    if (tex_.valid()) glDeleteTextures(1, &tex_.id);
    if (fbo_.valid()) glDeleteFramebuffers(1, &fbo_.id);
    if (depth_.valid()) glDeleteRenderbuffers(1, &depth_.id);
    tex_ = fbo_ = depth_ = {};
}

// The loader reports trouble in the log and leaves its error argument untouched; what it returns
// is a usable texture even when the file is missing.
std::shared_ptr<Texture> Texture::loadAsset(const std::string& name, std::string& err)
{
    return AssetCache<Texture>::get(name, err, [](const std::string& n, std::string&) -> std::shared_ptr<Texture> {
        // Searching backwards from position 0 can match just at the start, which makes this a
        // prefix test.
        if (n.rfind(kRenderTargetPrefix, 0) == 0) {
            int w, h;
            if (!parseRenderTargetName(n, w, h)) {
                logWarning("render target \"", n, "\": size is not WIDTHxHEIGHT; using 256x256");
                w = h = 256;
            }
            return renderTarget(n, w, h);
        }
        std::shared_ptr<Texture> t(new Texture());
        t->name_ = n;
        t->srgb_ = true;
        t->filter_ = TextureFilter::Trilinear;
        t->wrap_ = TextureWrap::Repeat;
        std::string bytes, readErr;
        if (!readAssetFile(n, bytes, readErr)) {
            logWarning("texture \"", n, "\": ", readErr, "; drawing the magenta placeholder");
            fillPlaceholder(*t, t->pixels_, t->width_, t->height_);
            t->placeholder_ = true;
            t->filter_ = TextureFilter::Nearest;
            return t;
        }
        // Only the size now; the pixels are decoded when the texture is first uploaded or read.
        int w = 0, h = 0, comp = 0;
        // This reads the header alone, so a file with damaged picture data passes here and turns
        // into the placeholder later, in decode().
        if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &comp)) {
            logWarning("texture \"", n, "\": cannot decode (", stbi_failure_reason(),
                       "); drawing the magenta placeholder");
            fillPlaceholder(*t, t->pixels_, t->width_, t->height_);
            t->placeholder_ = true;
            t->filter_ = TextureFilter::Nearest;
            return t;
        }
        t->width_ = w;
        t->height_ = h;
        // Non-empty encoded_ is also the sign that the pixels have not been decoded yet.
        t->encoded_ = std::move(bytes);
        return t;
    });
}

// Copies width * height pixels without row padding, 4 bytes each or 1 for A8. A null pointer gives
// a picture filled with 255, opaque white or full coverage. A8 holds coverage and not colour, so
// srgb is ignored for it.
std::shared_ptr<Texture> Texture::fromPixels(std::string name, int width, int height, PixelFormat format,
                                             const uint8_t* pixels, bool srgb)
{
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->format_ = format;
    t->srgb_ = srgb && format == PixelFormat::RGBA8;
    if (width <= 0 || height <= 0) {
        logWarning("texture \"", t->name_, "\": size ", width, "x", height, " is empty; using 1x1 white");
        width = height = 1;
        pixels = nullptr;
    }
    t->width_ = width;
    t->height_ = height;
    size_t bpp = format == PixelFormat::A8 ? 1 : 4;
    t->pixels_.assign(size_t(width) * size_t(height) * bpp, 255);
    if (pixels) std::memcpy(t->pixels_.data(), pixels, t->pixels_.size());
    return t;
}

// Makes no GL call, so a target can be created before there is a context; its storage is allocated
// on first use.
std::shared_ptr<Texture> Texture::renderTarget(std::string name, int width, int height)
{
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->width_ = std::max(1, width);
    t->height_ = std::max(1, height);
    t->renderTarget_ = true;
    return t;
}

const std::shared_ptr<Texture>& Texture::white()
{
    static const std::shared_ptr<Texture> w = [] {
        const uint8_t px[4] = {255, 255, 255, 255};
        return fromPixels("builtin:white", 1, 1, PixelFormat::RGBA8, px);
    }();
    return w;
}

// Does nothing if the bytes were already decoded or the texture did not come from a file. Asking
// for 4 channels makes the result RGBA whatever the file holds, hence the factor 4 below.
void Texture::decode() const
{
    if (encoded_.empty()) return;
    int w = 0, h = 0, comp = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(encoded_.data()), int(encoded_.size()), &w,
                                          &h, &comp, 4);
    // The bytes are dropped before the result is checked, so a failed decode is not tried again.
    encoded_.clear();
    encoded_.shrink_to_fit();
    // A size other than the one read at load counts as a failure too, because uploads and updates
    // compute offsets from width_ and height_.
    if (!data || w != width_ || h != height_) {
        if (data) stbi_image_free(data);
        logWarning("texture \"", name_, "\": cannot decode; drawing the magenta placeholder");
        auto& self = const_cast<Texture&>(*this);
        fillPlaceholder(self, pixels_, self.width_, self.height_);
        self.placeholder_ = true;
        self.filter_ = TextureFilter::Nearest;
        return;
    }
    pixels_.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
}

// The source is a w by h block without row padding in the texture's own format. The change reaches
// the GPU at the next glTexture() call, which sends the whole picture again.
void Texture::update(int x, int y, int w, int h, const uint8_t* pixels)
{
    if (renderTarget_ || !pixels) return;
    // Without decoding first, pixels_ would be empty here, and a later decode would overwrite the
    // change.
    decode();
    // Clip to the picture rather than trusting the caller's rectangle.
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x0 >= x1 || y0 >= y1) return;
    size_t bpp = format_ == PixelFormat::A8 ? 1 : 4;
    for (int row = y0; row < y1; ++row) {
        // The source is addressed from its own corner, so clipped parts are skipped: with x = -2
        // and w = 10, x0 is 0 and x1 is 8, and each row starts 2 pixels in.
        const uint8_t* src = pixels + (size_t(row - y) * size_t(w) + size_t(x0 - x)) * bpp;
        std::memcpy(&pixels_[(size_t(row) * size_t(width_) + size_t(x0)) * bpp], src, size_t(x1 - x0) * bpp);
    }
    dirty_ = true;
}

void Texture::setFilter(TextureFilter f)
{
    filter_ = f;
    samplerDirty_ = true;
}

void Texture::setWrap(TextureWrap w)
{
    wrap_ = w;
    samplerDirty_ = true;
}

void Texture::upload()
{
    // Also true after the context was replaced, so both dirty flags are raised and picture and
    // sampler settings are sent again.
    bool fresh = !tex_.valid();
    if (fresh) {
        tex_ = {};
        glGenTextures(1, &tex_.id);
        tex_.gen = gpu::generation();
        dirty_ = true;
        samplerDirty_ = true;
    }
    glBindTexture(GL_TEXTURE_2D, tex_.id);
    bool mips = filter_ == TextureFilter::Trilinear && !renderTarget_;
    if (dirty_) {
        decode();
        // Rows are packed without gaps. With GL's default alignment of 4, an A8 picture 5 pixels
        // wide would be read as if its rows were 8 bytes apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (renderTarget_) {
            // The null pointer allocates storage without filling it; the content comes from
            // drawing into the target.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        } else if (format_ == PixelFormat::A8) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
            // Sampled as white with the stored coverage as alpha, so one UI shader serves fonts and pictures.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, srgb_ ? GL_SRGB8_ALPHA8 : GL_RGBA8, width_, height_, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, pixels_.data());
        }
        if (mips) glGenerateMipmap(GL_TEXTURE_2D);
        dirty_ = false;
    }
    if (samplerDirty_) {
        GLint minF = filter_ == TextureFilter::Nearest ? GL_NEAREST : mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
        GLint magF = filter_ == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
        GLint wrap = wrap_ == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        samplerDirty_ = false;
    }
}

// Returns 0 without a live context. The name can change after a context loss, so ask for it at
// each use instead of storing it. An upload leaves this texture bound to the active unit.
GLuint Texture::glTexture()
{
    if (!gpu::alive()) return 0;
    if (!tex_.valid() || dirty_ || samplerDirty_) upload();
    return tex_.id;
}

// Building the framebuffer leaves framebuffer 0 bound, so the caller has to bind the returned name
// itself.
GLuint Texture::glFramebuffer()
{
    if (!renderTarget_ || !gpu::alive()) return 0;
    if (fbo_.valid() && tex_.valid()) return fbo_.id;
    fbo_ = depth_ = {};
    // The texture needs its storage before it is attached, or the framebuffer would be incomplete.
    GLuint tex = glTexture();
    glGenRenderbuffers(1, &depth_.id);
    depth_.gen = gpu::generation();
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.id);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(1, &fbo_.id);
    fbo_.gen = gpu::generation();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.id);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        logError("render target \"", name_, "\": framebuffer incomplete (", status, ")");
        return 0;
    }
    return fbo_.id;
}

// Ordinary RGBA textures are answered from memory without GL. An A8 texture, or a target without a
// framebuffer, gives an empty image. Reading a target waits until the GPU has finished drawing it.
PixelImage Texture::readPixels()
{
    PixelImage img;
    if (!renderTarget_) {
        if (format_ != PixelFormat::RGBA8) return img;
        decode();
        img.width = width_;
        img.height = height_;
        img.rgba = pixels_;
        return img;
    }
    GLuint fbo = glFramebuffer();
    if (!fbo) return img;
    img.width = width_;
    img.height = height_;
    img.rgba.resize(size_t(width_) * size_t(height_) * 4);
    GLint prev = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Cameras draw render targets with the top row at the bottom of GL's picture, i.e. first in memory.
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(prev));
    return img;
}

} // namespace mf
