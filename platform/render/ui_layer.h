#pragma once
// Draws the UI: each frame takes the UI system's batched quads and hands them to the renderer, uploading the UI
// textures (pictures and the glyph atlas) when they are first seen or change. Add it after the UI system and
// before the renderer.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"

namespace mf {

class Renderer;
class Texture;
class UiSystem;
struct OverlayVertex;

class UiLayer : public EngineSystem {
public:
    UiLayer(UiSystem& ui, Renderer& renderer) : ui_(ui), renderer_(renderer) {}
    void endFrame() override;

private:
    struct Uploaded {
        uint64_t version = 0;
        std::shared_ptr<Texture> texture;
    };
    UiSystem& ui_;
    Renderer& renderer_;
    std::unordered_map<uint64_t, Uploaded> textures_;
    std::vector<OverlayVertex> vertices_;
};

} // namespace mf
