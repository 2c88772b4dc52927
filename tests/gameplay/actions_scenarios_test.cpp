// Runs the enemy scenario scripts (tests/scenarios/enemies_*.json) through the headless runner against the real
// game scene. The scripts need two things that other parts bring: the front end's scene flow (the request flags
// start a mission) and enemies in level 8's content. Until those are in every build, stand-ins here play their
// parts: the splash loads "GamePlay" 0.1 s in, a load of "GamePlay" with a mission requested shows what the scene
// flow shows (the city, the catalogue, the NPC manager, the HUD, then the manager), and a level 8 without enemies
// gets ten criminals of prefabs/enemies/ at the district's spawn points of the police-station raid (and the
// district's start point for it).

#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/scene/prefab.h"
#include "state/game_constants.h"
#include "support/harness.h"
#include "support/scenario_run.h"

namespace {

bool holdsEnemies(const mf::GameObject& o)
{
    if (o.compareTag("Enemy")) return true;
    for (mf::GameObject* c : o.children())
        if (holdsEnemies(*c)) return true;
    return false;
}

/// Level 8's criminals when its record has none yet, and the scene flow's SetGame for a requested mission when no
/// scene flow took the request.
class EnemyStandInFrontEnd : public mf::EngineSystem {
public:
    void sceneLoaded(mf::Scene& scene) override
    {
        if (scene.name() != "GamePlay") return;
        if (mf::GameObject* content = scene.findPath("/LevelHandler/Level8/Content");
            content && !holdsEnemies(*content)) {
            placeRaiders(scene, content);
            // And the district's start point of the raid, in the street south of the station.
            if (mf::GameObject* start = scene.findPath("/LevelHandler/Level8/Markers/StartPoint"))
                start->transform().setPositionAndRotation({88.2f, 0.03f, -20}, mf::Quat::identity());
        }
        // The real scene flow, when it is in the build, has taken the request already.
        if (!GameConstants::PlayLevel) return;
        GameConstants::PlayLevel = false;
        for (const char* path : {"/Environment", "/LevelHandler", "/NPCManager", "/HUD", "/GamePlayManager"})
            if (mf::GameObject* o = scene.findPath(path)) o->setActive(true);
    }

private:
    static void placeRaiders(mf::Scene& scene, mf::GameObject* content)
    {
        // The district's Spawn1-10 of level 8 (docs/content.md), facing the station's yard.
        const mf::Vec3 spawns[10] = {{108, 0.15f, 20}, {108, 0.15f, 70}, {124, 0.15f, 22}, {124, 0.15f, 60},
                                     {95, 0.03f, 36},  {95, 0.03f, 56},  {117, 0.15f, 46}, {126, 0.15f, 34},
                                     {112, 0.15f, 34}, {112, 0.15f, 58}};
        std::string err;
        auto pistol = mf::Prefab::loadAsset("prefabs/enemies/criminal.json", err);
        auto rifle = mf::Prefab::loadAsset("prefabs/enemies/criminal_rifle.json", err);
        ASSERT_TRUE(pistol && rifle) << err;
        for (int i = 0; i < 10; ++i)
            (i % 3 == 2 ? rifle : pistol)->instantiate(scene, spawns[i], mf::Quat::euler(0, 270, 0), content);
    }
};

scenariotest::ScriptRun runScript(const std::string& file)
{
    scenariotest::StandInSplashScenes scenes;
    return scenariotest::runScript(file, scenes, 200, [](mf::Engine& e) { e.addSystem<EnemyStandInFrontEnd>(); });
}

} // namespace

TEST(EnemyScenarios, ShootingLevelWonByKillsAndLostByHealth)
{
    std::vector<std::string> scripts = scenariotest::shippedScripts("enemies_");
    ASSERT_EQ(scripts.size(), 2u);
    for (const std::string& s : scripts) {
        SCOPED_TRACE(s);
        scenariotest::ScriptRun r = runScript(s);
        EXPECT_EQ(r.exitCode, 0) << scenariotest::failures(r.report);
        EXPECT_EQ(r.report.stepsRun, r.report.stepCount) << "ended by " << r.report.endedBy;
    }
}
