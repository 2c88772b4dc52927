#include "platform/render/ui_layer.h"

#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_texture.h"

namespace mf {

void UiLayer::endFrame()
{
    const UiDrawList& list = ui_.buildDrawList();
    if (list.empty()) return;
    // The UI lays out with the origin at the bottom left and y up; the renderer's overlay takes the top left.
    vertices_.resize(list.vertices.size());
    float h = float(list.height);
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const UiVertex& v = list.vertices[i];
        vertices_[i] = {{v.x, h - v.y}, {v.u, v.v}, {v.r / 255.0f, v.g / 255.0f, v.b / 255.0f, v.a / 255.0f}};
    }
    std::span<const uint32_t> indices(list.indices);
    for (const UiDrawBatch& b : list.batches) {
        const UiTexture* t = b.texture;
        Uploaded& up = textures_[t->id()];
        if (t->external()) {
            // A camera's target texture (the minimap): the renderer has it under the same name.
            if (!up.texture) {
                std::string err;
                up.texture = Texture::loadAsset(t->assetName(), err);
            }
        } else if (!up.texture || up.version != t->version()) {
            if (up.texture && up.texture->width() == t->width() && up.texture->height() == t->height())
                up.texture->update(0, 0, t->width(), t->height(), t->pixels());
            else
                up.texture = Texture::fromPixels("ui:" + std::to_string(t->id()), t->width(), t->height(),
                                                 PixelFormat::RGBA8, t->pixels());
            up.version = t->version();
        }
        renderer_.drawUi(vertices_, indices.subspan(b.firstIndex, b.indexCount), up.texture);
    }
}

} // namespace mf
