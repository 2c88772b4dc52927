// The robot's weapons as the game scene wires them: both miniguns with their aim lines, effects and templates,
// the launcher with the homing missile, and the district's navigation surface on the NPC manager.

#include <gtest/gtest.h>

#include "hero/homing_missile_launcher.h"
#include "hero/launcher_mechanics_handler.h"
#include "hero/mini_gun_fire_script_handler.h"
#include "hero/shell_remover_handler.h"
#include "platform/kits/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/render/effects.h"
#include "platform/scene/prefab.h"
#include "support/harness.h"

namespace {
// The node that carries both guns and the launcher. The lookups below go by full path, so renaming
// or moving a node on the way makes them return null.
const char* kChest = "/Characters/RoboLion/Hips/Spine/Chest";
}

// Checks references and child order in the loaded scene without advancing the world itself. The
// ASSERT lines guard the dereferences after them and leave the whole test, so a broken left gun
// also keeps the right one from being checked.
TEST(WeaponsInTheScene, TheRobotsGunsAndLauncherAreWired)
{
    mftest::World w(0.02);
    // Added before the fixture loads, so that physics is in place when the scene's components are
    // created.
    w.engine().addSystem<mf::PhysicsWorld>();
    std::vector<std::string> errors;
    // The message shows the first loader error. The empty check is needed because front() on an
    // empty vector is undefined.
    ASSERT_TRUE(w.loadFixture("scenes/GamePlay.json", &errors)) << (errors.empty() ? "" : errors.front());
    mf::Scene& s = w.scene();

    for (const char* side : {"L", "R"}) {
        std::string gunPath = std::string(kChest) + "/MiniGun." + side;
        mf::GameObject* gunObj = s.findPath(gunPath);
        ASSERT_NE(gunObj, nullptr) << gunPath;
        auto* gun = gunObj->getComponent<MiniGun_FireScript_Handler>();
        ASSERT_NE(gun, nullptr) << gunPath;
        SCOPED_TRACE(gunPath);
        ASSERT_NE(gunObj->child(0), nullptr);
        // The order of the children matters here, not just their presence: the aim end is reached
        // by index 0.
        EXPECT_EQ(gunObj->child(0)->name(), "AimEnd") << "the far end of the aim line is the gun's first child";
        ASSERT_TRUE(gun->startPosition);
        EXPECT_GT(mf::distance(gun->startPosition->transform().position(), gunObj->child(0)->transform().position()),
                  20.0f);
        ASSERT_TRUE(gun->miniGun_FrontSideRotator);
        EXPECT_NE(gun->miniGun_FrontSideRotator->child(0), nullptr) << "the muzzle flash";
        ASSERT_TRUE(gun->bulletTracer);
        EXPECT_NE(gun->bulletTracer->getComponent<mf::ParticleSystem>(), nullptr);
        EXPECT_EQ(gun->ParentTransform.get(), gunObj);
        // The two guns keep their shell spawn in different fields, and gunOne tells which one has
        // to be set. The bool casts give both arms of the conditional the same type.
        EXPECT_TRUE(gun->gunOne ? bool(gun->emptyShellSpawn_location) : bool(gun->emptyShellSpawn_locationForGun2));
        ASSERT_TRUE(gun->emptyshells);
        // Counts the components on the template's first object, so adding or removing one there
        // means changing this number too.
        EXPECT_EQ(gun->emptyshells->sceneTemplate().objects().front().components.size(), 3u);
        EXPECT_TRUE(gun->fireParticle);
    }
    mf::GameObject* launcherObj = s.findPath(std::string(kChest) + "/RocketLauncher");
    ASSERT_NE(launcherObj, nullptr);
    EXPECT_EQ(launcherObj->tag(), "Launcher");
    auto* launcher = launcherObj->getComponent<LauncherMechanics_Handler>();
    ASSERT_NE(launcher, nullptr);
    EXPECT_TRUE(launcher->rocketSpawn_Point);
    ASSERT_TRUE(launcher->rocket);
    // A missile from the template: tagged for the damage zones, its trail first, a speed per second.
    mf::GameObject* m = launcher->rocket->instantiate(s, {0, 50, 0}, mf::Quat::identity());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->tag(), "Rocket");
    // Index 0 has to be the trail, since a missile that explodes is expected to switch off its
    // first child.
    EXPECT_EQ(m->child(0)->name(), "Trail");
    auto* missile = m->getComponent<HomingMissile_Launcher>();
    ASSERT_NE(missile, nullptr);
    // Guards the unit. A speed of 30 m/s written as a step per 0.02 s frame would be 0.6 and fail
    // here.
    EXPECT_GT(missile->velocity, 10.0f) << "metres per second";
    EXPECT_TRUE(missile->explosion);

    mf::GameObject* npc = s.findPath("/NPCManager");
    ASSERT_NE(npc, nullptr);
    auto* surface = npc->getComponent<mf::NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    // Compares object identity: the surface has to refer to this very district object, not to one
    // that merely looks like it.
    EXPECT_EQ(surface->geometry.get(), s.findPath("/Environment/District"));
}
