#pragma once
// Puts the service overlays (ads placeholders and overlays, exit dialog, toast) on screen as scene objects, one per
// layout element, under a root object "ServiceOverlays" that is rebuilt after every scene load. The state and the
// layout live elsewhere (DesktopAds, NativeCompanion, overlay_layout.h); this system only mirrors them each frame,
// so it is the one piece that knows about widgets. Desktop only; the headless runner reads the services' state.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/services/overlay_layout.h"

namespace mf {

class GameObject;

class AdsOverlayView : public EngineSystem {
public:
    /// Name of the root object the view keeps in the current scene.
    static constexpr const char* kRootName = "ServiceOverlays";

    /// Screen size in density-independent units, read every frame (the renderer knows the window and its dpi).
    void setScreenSize(std::function<void(float& width, float& height)> size) { screenSize_ = std::move(size); }
    /// Pixels per density-independent unit (dpi / 160), for the widgets.
    void setPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 1; }

    /// Mirrors the layout into the scene (runs after the frame's game code, before drawing: add this system
    /// before the renderer).
    void endFrame() override;
    void sceneUnloading(Scene&) override;

    /// A press on the element `id` (the buttons' click handler). False when it does nothing now.
    bool press(const std::string& id);
    /// A press at a point in density-independent units; false when no overlay button is there.
    bool pressAt(float x, float y);

    /// The layout mirrored by the last endFrame.
    const std::vector<OverlayElement>& elements() const { return elements_; }
    /// The object that shows element `id`, or null.
    GameObject* objectFor(const std::string& id) const;

private:
    void buildRoot(Scene& scene);
    void applyWidgets(GameObject& obj, const OverlayElement& e);

    std::function<void(float&, float&)> screenSize_;
    float pixelsPerUnit_ = 1;
    Ref<GameObject> root_;
    std::map<std::string, Ref<GameObject>> objects_;
    std::vector<OverlayElement> elements_;
};

} // namespace mf
