#pragma once
// Dresses a robot on show in the menus in one skin. The robot's parts are built with the shared skin material,
// whose main texture the gameplay manager swaps for the player's robot in a mission; a robot on show wears a
// private copy of that material instead, so each of the four robots on the selection stage keeps its own skin and
// the shared material (and with it the player's look in the next mission) is never touched.

#include <memory>
#include <vector>

#include "platform/core/behaviour.h"

namespace mf {
class Material;
class Texture;
} // namespace mf

class RobotShowcaseSkin : public mf::Behaviour {
public:
    /// The skin worn: a robot index, or -1 for the player's robot (GameConstants::currentRobot).
    int skin = -1;
    /// The shared skin material the model's parts name; their slots that hold it get the copy.
    std::shared_ptr<mf::Material> sharedMaterial;
    /// The main texture of every skin, by robot index.
    std::vector<std::shared_ptr<mf::Texture>> skinTextures;

    /// Puts the skin on every part below this object (again after `skin` changed).
    void ApplySkin();
    /// The robot index whose skin is worn now, or -1 when the parts wear the shared material.
    int wornSkin() const { return worn_; }

protected:
    void onEnable() override;

private:
    std::shared_ptr<mf::Material> copy_;
    int worn_ = -1;
    bool warned_ = false;
};
