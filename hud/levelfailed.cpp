#include "hud/levelfailed.h"

#include "hud/gp_ui_manager.h"
#include "levels/mission_zones.h"
#include "platform/core/reflect.h"
#include "platform/physics/collider.h"

void levelfailed::onTriggerEnter(mf::Collider& other)
{
    if (!isPlayerBody(other)) return;
    // The failure reason is not written: the stamp of the reason written last is shown.
    if (GpUiManager* hud = gpUiManager.get()) hud->ShowLevelFailDialogue();
}

MF_REGISTER(levelfailed) { t.field("gpUiManager", &levelfailed::gpUiManager); }
