#pragma once
// The game scene's registry of large objects, and the decision of what a load of the scene shows: the level
// selection, the main menu, or a mission.

#include <vector>

#include "platform/core/behaviour.h"

namespace mf {
class GameObject;
}
class GpUiManager;
class LevelModel;

class GameManager : public mf::Behaviour {
public:
    static inline mf::Ref<GameManager> instance;

    mf::Ref<mf::GameObject> mainMenu;
    std::vector<mf::Ref<mf::GameObject>> ssDetails;
    mf::Ref<mf::GameObject> levelHandler;
    mf::Ref<mf::GameObject> gpManager;
    mf::Ref<mf::GameObject> gpUiManager;
    mf::Ref<mf::GameObject> Environment;
    mf::Ref<mf::GameObject> Live_Env;
    mf::Ref<mf::GameObject> npcManager;
    mf::Ref<mf::GameObject> mainCam;
    mf::Ref<mf::GameObject> robotControls;
    mf::Ref<mf::GameObject> BikeControls;
    mf::Ref<mf::GameObject> Bikecamera;
    /// The HUD controller (scene data names the object that carries it).
    mf::Ref<GpUiManager> gpUiManager2;
    /// The current level's record, looked up when the object is created.
    mf::Ref<LevelModel> levelModel;

    void SetMm();
    void SetLevelSelection();
    void SetGame();
    /// Five seconds into a mission: the control set of the level's starting form.
    mf::Routine CutsceneControls();

protected:
    void awake() override;
    void start() override;
    void onEnable() override;

private:
    enum class Choice { MainMenu, LevelSelection, Game };
    Choice choice_ = Choice::MainMenu;
};
