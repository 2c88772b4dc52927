// The zones' markers are drawn by the renderer; switching one off lives apart from the zones' physics code.

#include "levels/mission_zones.h"
#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"

void hideZoneMarker(mf::GameObject& zone)
{
    mf::GameObject* marker = zone.child(1);
    if (!marker) return;
    if (auto* r = marker->getComponentInChildren<mf::MeshRenderer>(true)) r->setEnabled(false);
}
