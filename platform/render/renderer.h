#pragma once
// The renderer: an engine system that draws the scene at the end of every frame (after the delayed destroys) and
// presents it. Per frame: effects step (particles and trails on game time), the sun's shadow map, every camera
// that has a target texture, then the screen camera, then the UI batches, then screenshots, then the swap.
//
// Drawing: opaque surfaces are grouped by material and mesh and drawn instanced (one draw per group, whatever the
// number of objects), static batches draw per material and cell, blended surfaces, particles and trails are
// sorted far to near. Everything outside a camera's view is skipped (bounding boxes against the frustum).
//
// UI hook (used by the UI module): after the 3D pass the renderer draws screen-space triangle batches in the order
// they were submitted this frame. Coordinates are drawable pixels, origin top-left, y down; colours are sRGB with
// straight alpha, multiplied with the texture (an A8 texture reads as white with its alpha, for font atlases);
// batches submitted before the renderer's endFrame, or from an `onOverlay` callback, are drawn this frame:
//
//     std::vector<OverlayVertex> v = {{{10, 10}, {0, 0}, white}, {{110, 10}, {1, 0}, white}, ...};
//     std::vector<uint32_t> i = {0, 1, 2, 0, 2, 3};
//     renderer.drawUi(v, i, atlas);                  // or with a scissor rectangle: drawUi(v, i, atlas,
//     ScissorRect{..})
//
// Textures for the UI: Texture::fromPixels(name, w, h, PixelFormat::A8 or RGBA8, pixels); change them later with
// Texture::update (re-uploaded at the next draw).

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/render/effects.h"
#include "platform/render/render_settings.h"
#include "platform/render/static_batch.h"
#include "platform/render/texture.h"

namespace mf {

class Window;
class Camera;
class Light;
class Material;
class Mesh;

/// One corner of a UI triangle: drawable pixels (top-left origin), texture coordinate, sRGB colour.
struct OverlayVertex {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

/// A rectangle in drawable pixels, origin top-left.
struct ScissorRect {
    int x = 0, y = 0, width = 0, height = 0;
};

/// What the last frame cost the GPU side.
struct RenderStats {
    int drawCalls = 0;       ///< every draw call of the frame (shadow, cameras, sky, UI)
    int shadowDrawCalls = 0; ///< of which for the shadow map
    int uiDrawCalls = 0;     ///< of which for the UI
    int triangles = 0;
    int visibleRenderers = 0; ///< renderers drawn by the screen camera (batched ones excluded)
    int culledRenderers = 0;  ///< renderers the screen camera skipped as outside its view
    int staticBatches = 0;    ///< static batches drawn by the screen camera
    int particles = 0;
    int cameras = 0; ///< views drawn (target cameras and the screen)
    double cpuMilliseconds = 0;
};

/// Options of the renderer.
struct RendererOptions {
    int shadowMapSize = 2048;
    bool shadows = true;
};

class Renderer : public EffectsSystem {
public:
    explicit Renderer(Window& window, RendererOptions options = {});
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// False when the GPU programs could not be built (the log says why); the renderer then only clears.
    bool ok() const { return ok_; }

    void endFrame() override;
    void sceneLoaded(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;

    /// Draws and presents a frame now (what endFrame does after the effects step); for tools and benchmarks.
    void render();
    /// Builds the static batches of `scene` now (scene loads do it by themselves).
    void buildStaticBatches(Scene& scene) { batcher_.build(scene); }
    StaticBatcher& staticBatcher() { return batcher_; }

    /// Queues a screen-space triangle batch for this frame's UI pass (null texture: white).
    void drawUi(std::span<const OverlayVertex> vertices, std::span<const uint32_t> indices,
                const std::shared_ptr<Texture>& texture, std::optional<ScissorRect> scissor = std::nullopt);
    /// Called every frame after the 3D pass, where UI batches can be submitted; returns an id for removal.
    int onOverlay(std::function<void(Renderer&)> fn);
    void removeOverlay(int id);

    /// Writes the next presented frame to a PNG file.
    void requestScreenshot(std::string path);
    /// Hands the next presented frame to `fn` (rows top first).
    void requestCapture(std::function<void(const PixelImage&)> fn);

    const RenderStats& stats() const { return stats_; }
    /// The drawable size in pixels.
    Vec2 screenSize() const;
    /// Fog, ambient and sky when the scene has no RenderSettings.
    RenderEnvironment& defaultEnvironment() { return defaults_; }
    RendererOptions& options() { return options_; }
    Window& window() { return window_; }

private:
    struct Impl;
    Window& window_;
    RendererOptions options_;
    RenderEnvironment defaults_;
    RenderStats stats_;
    StaticBatcher batcher_;
    std::unique_ptr<Impl> impl_;
    bool ok_ = false;
};

} // namespace mf
