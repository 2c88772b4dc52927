#pragma once
// Criminals, civilians and two pick-ups. The opening: a civilian is shot, two criminals run off, and the first
// victim with its pick-up point takes the dummies' place. Later the scene calls ShowCriminals (a fade to black and
// back, during which the pick-up point moves to the second person) and ShowPickingPosition (the second point).

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace mf {
class GameObject;
class Image;
} // namespace mf

class TriosLevelHandler : public mf::Behaviour {
public:
    /// The opening is over: the gameplay manager reopens the objective dialog.
    static inline mf::Event<> ShowLevelObjective;
    /// The screen is black and the pick-up point is about to move (no listener in the game).
    static inline mf::Event<> OnExitPickingPosition;
    /// The pick-up point is now `pickingPosition2`: the gameplay manager puts the hero there on arrival.
    static inline mf::Event<mf::GameObject*> SetPickUpPosition;

    mf::Ref<mf::GameObject> cutSceneCam;
    /// Its first two children run off with their movers and "run" clips.
    mf::Ref<mf::GameObject> dummyCriminals;
    /// Its first child plays "GotShot".
    mf::Ref<mf::GameObject> dummyCivilians;
    mf::Ref<mf::GameObject> pickingPosition1;
    mf::Ref<mf::GameObject> realCivilian;
    mf::Ref<mf::GameObject> realCriminals;
    mf::Ref<mf::GameObject> pickingPosition2;
    mf::Ref<mf::GameObject> realCivilian2;
    /// Length of the opening: the shot comes 2.5 s before its end.
    float delayTime = 0;
    float fadeAmount = 0.1f;
    float fadeDelay = 0.05f;
    mf::Ref<mf::Image> blackImage;
    /// The fade's colour (its red, green and blue are kept; the alpha runs).
    mf::Color temp = mf::Color::black();

    /// Shows the second pick-up point: called by the scene.
    void ShowPickingPosition();
    /// Fades to black and back, moving the pick-up point to the second person: called by the scene.
    void ShowCriminals();

protected:
    void onEnable() override;

private:
    mf::Routine opening();
    mf::Routine fade();
};
