/*
 * Keeps images as RGBA8 pixels with a unique id and a version number, and loads them through a
 * cache keyed by name. Replacing the pixels raises the version while the id stays the same.
 */
#include "platform/ui/ui_texture.h"

#include <atomic>

#include <stb_image.h>

#include "platform/core/assets.h"

namespace mf {

namespace {
std::atomic<uint64_t> nextTextureId{1};
}

UiTexture::UiTexture(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : name_(std::move(name)), id_(nextTextureId++), width_(width), height_(height), pixels_(std::move(rgba))
{
    // Forces the buffer to width × height × 4 bytes: a 2 by 2 texture given 12 bytes gains 4 zero
    // bytes, and surplus bytes are dropped.
    pixels_.resize(size_t(width_) * size_t(height_) * 4, 0);
}

void UiTexture::reset(int width, int height, std::vector<uint8_t> rgba)
{
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    pixels_.resize(size_t(width_) * size_t(height_) * 4, 0);
    ++version_;
}

std::shared_ptr<UiTexture> UiTexture::loadAsset(const std::string& name, std::string& err)
{
    return AssetCache<UiTexture>::get(
        name, err, [](const std::string& n, std::string& e) -> std::shared_ptr<UiTexture> {
            // Matches the prefix alone, and returns before a file is read.
            if (n.rfind("rendertarget:", 0) == 0)
                return std::make_shared<UiTexture>(n, 1, 1, std::vector<uint8_t>(4, 0));
            std::string bytes;
            if (!readAssetFile(n, bytes, e)) return nullptr;
            int w = 0, h = 0, channels = 0;
            // The final 4 makes stb_image deliver four channels whatever the file holds; the copy
            // below relies on that size.
            stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w,
                                                  &h, &channels, 4);
            if (!data) {
                const char* why = stbi_failure_reason();
                e = "not a readable image (" + std::string(why ? why : "unknown format") + ")";
                return nullptr;
            }
            std::vector<uint8_t> rgba(data, data + size_t(w) * size_t(h) * 4);
            stbi_image_free(data);
            return std::make_shared<UiTexture>(n, w, h, std::move(rgba));
        });
}

} // namespace mf
