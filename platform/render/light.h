#pragma once
// Lights. The first live directional light is the sun: it lights every lit surface and, with shadows on, casts
// them from a shadow map that follows the screen camera. Point lights (muzzle flashes, fires) light what is
// within their range; the four strongest near the camera are used.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/render_live_list.h"

namespace mf {

enum class LightType : int32_t { Directional = 0, Point = 1 };
enum class LightShadows : int32_t { None = 0, Hard = 1, Soft = 2 };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    /// sRGB colour of the light.
    Color color{1.0f, 0.95f, 0.85f, 1};
    float intensity = 1;
    /// Reach of a point light in metres.
    float range = 10;
    LightShadows shadows = LightShadows::Soft;
    /// 0 (no shadow) to 1 (only ambient light in the shadow).
    float shadowStrength = 0.85f;
    /// Depth bias in shadow-map texels and normal offset in texels against self-shadowing.
    float shadowBias = 1.0f;
    float shadowNormalBias = 1.5f;

    /// The directional light that lights the world (first one with shadows, else the first), or null.
    static Light* sun();
    static const std::vector<Light*>& live() { return RenderLiveList<Light>::items(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderLiveList<Light>;
    size_t liveSlot_ = RenderLiveList<Light>::kNone;
};

} // namespace mf
