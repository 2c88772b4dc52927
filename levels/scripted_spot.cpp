/*
 * Runs a spot's one-time reaction to the player: awake checks the configured calls, then the first
 * entry hides the marker and the icon and makes them.
 */
#include "levels/scripted_spot.h"

#include "levels/mission_zones.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/render/mesh_renderer.h"

void ScriptedSpot::awake() { mf::checkBindings(onReached, *this, "onReached"); }

void ScriptedSpot::onTriggerEnter(mf::Collider& other)
{
    if (once || !isPlayerBody(other)) return;
    // Set before the calls go out, so an entry they cause cannot run the spot a second time.
    once = true;
    if (mf::GameObject* marker = gameObject().child(1)) {
        std::vector<mf::MeshRenderer*> renderers;
        marker->getComponentsInChildren(renderers, true);
        for (mf::MeshRenderer* r : renderers) r->setEnabled(false);
    }
    if (mf::GameObject* icon = mapPoint.get()) icon->setActive(false);
    mf::invokeBindings(onReached, nullptr, *this, "onReached");
}

MF_REGISTER(ScriptedSpot)
{
    t.field("onReached", &ScriptedSpot::onReached);
    t.field("mapPoint", &ScriptedSpot::mapPoint);
    t.field("once", &ScriptedSpot::once);
}
