#pragma once
// A spot of a level's script: the first time the player's body enters its trigger volume it switches off its marker
// (every renderer below its second child, as on the other zones), hides its minimap icon and makes its calls, so a
// level's data can move an opening script on when the player gets somewhere (the trios levels' first victim).

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/ui/ui_binding.h"

namespace mf {
class Collider;
class GameObject;
} // namespace mf

class ScriptedSpot : public mf::Behaviour {
public:
    /// The calls made on arrival: a bindable method of a component on a target object, as buttons write them.
    std::vector<mf::UiBinding> onReached;
    mf::Ref<mf::GameObject> mapPoint;
    bool once = false;

protected:
    void awake() override;
    void onTriggerEnter(mf::Collider& other) override;
};
