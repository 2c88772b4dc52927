#pragma once
// Textures: images loaded from PNG or JPG files under assets/, pictures made in code (font atlases, generated
// skins) and render targets that a camera draws into (the minimap).
//
// Conventions: pixel rows are stored top row first and texture coordinate (0, 0) is the top-left corner of the
// image, for meshes and for the UI alike. Files are colour images (sRGB); pictures made in code are taken as they
// are unless `srgb` is asked for. A missing or broken file gives a visible magenta placeholder and one warning.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gpu.h"

namespace mf {

enum class PixelFormat : int32_t {
    RGBA8 = 0, ///< 4 bytes a pixel, straight alpha
    A8 = 1,    ///< 1 byte a pixel, sampled as white with that alpha (font atlases, masks)
};

enum class TextureFilter : int32_t { Nearest = 0, Linear = 1, Trilinear = 2 };
enum class TextureWrap : int32_t { Repeat = 0, Clamp = 1 };

/// An RGBA8 picture in memory, rows top first.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    /// The pixel at (x, y), y counted from the top; {0,0,0,0} outside.
    struct Pixel {
        uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    Pixel at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height) return {};
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    /// A texture by asset name: "textures/robot_0.png", or "rendertarget:NAME@WxH" for a render target (the
    /// size is optional, 256x256 by default). Never null: a file that cannot be read gives the placeholder look
    /// (its own object, so that name warns only once) and a warning.
    static std::shared_ptr<Texture> loadAsset(const std::string& name, std::string& err);
    /// A texture made in code from `pixels` (rows top first; 4 or 1 bytes a pixel by `format`).
    static std::shared_ptr<Texture> fromPixels(std::string name, int width, int height, PixelFormat format,
                                               const uint8_t* pixels, bool srgb = false);
    /// A colour target a camera can draw into (with its own depth buffer).
    static std::shared_ptr<Texture> renderTarget(std::string name, int width, int height);
    /// A 1×1 white texture (untextured materials, plain UI quads).
    static const std::shared_ptr<Texture>& white();

    const std::string& assetName() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    PixelFormat format() const { return format_; }
    /// The colours are sRGB-encoded and are decoded to linear light when sampled by 3D shaders.
    bool srgb() const { return srgb_; }
    /// This is the stand-in for a file that could not be loaded.
    bool isPlaceholder() const { return placeholder_; }
    bool isRenderTarget() const { return renderTarget_; }
    /// The CPU copy of the pixels (empty for render targets).
    /// The pixels (a file's picture is decoded on first use: headless runs never pay for it).
    const std::vector<uint8_t>& pixels() const
    {
        decode();
        return pixels_;
    }

    /// Replaces a rectangle of the pixels (same format, rows top first); the GPU copy follows at the next use.
    void update(int x, int y, int width, int height, const uint8_t* pixels);
    void setFilter(TextureFilter f);
    TextureFilter filter() const { return filter_; }
    void setWrap(TextureWrap w);
    TextureWrap wrap() const { return wrap_; }

    // Renderer side: valid only while a GL context is current.
    /// The GL texture, uploaded (again) when needed.
    GLuint glTexture();
    /// The framebuffer of a render target (0 for ordinary textures).
    GLuint glFramebuffer();
    /// Reads a render target back (tests, tools); empty when there is no context.
    PixelImage readPixels();

private:
    Texture() = default;
    void upload();
    void release();
    void decode() const;

    std::string name_;
    int width_ = 0, height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8;
    TextureFilter filter_ = TextureFilter::Linear;
    TextureWrap wrap_ = TextureWrap::Clamp;
    bool srgb_ = false;
    bool placeholder_ = false;
    bool renderTarget_ = false;
    bool dirty_ = true;
    bool samplerDirty_ = true;
    mutable std::vector<uint8_t> pixels_;
    mutable std::string encoded_; ///< the file's bytes until they are decoded
    gpu::Name tex_, fbo_, depth_;
};

} // namespace mf
