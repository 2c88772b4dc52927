#pragma once
// The tutorial mission's script: fades to black and back with the hero put at the start, then walks the player
// through the stick (a walk to the first point), the touch pad, flying and steering to a marked point, with a
// heading text and pointers at each step. The walk points (TutorialWalkPoint) report the arrivals; the tutorial's
// fly button reports its presses. No step has a time-out: each waits for its trigger.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace mf {
class Collider;
class GameObject;
class Image;
class Text;
} // namespace mf

class TutorialHandler : public mf::Behaviour {
public:
    using JoyStickManager = void();
    using LevelComplete = void();
    /// A checkpoint was reached: the hero's movement input is zeroed.
    static inline mf::Event<> DisableJoyStick;
    /// The tutorial is over.
    static inline mf::Event<> LevelCompleteHandler;

    /// Step texts; indexes 1 to 6 are used.
    std::vector<std::string> tutorialTexts;
    /// The stick hint; the stick it carries (else the HUD's) is let go at the checkpoints.
    mf::Ref<mf::GameObject> joyStickButton;
    /// The tutorial's fly button (its presses call FlyButtonClicked).
    mf::Ref<mf::GameObject> FlyButton;
    /// Touch-pad hints; the first is also the flight hint.
    std::vector<mf::Ref<mf::GameObject>> touchDetails;
    mf::Ref<mf::Text> tutorialTextField;
    mf::Ref<mf::GameObject> tutorialHeading;
    /// Where the hero is put at the start and after the first checkpoint.
    mf::Ref<mf::GameObject> StartPosition;
    mf::Ref<mf::Image> blackImage;
    /// The fade's working colour; its alpha drives the fade loops.
    mf::Color temp = mf::Color::black();
    float fadeDelay = 0.05f;
    float fadeAmount = 0.1f;
    /// The hero; unset, the gameplay manager's current character.
    mf::Ref<mf::GameObject> myPlayer;
    mf::Ref<mf::GameObject> pointerToFly;
    mf::Ref<mf::GameObject> playerPoint;
    mf::Ref<mf::GameObject> mapData;
    mf::Ref<mf::GameObject> secondPosition;
    bool isFlying = false;

    /// The first walk point is reached.
    void JoyStickTutorialEnd();
    /// The final point is reached.
    void FinalPointReached();
    /// The tutorial's fly button was pressed.
    void FlyButtonClicked();

protected:
    void awake() override;

private:
    void JoyStickTutorial(bool check);
    void ResetPosition();
    void releaseStick();
    void setText(int index);
    mf::Routine StartTutorial();
    mf::Routine FadeInOut();
    mf::Routine fadeToBlackAndBack();
    mf::Routine TouchPadTutorial();
    mf::Routine PointerToFlyHandler();
    mf::Routine CompleteLevel();
};

/// A trigger point of the tutorial: the first entry of the player's body reports the arrival, once per load.
class TutorialWalkPoint : public mf::Behaviour {
public:
    bool once = false;
    mf::Ref<TutorialHandler> tutorialHandler;
    /// False for the first walk target, true for the final point.
    bool isLevelComplete = false;

protected:
    void onTriggerEnter(mf::Collider& other) override;
};
