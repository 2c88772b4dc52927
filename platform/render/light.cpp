/*
 * Registers the light's fields for scene files, keeps enabled lights in the live list and picks
 * the sun from it.
 */
#include "platform/render/light.h"

#include "platform/core/reflect.h"

namespace mf {

MF_REGISTER(Light)
{
    t.field("lightType", &Light::type); // "type" names the component in scene files
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
    t.field("range", &Light::range);
    t.field("shadows", &Light::shadows);
    t.field("shadowStrength", &Light::shadowStrength);
    t.field("shadowBias", &Light::shadowBias);
    t.field("shadowNormalBias", &Light::shadowNormalBias);
}

void Light::onEnable() { RenderLiveList<Light>::add(this, liveSlot_); }
void Light::onDisable() { RenderLiveList<Light>::remove(this, liveSlot_); }

// Returns at the first directional light with shadows, keeping the first without as fallback: for
// a point light, an unshadowed and a shadowed directional one, the third wins.
Light* Light::sun()
{
    Light* first = nullptr;
    for (Light* l : live()) {
        if (l->type != LightType::Directional) continue;
        if (l->shadows != LightShadows::None) return l;
        if (!first) first = l;
    }
    return first;
}

} // namespace mf
