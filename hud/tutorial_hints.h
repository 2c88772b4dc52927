#pragma once
// Two teaching aids besides the tutorial mission:
//   Tutorial               a hint panel with pointing hands, paged with a next button; shown once per install
//                          (the store's "TutorialDone")
//   Tutorial_Show_Enabler  a trigger that, when the player's bike enters it, freezes a car and starts the
//                          transform button's attention animation

#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace mf {
class Collider;
class GameObject;
class Text;
} // namespace mf

class Tutorial : public mf::Behaviour {
public:
    /// One per step (six: 0 to 5).
    std::vector<mf::Ref<mf::GameObject>> pointing_hand;
    std::vector<std::string> Tutorial_Texts;
    mf::Ref<mf::Text> Textfield;
    /// The step shown.
    int manthoka = 0;

    /// The panel's next button: the next step, or after the last one the panel closes for good.
    void Next();

protected:
    void awake() override;

private:
    void showStep(int step, bool visible);
};

class Tutorial_Show_Enabler : public mf::Behaviour {
public:
    /// Its animation (an Animator, or the UI's ScalePulse) is started.
    mf::Ref<mf::GameObject> transformButton;
    /// A car with a physics body, frozen in place.
    mf::Ref<mf::GameObject> car;

protected:
    void onTriggerEnter(mf::Collider& other) override;
};
