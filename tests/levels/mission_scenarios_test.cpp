// Runs the mission scenario scripts (tests/scenarios/mission_*.json) through the headless runner against the real
// game scene. The scripts ask for a mission the way robot selection does (the request flags), so they need the
// front end's scene flow; until that is part of every build, a stand-in here plays its part: the splash loads
// "GamePlay" 0.1 s in, and a load of "GamePlay" either starts the requested mission (catalogue, HUD and manager
// activated in that order, robot controls shown 5 s later) or comes up on the menus with nothing of a mission active.

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "state/game_constants.h"
#include "support/harness.h"
#include "support/scenario_run.h"

namespace {

/// Shows the control set of the level's form 5 s after a mission comes up.
class StandInCutsceneControls : public mf::Behaviour {
protected:
    void start() override
    {
        invoke("CutsceneControls", 5.0, [this] {
            if (mf::GameObject* c = gameObject().scene().findPath("/HUD/RobotCanvas/RobotControls")) c->setActive(true);
        });
    }
};

/// The scene-flow decision when "GamePlay" comes up.
class StandInFrontEnd : public mf::EngineSystem {
public:
    void sceneLoaded(mf::Scene& scene) override
    {
        if (scene.name() != "GamePlay") return;
        if (GameConstants::TakeToSs) {
            GameConstants::PlayLevel = GameConstants::TakeToSs = GameConstants::takeToMm = false;
            return; // the level selection
        }
        if (!GameConstants::PlayLevel || GameConstants::takeToMm) {
            GameConstants::takeToMm = false;
            return; // the main menu
        }
        GameConstants::PlayLevel = false;
        for (const char* path : {"/LevelHandler", "/HUD", "/GamePlayManager"})
            if (mf::GameObject* o = scene.findPath(path)) o->setActive(true);
        scene.createObject("StandInFrontEnd")->addComponent<StandInCutsceneControls>();
    }
};

scenariotest::ScriptRun runScript(const std::string& file)
{
    scenariotest::StandInSplashScenes scenes;
    return scenariotest::runScript(file, scenes, 120, [](mf::Engine& e) { e.addSystem<StandInFrontEnd>(); });
}

} // namespace

TEST(MissionScenarios, EveryScriptPasses)
{
    std::vector<std::string> scripts = scenariotest::shippedScripts("mission_");
    ASSERT_GE(scripts.size(), 3u);
    for (const std::string& s : scripts) {
        SCOPED_TRACE(s);
        scenariotest::ScriptRun r = runScript(s);
        EXPECT_EQ(r.exitCode, 0) << scenariotest::failures(r.report);
        EXPECT_EQ(r.report.stepsRun, r.report.stepCount) << "ended by " << r.report.endedBy;
    }
}
