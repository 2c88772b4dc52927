#pragma once
// Cameras. The enabled camera with the highest depth that has no target texture draws the screen; cameras with
// a target texture draw into it every frame before the screen (the minimap). Screen positions are in drawable
// pixels with the origin at the top left, like the pointer and the UI.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/render/render_live_list.h"
#include "platform/render/texture.h"

namespace mf {

enum class CameraClear : int32_t {
    Skybox = 1,     ///< the daylight sky (gradient, sun) behind everything
    SolidColor = 2, ///< clearColor
    Depth = 3,      ///< keep the colour, clear the depth
    Nothing = 4,
};

/// A ray from a camera through a screen point.
struct ViewRay {
    Vec3 origin;
    Vec3 direction; ///< unit length
};

class Camera : public Component {
public:
    /// Vertical field of view in degrees (perspective cameras).
    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 1000;
    /// Among screen cameras the highest depth draws; target cameras draw in increasing depth.
    float depth = 0;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    CameraClear clearFlags = CameraClear::Skybox;
    bool orthographic = false;
    /// Half the view's height in metres (orthographic cameras).
    float orthographicSize = 5;
    /// Draw into this render target instead of the screen.
    std::shared_ptr<Texture> targetTexture;
    /// Layers this camera draws.
    LayerMask cullingMask = LayerMask::all();

    /// The camera tagged "MainCamera" that is live, else the screen camera; null when there is none.
    static Camera* main();
    /// The live camera without a target texture with the highest depth (first enabled wins a tie).
    static Camera* screenCamera();
    /// Every live camera, in no particular order.
    static const std::vector<Camera*>& live() { return RenderLiveList<Camera>::items(); }
    /// The size of the screen in drawable pixels (the renderer keeps it current; 1280 × 720 until then).
    static void setScreenSize(int width, int height);
    static Vec2 screenSize();

    /// Pixels of the picture this camera draws (target texture or screen).
    Vec2 pixelSize() const;
    float aspect() const;
    /// World to camera (left-handed, +Z forward).
    Mat4 viewMatrix() const;
    /// Camera to GL clip space.
    Mat4 projectionMatrix() const;
    /// Screen position in pixels (top-left origin) and, in z, the distance in front of the camera.
    Vec3 worldToScreenPoint(Vec3 world) const;
    /// Like worldToScreenPoint but 0 to 1 over the picture (top-left origin).
    Vec3 worldToViewportPoint(Vec3 world) const;
    /// The ray from the camera through a screen pixel.
    ViewRay screenPointToRay(Vec2 pixel) const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderLiveList<Camera>;
    size_t liveSlot_ = RenderLiveList<Camera>::kNone;
    uint64_t enableOrder_ = 0;
};

} // namespace mf
