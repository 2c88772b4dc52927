#pragma once
// The splash scene: shows the loading overlay and, a tenth of a second in, starts loading the game scene in the
// background. The opening plays until the new scene replaces the splash.

#include <string>

#include "platform/core/behaviour.h"

class SplashVideo : public mf::Behaviour {
public:
    std::string sceneToLoad = "GamePlay";
    mf::Ref<mf::GameObject> dummyloading;

protected:
    void awake() override;

private:
    mf::Routine loadGame();
};
