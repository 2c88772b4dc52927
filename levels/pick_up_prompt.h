#pragma once
// Brings up the HUD's pick-up button when the hero reaches the person to carry (any level's pick-up zone). The
// button hides itself when pressed; the end of a mission hides it too.

#include "platform/core/behaviour.h"

namespace mf {
class GameObject;
}

class PickUpPrompt : public mf::Behaviour {
public:
    /// The HUD's pick-up button (`GpUiManager.rescueControls[0]`).
    mf::Ref<mf::GameObject> pickUpButton;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void OnPickingPosition();
};
