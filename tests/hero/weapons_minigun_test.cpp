// The minigun: reports once per fixed step while the trigger is held and the aim line hits an enemy, at any frame
// rate; sparks on enemies and on the environment; sound, tracer, flash and shells while firing, silence after.

#include <gtest/gtest.h>

#include "weapons_world.h"

using weapontest::WeaponsWorld;
using namespace mf;

namespace {
struct Token : Object {};

/// Counts GunBulletsFired while it lives.
struct Reports {
    Token token;
    std::vector<GameObject*> enemies;
    Reports()
    {
        MiniGun_FireScript_Handler::GunBulletsFired.addListener(&token,
                                                                [this](GameObject* e) { enemies.push_back(e); });
    }
};

bool emitting(GameObject* tracer)
{
    auto* ps = tracer->getComponent<ParticleSystem>();
    return ps->emissionEnabled && ps->isEmitting();
}
} // namespace

TEST(Minigun, ReportsTheEnemyOncePerFixedStepAtAnyFrameRate)
{
    for (double frame : {1.0 / 30, 1.0 / 60, 1.0 / 144}) {
        WeaponsWorld w(frame);
        w.block("tests/minigun/rate");
        w.robot();
        auto e = w.enemy({-39.4f, 0, -35}, 1e9f);
        e.ai->setEnabled(false);
        w.runFor(0.2);
        Reports r;
        w.gun->fireButton_State(true);
        double start = w.now();
        w.runFor(1.0);
        double held = w.now() - start;
        w.gun->fireButton_State(false);
        w.runFor(0.3);
        // 50 fixed steps per second of game time, whatever the frame rate.
        EXPECT_NEAR(double(r.enemies.size()), held / 0.02, 1.5) << "frame " << frame;
        for (GameObject* o : r.enemies) EXPECT_EQ(o, e.object);
        EXPECT_EQ(w.gun->newTarget.get(), nullptr) << "cleared when the trigger is let go";
    }
}

TEST(Minigun, HitsRetargetTheGunOnlyWhileTheEnemyLives)
{
    struct Case {
        float hitPoints;
        bool retargets;
    };
    for (Case c : {Case{100, true}, Case{0, false}, Case{-5, false}}) {
        WeaponsWorld w;
        w.block("tests/minigun/retarget");
        w.robot();
        auto e = w.enemy({-39.4f, 0, -35}, c.hitPoints);
        e.ai->setEnabled(false);
        w.runFor(0.1);
        Reports r;
        w.gun->fireButton_State(true);
        w.world.frames(3);
        EXPECT_FALSE(r.enemies.empty()) << "reported whatever its health";
        EXPECT_FLOAT_EQ(w.gun->healthOfEnemy, c.hitPoints);
        EXPECT_EQ(w.gun->newTarget.get() == e.object->child(0), c.retargets) << c.hitPoints;
        EXPECT_EQ(w.gun->newTarget.get() != nullptr, c.retargets) << c.hitPoints;
        EXPECT_GE(w.countNamed("Spark"), 1) << "sparks on the enemy";
    }
}

TEST(Minigun, ATriggerHeldAtNothingSoundsAndDropsShellsButReportsNothing)
{
    WeaponsWorld w;
    w.block("tests/minigun/empty");
    w.robot();
    w.runFor(0.1);
    Reports r;
    w.gun->fireButton_State(true);
    w.world.frames(1);
    EXPECT_TRUE(w.gun->firing);
    EXPECT_FALSE(w.gun->stopping);
    EXPECT_TRUE(w.gun->once);
    EXPECT_TRUE(w.playing(w.sounds->miniGunFireSound));
    EXPECT_TRUE(emitting(w.tracer));
    int shells = 0, flashes = 0;
    for (int i = 0; i < 50; ++i) {
        w.world.frames(1);
        shells = std::max(shells, w.countNamed("Shell"));
        flashes += w.flash->activeSelf();
    }
    EXPECT_TRUE(r.enemies.empty());
    EXPECT_EQ(w.countNamed("Spark"), 0) << "nothing on the line, no sparks";
    // One shell per 0.1 s, each gone after 0.5 s: about five at a time.
    EXPECT_GE(shells, 4);
    EXPECT_LE(shells, 6);
    EXPECT_GT(flashes, 10) << "the muzzle flash flickers";
    EXPECT_LT(flashes, 40);

    w.gun->fireButton_State(false);
    w.world.frames(1);
    EXPECT_FALSE(w.gun->firing);
    EXPECT_TRUE(w.gun->stopping);
    EXPECT_FALSE(w.gun->once);
    EXPECT_FALSE(w.playing(w.sounds->miniGunFireSound));
    EXPECT_FALSE(emitting(w.tracer));
    EXPECT_FALSE(w.flash->activeSelf());
    w.runFor(0.7);
    EXPECT_EQ(w.countNamed("Shell"), 0) << "shells stop with the burst and are removed";
}

TEST(Minigun, TheEnvironmentSparksButIsNotReported)
{
    WeaponsWorld w;
    w.block("tests/minigun/wall");
    w.robot();
    w.wall(-40, 12, -40); // tagged "Envirenment"
    w.runFor(0.1);
    Reports r;
    w.gun->fireButton_State(true);
    w.runFor(0.5);
    EXPECT_TRUE(r.enemies.empty());
    EXPECT_GE(w.countNamed("Spark"), 3);
    // The sparks are reused and put away a second after they were made.
    EXPECT_LE(w.countNamed("Spark"), 12);
    w.gun->fireButton_State(false);
    w.runFor(1.1);
    EXPECT_EQ(w.countNamed("Spark"), 0);
}

TEST(Minigun, NothingHappensWhileTheTriggerIsUp)
{
    WeaponsWorld w;
    w.block("tests/minigun/idle");
    w.robot();
    auto e = w.enemy({-39.4f, 0, -35});
    e.ai->setEnabled(false);
    Reports r;
    w.runFor(1);
    EXPECT_TRUE(r.enemies.empty());
    EXPECT_FALSE(w.playing(w.sounds->miniGunFireSound));
    EXPECT_FALSE(emitting(w.tracer));
    EXPECT_EQ(w.countNamed("Shell"), 0);
}

TEST(Minigun, TheGunTurnsTowardsTheEnemyItHits)
{
    WeaponsWorld w;
    w.block("tests/minigun/turn");
    w.robot();
    // Slightly off to the side, still on the aim line's path at first.
    auto e = w.enemy({-39.2f, 0, -35});
    e.ai->setEnabled(false);
    w.runFor(0.1);
    w.gun->fireButton_State(true);
    w.runFor(0.2);
    ASSERT_NE(w.gun->newTarget.get(), nullptr);
    Vec3 toAim = e.object->child(0)->transform().position() - w.gunObj->transform().position();
    EXPECT_GT(dot(w.gunObj->transform().forward(), toAim.normalized()), 0.999f);
    // Dead, the gun stops following it.
    e.damage->ApplyDamage(1000, {}, {}, nullptr, true, false, nullptr, 0);
    Quat before = w.gunObj->transform().rotation();
    e.object->child(0)->transform().setPosition({-30, 3, -35});
    w.runFor(0.1);
    EXPECT_LT(angleBetween(before, w.gunObj->transform().rotation()), 0.01f);
}
