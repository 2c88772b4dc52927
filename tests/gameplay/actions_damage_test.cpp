// Weapon hits turned into damage (3 to 7 per minigun report, 2000 per missile), the rocket button's lock and
// overlay, the camera's pitch limits, the landing dust, and a shooting level won by kills and lost by health with
// the real enemy package.

#include <gtest/gtest.h>

#include <set>

#include "actions_world.h"
#include "hero/homing_missile_launcher.h"
#include "platform/kits/character_damage.h"
#include "platform/kits/enemy_ai.h"
#include "platform/kits/enemy_attack.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

using actiontest::ActionsWorld;

namespace {
struct Enemy {
    mf::GameObject* object = nullptr;
    CharacterDamage* damage = nullptr;
    EnemyAttack* attack = nullptr;
};

/// An enemy like the prefab's, with no navigation mesh (it walks straight), as a scene root or under `parent`.
Enemy makeEnemy(mf::Scene& s, mf::Vec3 at, mf::GameObject* parent = nullptr)
{
    Enemy e;
    e.object = s.createObject("Criminal", parent);
    e.object->setTag("Enemy");
    e.object->transform().setPosition(at);
    s.createObject("AimPoint", e.object)->transform().setLocalPosition({0, 1.3f, 0});
    auto* c = e.object->addComponent<mf::CapsuleCollider>();
    c->setCenter({0, 0.9f, 0});
    c->setRadius(0.3f);
    c->setHeight(1.8f);
    auto* b = e.object->addComponent<mf::RigidBody>();
    b->setMass(70);
    b->setFreezeRotation(true);
    e.damage = e.object->addComponent<CharacterDamage>();
    e.attack = e.object->addComponent<EnemyAttack>();
    e.object->addComponent<EnemyAI>()->patrolRadius = 0;
    return e;
}

mf::GameObject* ground(mf::Scene& s)
{
    mf::GameObject* g = s.createObject("Ground");
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<mf::BoxCollider>()->setSize({400, 1, 400});
    return g;
}
} // namespace

TEST(WeaponDamage, AMinigunReportDoesThreeToSevenAndAMissileTwoThousand)
{
    std::vector<Enemy> enemies;
    ActionsWorld w([&](ActionsWorld& a) {
        a.world.build([&](mf::Scene& s) {
            enemies = {makeEnemy(s, {150, 0, 150}), makeEnemy(s, {-150, 0, 150})};
            return std::vector<mf::GameObject*>{ground(s), enemies[0].object, enemies[1].object};
        });
    });
    enemies[0].damage->hitPoints = 1e6f;
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        float before = enemies[0].damage->hitPoints;
        MiniGun_FireScript_Handler::GunBulletsFired.raise(enemies[0].object);
        float d = before - enemies[0].damage->hitPoints;
        ASSERT_GE(d, 3);
        ASSERT_LE(d, 7);
        ASSERT_EQ(d, float(int(d))) << "whole numbers";
        seen.insert(int(d));
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6, 7}));

    // A missile that reached the second enemy: the missile goes at once, the enemy takes 2000.
    enemies[1].damage->hitPoints = 2500;
    mf::GameObject* m = w.scene->createObject("Missile");
    auto* missile = m->addComponent<HomingMissile_Launcher>();
    HomingMissile_Launcher::RocketFired.raise(enemies[1].object, missile);
    EXPECT_TRUE(m->isPendingDestroy());
    EXPECT_FLOAT_EQ(enemies[1].damage->hitPoints, 500);
}

TEST(RocketButton, LocksWithItsOverlayAndComesBackAfterTenSeconds)
{
    ActionsWorld w;
    ASSERT_EQ(w.gpm->rocketLauncherHandler.get(), w.launcher);
    ASSERT_TRUE(w.rocketButton->interactable);
    double t = w.now();
    GpUiManager::OnRocketFirePressed.raise();
    EXPECT_FALSE(w.rocketButton->interactable);
    EXPECT_TRUE(w.rocketOverlay->gameObject().activeInHierarchy());
    w.runUntil(t + 6);
    EXPECT_GT(w.rocketOverlay->fillAmount(), 0.2f) << "the overlay shows the cooldown";
    w.runUntil(t + 9.9);
    EXPECT_FALSE(w.rocketButton->interactable);
    w.runUntil(t + 10.1);
    EXPECT_TRUE(w.rocketButton->interactable);
    EXPECT_EQ(w.rocketOverlay->fillAmount(), 0) << "usable again: the overlay draws nothing";
}

TEST(CameraLimits, SetYAxisSetsTheHeroCamerasPitchLimits)
{
    ActionsWorld w;
    ASSERT_NE(w.gpm->playerCamera.get(), nullptr);
    MiniGun_FireScript_Handler::SetYAxis.raise(-15, 35);
    EXPECT_EQ(w.gpm->playerCamera->minAngleY, -15);
    EXPECT_EQ(w.gpm->playerCamera->maxAngleY, 35);
}

TEST(LandingDust, ShowsForHalfASecondFromTheFirstLanding)
{
    ActionsWorld w;
    double t = w.now();
    HeroControllerExtension::OnLandingEffect.raise();
    EXPECT_TRUE(w.dust->activeSelf());
    w.runUntil(t + 0.3);
    HeroControllerExtension::OnLandingEffect.raise();
    w.runUntil(t + 0.46);
    EXPECT_TRUE(w.dust->activeSelf());
    w.runUntil(t + 0.54);
    EXPECT_FALSE(w.dust->activeSelf()) << "the first landing's routine hides it";
}

TEST(ShootingLevel, TheLastRequiredKillWinsItOneAndAHalfSecondsLater)
{
    std::vector<Enemy> enemies;
    ActionsWorld w([&](ActionsWorld& a) {
        a.world.build([&](mf::Scene& s) {
            // The level's criminals, far off in its content.
            mf::GameObject* content = &a.records[1]->gameObject();
            enemies = {makeEnemy(s, {150, 0, 150}, content), makeEnemy(s, {-150, 0, 150}, content)};
            return std::vector<mf::GameObject*>{ground(s)};
        });
    });
    EXPECT_EQ(w.gpm->totalEnemiesToKill, 2);
    ASSERT_EQ(w.records[1]->criminals.size(), 2u);
    for (const Enemy& e : enemies)
        for (int i = 0; i < 60 && !e.damage->isDead(); ++i) MiniGun_FireScript_Handler::GunBulletsFired.raise(e.object);
    EXPECT_EQ(w.gpm->enemiesKilledSoFar, 2);
    // One more report on a dead enemy counts nothing.
    MiniGun_FireScript_Handler::GunBulletsFired.raise(enemies[0].object);
    EXPECT_EQ(w.gpm->enemiesKilledSoFar, 2);
    double t = w.now();
    w.runUntil(t + 1.4);
    EXPECT_FALSE(w.completeDialog->activeSelf());
    w.runUntil(t + 1.6);
    EXPECT_TRUE(w.completeDialog->activeSelf());
    EXPECT_EQ(w.enemyText->text, "2/2");
}

TEST(ShootingLevel, EnemyFireThatEmptiesTheHealthFailsIt)
{
    std::vector<Enemy> enemies;
    ActionsWorld w([&](ActionsWorld& a) {
        auto* capsule = a.characters[1]->addComponent<mf::CapsuleCollider>();
        capsule->setCenter({0, 1, 0});
        capsule->setHeight(2);
        a.world.build([&](mf::Scene& s) {
            mf::GameObject* content = &a.records[1]->gameObject();
            // Ten metres from where the level puts the hero (1, 0, 10), on the other side of the street.
            enemies = {makeEnemy(s, {1, 0, 22}, content), makeEnemy(s, {-3, 0, 21}, content)};
            for (Enemy& e : enemies) {
                // The hero's health doubles whenever its character is shown; enough to bring it down, slow enough
                // that the objective is dismissed first.
                e.attack->damage = 15;
                e.attack->fireInterval = 0.3f;
                e.attack->spread = 0;
            }
            return std::vector<mf::GameObject*>{ground(s)};
        });
    });
    HeroControllerExtension* ext = w.gpm->playerControllerExtension.get();
    ASSERT_NE(ext, nullptr);
    // Enemies only come alive with the level content at 3 s; give them time.
    for (int i = 0; i < 20 * 50 && ext->healthLeft > 0; ++i) w.world.frames(1);
    EXPECT_LE(ext->healthLeft, 0);
    EXPECT_GT(enemies[0].attack->shotsHit + enemies[1].attack->shotsHit, 4);
    // The death scene (4 s), then the failed sequence shows its dialog a second later.
    w.runFor(5.2);
    EXPECT_TRUE(w.failDialog->activeSelf());
    EXPECT_EQ(GameConstants::reasonOfFailure, 1);
    w.runFor(1.1);
    EXPECT_TRUE(w.stamps[1]->activeSelf()) << "the stamp of a robot destroyed";
}
