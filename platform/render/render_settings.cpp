/*
 * Exposes the environment values to reflection by name and keeps enabled components in a live
 * list, from which the active one is taken.
 */
#include "platform/render/render_settings.h"

#include "platform/core/reflect.h"

namespace mf {

MF_REGISTER(RenderSettings)
{
    t.field<bool>("fog", &RenderSettings::fog);
    t.field<FogMode>("fogMode", &RenderSettings::fogMode);
    t.field<Color>("fogColor", &RenderSettings::fogColor);
    t.field<float>("fogStartDistance", &RenderSettings::fogStartDistance);
    t.field<float>("fogEndDistance", &RenderSettings::fogEndDistance);
    t.field<float>("fogDensity", &RenderSettings::fogDensity);
    t.field<Color>("ambientSkyColor", &RenderSettings::ambientSkyColor);
    t.field<Color>("ambientEquatorColor", &RenderSettings::ambientEquatorColor);
    t.field<Color>("ambientGroundColor", &RenderSettings::ambientGroundColor);
    t.field<float>("ambientIntensity", &RenderSettings::ambientIntensity);
    t.field<Color>("skyColor", &RenderSettings::skyColor);
    t.field<Color>("horizonColor", &RenderSettings::horizonColor);
    t.field<float>("shadowDistance", &RenderSettings::shadowDistance);
}

void RenderSettings::onEnable() { RenderLiveList<RenderSettings>::add(this, liveSlot_); }
void RenderSettings::onDisable() { RenderLiveList<RenderSettings>::remove(this, liveSlot_); }

// The component in slot 0 wins. Removal moves the last entry into the freed slot, so with A, B and
// C enabled in that order, disabling A makes C active, not B.
RenderSettings* RenderSettings::active() { return live().empty() ? nullptr : live().front(); }

} // namespace mf
