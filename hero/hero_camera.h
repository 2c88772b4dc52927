#pragma once
// Places the scene camera around the hero every frame after animation: third person, orbit while the hero idles,
// first person; keeps the line of sight clear.

#include "hero/hero_types.h"
#include "platform/core/behaviour.h"
#include "platform/core/layer_mask.h"

class HeroCamera : public mf::Behaviour {
public:
    /// Pitch limits in whole degrees; flight and the miniguns change them.
    int minAngleY = -50;
    int maxAngleY = 60;
    CameraState camState = CameraState::ThirdPerson;
};
