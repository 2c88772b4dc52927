#pragma once
// The look of the world that is not tied to one object: fog, ambient light, sky colours and the reach of the
// sun's shadows. A scene sets them with a RenderSettings component; without one the renderer's defaults apply
// (bright daylight with a light haze).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/render_live_list.h"

namespace mf {

enum class FogMode : int32_t { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

/// The values themselves (all colours sRGB).
struct RenderEnvironment {
    bool fog = true;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.74f, 0.82f, 0.90f, 1};
    float fogStartDistance = 60;
    float fogEndDistance = 320;
    /// Exponential modes: extinction per metre.
    float fogDensity = 0.006f;
    /// Ambient light from above, from the horizon and from below, scaled by ambientIntensity.
    Color ambientSkyColor{0.58f, 0.68f, 0.82f, 1};
    Color ambientEquatorColor{0.62f, 0.64f, 0.66f, 1};
    Color ambientGroundColor{0.40f, 0.37f, 0.33f, 1};
    float ambientIntensity = 1;
    /// The sky of Skybox cameras: zenith and horizon colours (the horizon meets the fog).
    Color skyColor{0.32f, 0.55f, 0.90f, 1};
    Color horizonColor{0.74f, 0.82f, 0.90f, 1};
    /// Shadows are drawn up to this far from the camera.
    float shadowDistance = 90;
};

class RenderSettings : public Component, public RenderEnvironment {
public:
    /// The first live RenderSettings, or null.
    static RenderSettings* active();
    static const std::vector<RenderSettings*>& live() { return RenderLiveList<RenderSettings>::items(); }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class RenderLiveList<RenderSettings>;
    size_t liveSlot_ = RenderLiveList<RenderSettings>::kNone;
};

} // namespace mf
