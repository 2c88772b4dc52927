// The launcher and its missiles: the 10 s re-arm per press, the missile one frame after the press, speed per second
// of game time, walls and enemies struck, the damage zones, and shells.

#include <gtest/gtest.h>

#include "weapons_world.h"

using weapontest::WeaponsWorld;
using namespace mf;

namespace {
// A bare Object whose address serves as the owner that addListener asks for.
struct Token : Object {};

// Records what each RocketFired event carried and the state of the enemy at that instant. The
// listener captures this, so an instance has to stay where it was built and be created before the
// press whose event it should catch.
struct Fired {
    Token token;
    std::vector<GameObject*> enemies;
    // Runs parallel to enemies, one entry per event. It holds -1 when the event names no enemy or
    // the enemy has no CharacterDamage, so a real value also shows that the component was there.
    std::vector<float> hitPointsThen;
    Fired()
    {
        HomingMissile_Launcher::RocketFired.addListener(&token, [this](GameObject* e, HomingMissile_Launcher* m) {
            enemies.push_back(e);
            EXPECT_NE(m, nullptr);
            auto* cd = e ? e->getComponent<CharacterDamage>() : nullptr;
            hitPointsThen.push_back(cd ? cd->hitPoints : -1);
        });
    }
};
} // namespace

TEST(RocketLauncher, EachPressLocksTheButtonForTenSeconds)
{
    WeaponsWorld w;
    w.block("tests/rocket/rearm");
    w.robot();
    mftest::EventRecorder rec;
    rec.watch("SetRocketButton", LauncherMechanics_Handler::SetRocketButton);
    w.launcher->rocketLauncher_Clicked();
    EXPECT_EQ(rec.calls(), std::vector<std::string>{"SetRocketButton(false)"});
    EXPECT_TRUE(w.playing(w.sounds->rocketFireSound));
    w.runFor(3);
    w.launcher->rocketLauncher_Clicked(); // the HUD let a second press through
    // The clock stands at 9.9 s after the first press and 6.9 s after the second. The two calls
    // counted so far are both the "false" of a press; the next 0.2 s crosses the first press's 10
    // s mark.
    w.runFor(6.9);
    EXPECT_EQ(rec.count("SetRocketButton"), 2u) << "nothing before 10 s";
    w.runFor(0.2);
    ASSERT_EQ(rec.count("SetRocketButton"), 3u);
    EXPECT_EQ(rec.calls()[2], "SetRocketButton(true)");
    // This reaches 13.1 s, just past 10 s after the second press at 3 s. A single shared timer
    // would not give a third and a fourth call 3 s apart.
    w.runFor(3);
    ASSERT_EQ(rec.count("SetRocketButton"), 4u) << "the second press has its own re-arm";
    EXPECT_EQ(rec.calls()[3], "SetRocketButton(true)");
}

TEST(RocketLauncher, TheMissileLeavesTheSpawnPointOneFrameAfterThePress)
{
    WeaponsWorld w;
    w.block("tests/rocket/spawn");
    w.robot();
    w.runFor(0.1);
    w.launcher->rocketLauncher_Clicked();
    // The press itself creates nothing that can be found yet, so callers have to run a frame
    // before they ask for the missile.
    EXPECT_EQ(w.missile(), nullptr);
    w.world.frames(1);
    HomingMissile_Launcher* m = w.missile();
    ASSERT_NE(m, nullptr);
    // The missile may already have moved within its first frame: at 30 m/s a 0.02 s frame covers
    // 0.6 m, which the 1 m tolerance allows.
    EXPECT_LT(distance(m->transform().position(), w.spawnPoint->transform().position()), 1.0f);
    EXPECT_EQ(m->rocketLauncher.get(), w.launcherObj);
    EXPECT_FALSE(m->enemyFound);
    // Nothing to home on: it sets off along the launcher.
    w.runFor(0.5);
    // Half a second at 30 m/s is about 15 m, so 10 m leaves room for a slow start.
    EXPECT_GT(m->transform().position().z, w.spawnPoint->transform().position().z + 10);
    EXPECT_NEAR(m->transform().position().x, w.spawnPoint->transform().position().x, 0.3f);
}

TEST(RocketLauncher, MissilesFlyAtTheirSpeedPerSecondOfGameTime)
{
    // The two frame lengths differ by a factor of four. A movement step applied per frame instead
    // of per second would pass at one of them at best.
    for (double frame : {1.0 / 30, 1.0 / 120}) {
        WeaponsWorld w(frame);
        w.block("tests/rocket/speed");
        w.robot();
        w.runFor(0.1);
        w.launcher->rocketLauncher_Clicked();
        w.world.frames(1);
        HomingMissile_Launcher* m = w.missile();
        ASSERT_NE(m, nullptr);
        Vec3 start = m->transform().position();
        double t0 = w.now();
        w.runFor(0.5);
        // The distance is divided by the time read from the clock, not by the requested 0.5 s, so
        // the result doesn't depend on where the last frame ends.
        float flown = distance(m->transform().position(), start);
        EXPECT_NEAR(flown / float(w.now() - t0), 30.0f, 1.0f) << "frame " << frame;
        // Paused, it hangs in the air.
        Time::setTimeScale(0);
        Vec3 at = m->transform().position();
        w.world.frames(30);
        EXPECT_LT(distance(m->transform().position(), at), 0.01f);
        // The scale is set through a static call and not on this world, so it is put back before
        // the loop builds its next one.
        Time::setTimeScale(1);
    }
}

TEST(RocketLauncher, AMissileThatHitsAWallExplodesWithoutAReport)
{
    WeaponsWorld w;
    w.block("tests/rocket/wall");
    w.robot();
    w.wall(-35, 12, -40);
    w.runFor(0.1);
    Fired fired;
    w.launcher->rocketLauncher_Clicked();
    w.world.frames(1);
    // Held as a Ref because the object is destroyed later in the test: the Ref then tests false,
    // where a raw pointer would dangle.
    Ref<GameObject> missile = &w.missile()->gameObject();
    // The spawn point is at z -49.2 and the wall near -35, so the flight takes about 14.2 / 30 =
    // 0.47 s and the blast falls well inside this second.
    w.runFor(1);
    EXPECT_TRUE(fired.enemies.empty());
    ASSERT_TRUE(missile);
    EXPECT_TRUE(missile->getComponent<HomingMissile_Launcher>()->exploded());
    EXPECT_FALSE(missile->getComponent<HomingMissile_Launcher>()->followTarget);
    EXPECT_LT(missile->transform().position().z, -35.0f) << "it stops at the wall";
    EXPECT_FALSE(missile->child(0)->activeSelf()) << "the trail is put out";
    EXPECT_EQ(w.countNamed("Boom"), 1);
    EXPECT_TRUE(w.playing(w.sounds->blastSound));
    // Six seconds after the launch, and so past the 5 s that follow a blast at about 0.5 s.
    w.runFor(5);
    EXPECT_FALSE(missile) << "removed 5 s after the blast";
    EXPECT_EQ(w.countNamed("Boom"), 0);
}

TEST(RocketLauncher, AMissileHomesOnTheEnemyAheadAndReportsIt)
{
    WeaponsWorld w;
    w.block("tests/rocket/enemy");
    w.robot();
    // Ahead and off to the side: it has to turn.
    auto e = w.enemy({-34, 0, -25}, 5000);
    // With its AI off the enemy doesn't act during the flight, so the hit depends on the missile's
    // steering alone.
    e.ai->setEnabled(false);
    w.runFor(0.1);
    Fired fired;
    w.launcher->rocketLauncher_Clicked();
    w.world.frames(1);
    ASSERT_NE(w.missile(), nullptr);
    // The target is already chosen after the missile's first frame, before it has flown any
    // distance worth speaking of.
    EXPECT_TRUE(w.missile()->enemyFound);
    EXPECT_EQ(w.missile()->closestTarget.get(), e.object);
    w.runFor(2);
    ASSERT_EQ(fired.enemies.size(), 1u);
    EXPECT_EQ(fired.enemies[0], e.object);
}

TEST(RocketLauncher, TheDamageZoneHurtsTheEnemyBeforeTheMissileStrikes)
{
    WeaponsWorld w;
    w.block("tests/rocket/zone");
    w.robot();
    auto e = w.enemy({-40, 0, -30}, 1000);
    e.ai->setEnabled(false);
    w.world.build([&](Scene& s) {
        // The zone is a child of the enemy and, with its 2.5 m radius, reaches out in front of it.
        // The missile therefore enters the trigger before it touches the enemy's own collider.
        GameObject* zone = s.createObject("RocketDamageArea", e.object);
        zone->transform().setLocalPosition({0, 1, 0});
        auto* sc = zone->addComponent<SphereCollider>();
        sc->setRadius(2.5f);
        sc->setTrigger(true);
        zone->addComponent<RocketDamage_AreaHandler>()->isEnemy = true;
        return std::vector<GameObject*>{zone};
    });
    w.runFor(0.1);
    Fired fired;
    w.launcher->rocketLauncher_Clicked();
    w.world.frames(1);
    Ref<GameObject> missile = &w.missile()->gameObject();
    w.runFor(1.5);
    ASSERT_EQ(fired.enemies.size(), 1u);
    // The hit points were copied when the event was raised. 1000 - 200 = 800 at that moment proves
    // that the zone's damage came before the strike was reported.
    EXPECT_FLOAT_EQ(fired.hitPointsThen[0], 800) << "200 from the zone first";
    EXPECT_FLOAT_EQ(e.damage->hitPoints, 800) << "the gameplay manager is not here to add its 2000";
    w.runFor(1.1);
    EXPECT_FALSE(missile) << "the zone removes the missile a second after it entered";
}

TEST(RocketLauncher, AZoneNotOnAnEnemyOnlyTakesTheMissile)
{
    WeaponsWorld w;
    w.block("tests/rocket/decoy");
    w.robot();
    auto e = w.enemy({-40, 0, -30}, 1000);
    e.ai->setEnabled(false);
    w.world.build([&](Scene& s) {
        GameObject* zone = s.createObject("Decoy");
        // Ten metres ahead of the hero and ten short of the enemy, so the missile homing on the
        // enemy has to pass through it. It enters near z -41.5, about 0.26 s after launch.
        zone->transform().setPosition({-40, 1, -40});
        auto* sc = zone->addComponent<SphereCollider>();
        sc->setRadius(1.5f);
        sc->setTrigger(true);
        // isEnemy keeps its default here, and the enemy's hit points are expected to stay at 1000.
        zone->addComponent<RocketDamage_AreaHandler>();
        return std::vector<GameObject*>{zone};
    });
    w.runFor(0.1);
    w.launcher->rocketLauncher_Clicked();
    w.world.frames(1);
    Ref<GameObject> missile = &w.missile()->gameObject();
    // Between the entry at about 0.26 s and the removal a second later, so the missile is hidden
    // but still exists.
    w.runFor(0.5);
    EXPECT_FLOAT_EQ(e.damage->hitPoints, 1000);
    ASSERT_TRUE(missile);
    std::vector<MeshRenderer*> meshes;
    missile->getComponentsInChildren(meshes, true);
    for (MeshRenderer* m : meshes) EXPECT_FALSE(m->enabled()) << "hidden when it entered the zone";
    EXPECT_TRUE(w.playing(w.sounds->blastSound));
    w.runFor(1.0);
    EXPECT_FALSE(missile);
}

TEST(Shells, AreThrownForwardAndRemovedAfterHalfASecond)
{
    WeaponsWorld w;
    w.block("tests/rocket/shell");
    w.runFor(0.1);
    GameObject* shell =
        weapontest::prefab("prefabs/shell.json")->instantiate(w.scene(), {-40, 3, -40}, Quat::euler(0, 90, 0));
    ASSERT_NE(shell, nullptr);
    Ref<GameObject> ref = shell;
    w.world.frames(2);
    RigidBody* b = shell->getComponent<RigidBody>();
    EXPECT_GT(b->velocity().x, 0.5f) << "thrown along its forward axis (+X here)";
    EXPECT_LT(std::fabs(b->velocity().z), 0.05f);
    // Two frames of 0.02 s plus 0.35 s make 0.39 s, short of the half second. The 0.2 s that
    // follow bring it to 0.59 s.
    w.runFor(0.35);
    EXPECT_TRUE(ref);
    w.runFor(0.2);
    EXPECT_FALSE(ref);
}
