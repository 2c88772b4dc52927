/*
 * Shows the pick-up button when PickUpHandler announces the pick-up position, listening only
 * between onEnable and onDisable.
 */
#include "levels/pick_up_prompt.h"

#include "levels/mission_zones.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "state/game_constants.h"

void PickUpPrompt::onEnable() { PickUpHandler::OnPickingPosition.add(this, &PickUpPrompt::OnPickingPosition); }

void PickUpPrompt::onDisable() { PickUpHandler::OnPickingPosition.remove(this, &PickUpPrompt::OnPickingPosition); }

void PickUpPrompt::OnPickingPosition()
{
    // A pick-up announced after the mission has ended must not bring the button back over the end
    // of the level.
    if (GameConstants::levelComplete || GameConstants::levelFailed) return;
    if (mf::GameObject* b = pickUpButton.get())
        b->setActive(true);
    else
        mf::logWarning("PickUpPrompt: ", gameObject().path(), " has no pickUpButton");
}

MF_REGISTER(PickUpPrompt) { t.field("pickUpButton", &PickUpPrompt::pickUpButton); }
