#pragma once
// The minimap kit: a top-down camera that follows a target. The camera on this object draws into a render target
// ("rendertarget:minimap@256x256" by default) that a HUD image shows under the same name; map icons are objects on
// the minimap layer, which the main camera leaves out.

#include "platform/core/behaviour.h"

namespace mf {

class MiniMap : public Behaviour {
public:
    /// What the map centres on (the gameplay manager sets it after every form change).
    Ref<GameObject> target;
    float height = 120;            ///< metres above the target
    bool rotateWithTarget = false; ///< north stays up unless set
    static constexpr int kMapLayer = 30;

    void setTarget(GameObject* t) { target = t; }

protected:
    void lateUpdate() override;
};

} // namespace mf
