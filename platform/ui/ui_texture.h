#pragma once
// A picture the UI draws: RGBA8 pixels kept in memory, rows from the top of the image down. Image widgets name
// them as assets ("textures/ui/coin.png"); the glyph atlas is one too. The renderer uploads a texture the first
// time it meets it in a draw list and again whenever `version()` changes; nothing here touches the GPU.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mf {

class UiTexture {
public:
    UiTexture(std::string name, int width, int height, std::vector<uint8_t> rgba);

    /// Loads a PNG, JPEG, TGA or BMP file under assets/ (cached by name: the same name gives the same texture).
    /// A name starting with "rendertarget:" names a picture the renderer draws (a camera's target, such as the
    /// minimap); it has no pixels here and the renderer supplies it when drawing.
    static std::shared_ptr<UiTexture> loadAsset(const std::string& name, std::string& err);
    const std::string& assetName() const { return name_; }

    /// A process-unique number: a renderer keys its GPU copies by this rather than by address.
    uint64_t id() const { return id_; }
    /// Changes whenever the pixels change (the glyph atlas grows as text needs new glyphs).
    uint64_t version() const { return version_; }
    int width() const { return width_; }
    int height() const { return height_; }
    /// width × height × 4 bytes, straight (not premultiplied) alpha, first row = top of the image.
    const uint8_t* pixels() const { return pixels_.data(); }
    /// Drawn by the renderer (a "rendertarget:" name): the pixels here are a transparent stand-in.
    bool external() const { return name_.rfind("rendertarget:", 0) == 0; }

    /// For the owner of a texture that is drawn into (the glyph atlas): the pixels, then `touch` once changed.
    std::vector<uint8_t>& editPixels() { return pixels_; }
    void touch() { ++version_; }
    /// Replaces size and pixels (the atlas growing); bumps the version.
    void reset(int width, int height, std::vector<uint8_t> rgba);

private:
    std::string name_;
    uint64_t id_;
    uint64_t version_ = 1;
    int width_, height_;
    std::vector<uint8_t> pixels_;
};

} // namespace mf
