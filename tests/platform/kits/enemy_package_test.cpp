// The enemy package: deaths and the kill event, shots that hit the player or a wall, perception by the three
// ranges, chasing round a building, frozen enemies and the registry's restart.

#include <gtest/gtest.h>

#include <cmath>

#include "enemy_world.h"
#include "platform/core/random.h"

using enemytest::EnemyWorld;
using namespace mf;

namespace {
// An owner to register listeners under, since a test body is no Object itself.
struct Token : Object {};

// Deals damage with no direction, no struck body and no push, so only the amount and the explosion
// flag differ between calls.
void hit(CharacterDamage* d, float amount, bool explosion = false)
{
    d->ApplyDamage(amount, {}, {}, nullptr, true, explosion, nullptr, 0);
}

/// Listens to ConsumePlayerHealth while it lives.
struct HealthTaps {
    Token token;
    std::vector<float> damage;
    HealthTaps()
    {
        EnemyAttack::ConsumePlayerHealth.addListener(&token, [this](float d) { damage.push_back(d); });
    }
};
} // namespace

TEST(EnemyDeath, APlainDeathRaisesOneKillAfterTheTagChangeAndTheEnemyIsRemoved)
{
    EnemyWorld w;
    w.block("tests/enemy/death");
    auto e = w.enemy({-40, 0, -40});
    // The raw pointer in e.object can't tell when the enemy is gone; this reference turns false on
    // removal, which the last check relies on.
    Ref<GameObject> obj = e.object;
    Token token;
    int kills = 0;
    std::string tagAtKill;
    // The tag is read inside the listener because the order matters: it must already have changed
    // when the event is raised, not merely by the time ApplyDamage returns.
    CharacterDamage::EnemyKilled.addListener(&token, [&] {
        ++kills;
        tagAtKill = e.object->tag();
    });

    // The enemy has the default 100 hit points: the first 60 leaves 40, the second 60 kills.
    hit(e.damage, 60);
    EXPECT_EQ(kills, 0);
    EXPECT_EQ(e.object->tag(), "Enemy");
    hit(e.damage, 60);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(tagAtKill, "Untagged") << "nothing counts it again";
    hit(e.damage, 500);
    // The explosion flag is set here so that a second death by another route would show up as a
    // Blast sound or another kill.
    hit(e.damage, 500, true);
    EXPECT_EQ(kills, 1) << "a dead enemy takes no more damage";
    EXPECT_EQ(w.sounds[EnemySound::Die], 1);
    EXPECT_EQ(w.sounds[EnemySound::Blast], 0);

    w.runFor(1);
    EXPECT_EQ(e.ai->state(), EnemyAI::State::Dead);
    EXPECT_TRUE(e.body->isKinematic());
    // It has fallen over: its up axis lies nearly flat.
    EXPECT_LT(std::fabs(obj->transform().up().y), 0.2f);
    // Together with the second above, 4.2 s have passed since the death, by which time the object
    // has to be gone.
    w.runFor(3.2);
    EXPECT_FALSE(obj) << "removed after the death";
}

// Walks the limit on the length of the bodies list. The five cases list 0, 1, 2, 2 and 4 bodies
// (limbs plus, if asked, the enemy's own), and only the first two count as kills. All five must
// still die, lose the tag and sound once, so the limit affects the event alone.
TEST(EnemyDeath, OnlyEnemiesWithAtMostOneBodyCountAsKills)
{
    struct Case {
        int limbs;
        bool listOwnBody;
        int kills;
    };
    for (Case c : {Case{0, false, 1}, Case{0, true, 1}, Case{1, true, 0}, Case{2, false, 0}, Case{3, true, 0}}) {
        EnemyWorld w;
        w.block("tests/enemy/bodies");
        auto e = w.enemy({-40, 0, -40});
        if (c.listOwnBody) e.damage->bodies.emplace_back(e.body);
        std::vector<RigidBody*> limbs;
        w.world.build([&](Scene& s) {
            for (int i = 0; i < c.limbs; ++i) {
                GameObject* limb = s.createObject("Limb" + std::to_string(i), e.object);
                limb->transform().setLocalPosition({0, 1.0f + 0.3f * float(i), 0.2f});
                limb->addComponent<BoxCollider>()->setSize({0.2f, 0.2f, 0.2f});
                RigidBody* b = limb->addComponent<RigidBody>();
                // Limbs start out kinematic, held by the enemy; the check after the death is that
                // each has been let go.
                b->setKinematic(true);
                e.damage->bodies.emplace_back(b);
                limbs.push_back(b);
            }
            // The limbs join an enemy that already exists, so they are handed back themselves
            // instead of one root above them.
            std::vector<GameObject*> made;
            for (RigidBody* b : limbs) made.push_back(&b->gameObject());
            return made;
        });
        Token token;
        int kills = 0;
        CharacterDamage::EnemyKilled.addListener(&token, [&] { ++kills; });
        // 150 against 100 hit points kills at once. The push of 20 along +Z goes to the first
        // limb, or to no body when there is none.
        e.damage->ApplyDamage(150, {0, 0, 1}, {}, nullptr, true, false, limbs.empty() ? nullptr : limbs[0], 20);
        EXPECT_EQ(kills, c.kills) << c.limbs << " limbs";
        EXPECT_TRUE(e.damage->isDead());
        EXPECT_EQ(e.object->tag(), "Untagged");
        EXPECT_EQ(w.sounds[EnemySound::Die], 1);
        for (RigidBody* b : limbs) EXPECT_FALSE(b->isKinematic()) << "the ragdoll goes limp";
        // The velocity is only read after a few steps, since the push has to pass through the
        // physics world first.
        if (!limbs.empty()) {
            w.runFor(0.1);
            EXPECT_GT(limbs[0]->velocity().z, 0.5f) << "the struck limb takes the blow";
        }
    }
}

// Fires one shot by hand per case and checks that the return value, the health event and
// lastShotBlocked agree. A hit needs both the "Player" tag and a HeroMarker, which may sit on a
// parent of the collider that was struck.
TEST(EnemyShots, TheFirstHitOutsideTheEnemyDecides)
{
    struct Case {
        const char* what;
        bool wall;
        bool marked;
        bool partOfHero;
        bool hurts;
    };
    for (Case c :
         {Case{"clear line to the hero", false, true, false, true}, Case{"a wall in between", true, true, false, false},
          Case{"tagged Player but not the hero", false, false, false, false},
          Case{"a part below the hero", false, true, true, true}}) {
        EnemyWorld w;
        w.block("tests/enemy/shots");
        auto e = w.enemy({-40, 0, -40});
        // With the AI off, the single call to Shoot below is the only shot, which the exact counts
        // of events and sounds depend on.
        e.ai->setEnabled(false);
        e.attack->damage = 4;
        GameObject* hero = w.hero({-40, 0, -25}, c.marked);
        if (c.partOfHero) {
            // The hero's own capsule is off; a box on a child takes the shot.
            hero->getComponent<CapsuleCollider>()->setEnabled(false);
            w.world.build([&](Scene& s) {
                GameObject* part = s.createObject("Chest", hero);
                part->transform().setLocalPosition({0, 1.2f, 0});
                part->addComponent<BoxCollider>()->setSize({0.8f, 0.8f, 0.5f});
                return std::vector<GameObject*>{part};
            });
        }
        // The wall stands at z = -32, between the enemy at -40 and the hero at -25, and spans x
        // from -46 to -34, so the line of fire at x = -40 can't miss it.
        if (c.wall) w.wall(-32, 12, -40);
        w.runFor(0.04);
        HealthTaps taps;
        bool hurt = e.attack->Shoot(hero->transform().position() + Vec3{0, 1.2f, 0});
        EXPECT_EQ(hurt, c.hurts) << c.what;
        // Stops the test on a wrong count, because damage[0] is read next and must exist.
        ASSERT_EQ(taps.damage.size(), c.hurts ? 1u : 0u) << c.what;
        if (c.hurts) {
            EXPECT_GE(taps.damage[0], 4.0f);
            EXPECT_LE(taps.damage[0], 8.0f);
        }
        // Anything that isn't the hero counts as blocking, including an object that merely has the
        // "Player" tag.
        EXPECT_EQ(e.attack->lastShotBlocked(), !c.hurts) << c.what;
        EXPECT_EQ(w.sounds[EnemySound::Fire], 1) << "every shot sounds";
    }
}

// Checks a random spread by its extremes and its mean. For a uniform draw from 5 to 10, the chance
// that 400 shots all stay above 5.2 is 0.96 to the power 400, under one in a million. The mean is
// 7.5 with a standard error of about 0.07, so the 0.3 allowed is roughly four times that.
TEST(EnemyShots, DamageIsUniformBetweenTheSettingAndTwiceIt)
{
    EnemyWorld w;
    w.block("tests/enemy/spread");
    auto e = w.enemy({-40, 0, -40});
    e.ai->setEnabled(false);
    e.attack->damage = 5;
    GameObject* hero = w.hero({-40, 0, -30});
    w.runFor(0.04);
    HealthTaps taps;
    // Seeded after the world has been set up and run, right before the shots, to give the same
    // draws on every run.
    Random::seed(11);
    for (int i = 0; i < 400; ++i) e.attack->Shoot(hero->transform().position() + Vec3{0, 1.2f, 0});
    ASSERT_EQ(taps.damage.size(), 400u);
    float lo = 1e9f, hi = -1e9f, sum = 0;
    for (float d : taps.damage) lo = std::min(lo, d), hi = std::max(hi, d), sum += d;
    EXPECT_GE(lo, 5.0f);
    EXPECT_LE(hi, 10.0f);
    EXPECT_LT(lo, 5.2f);
    EXPECT_GT(hi, 9.8f);
    EXPECT_NEAR(sum / 400, 7.5f, 0.3f);
}

// Places the hero at one distance per band. With ranges of 50, 40 and 25 m, 60 is out of hearing,
// 45 is heard only, 32 is close enough to chase and 12 to shoot, while 1.4 is arm's length. Both
// stand at x = -40, well clear of the building, so distance alone decides.
TEST(EnemyPerception, TheThreeRangesDecideWhatItDoes)
{
    struct Case {
        float distance;
        EnemyAI::State state;
    };
    for (Case c : {Case{60, EnemyAI::State::Patrol}, Case{45, EnemyAI::State::Notice}, Case{32, EnemyAI::State::Chase},
                   Case{12, EnemyAI::State::Shoot}, Case{1.4f, EnemyAI::State::Melee}}) {
        EnemyWorld w;
        w.withRegistry();
        w.block("tests/enemy/ranges");
        auto e = w.enemy({-40, 0, -50});
        GameObject* hero = w.hero({-40, 0, -50 + c.distance});
        w.registry->setPlayerObj(hero);
        w.runFor(0.1);
        EXPECT_EQ(e.ai->state(), c.state) << "at " << c.distance << " m";
        // The player is known in every band, even while the enemy still patrols.
        EXPECT_EQ(e.ai->pursued(), hero);
    }
}

TEST(EnemyPerception, ItTurnsToFaceAPlayerItHears)
{
    EnemyWorld w;
    w.withRegistry();
    w.block("tests/enemy/turn");
    // 45 m lies between the attack range of 40 and the listen range of 50, so the enemy notices
    // but has no reason to approach.
    auto e = w.enemy({-40, 0, -40}, 100, 180); // facing away
    GameObject* hero = w.hero({-40, 0, -40 + 45});
    w.registry->setPlayerObj(hero);
    w.runFor(1.0);
    EXPECT_EQ(e.ai->state(), EnemyAI::State::Notice);
    // A forward z above 0.95 means within about 18 degrees of straight at the hero.
    EXPECT_GT(e.object->transform().forward().z, 0.95f);
    EXPECT_NEAR(e.object->transform().position().z, -40, 0.1f) << "it only turns";
}

TEST(EnemyPerception, AHitFromAfarBringsItIn)
{
    EnemyWorld w;
    w.withRegistry();
    w.block("tests/enemy/alert");
    auto e = w.enemy({-40, 0, -50});
    // 70 m away, beyond every range, so only the hit can bring about the change of state.
    GameObject* hero = w.hero({-40, 0, 20});
    w.registry->setPlayerObj(hero);
    w.runFor(0.1);
    EXPECT_EQ(e.ai->state(), EnemyAI::State::Patrol);
    // Takes 10 of 100 hit points, enough to alert the enemy and far from killing it.
    hit(e.damage, 10);
    w.runFor(1);
    EXPECT_EQ(e.ai->state(), EnemyAI::State::Chase);
    EXPECT_GT(e.object->transform().position().z, -48.0f);
}

TEST(EnemyChase, ItFindsAWayRoundTheBuildingAndHitsTheHero)
{
    EnemyWorld w;
    w.withRegistry();
    w.block("tests/enemy/chase");
    auto e = w.enemy({0, 0, -26});
    e.attack->fireInterval = 0.5f;
    // 39 m from the enemy, just inside the attack range of 40, with the building between z = -10
    // and 10 blocking the direct line.
    GameObject* hero = w.hero({0, 0, 13});
    w.registry->setPlayerObj(hero);
    HealthTaps taps;
    bool wentThrough = false;
    // At most 1000 frames of 0.02 s, which is 20 s; the loop ends early on the first hit.
    for (int i = 0; i < 20 * 50 && taps.damage.empty(); ++i) {
        w.world.frames(1);
        Vec3 p = e.object->transform().position();
        // The walls are at 10 m; testing at 9.5 leaves half a metre for brushing along them
        // without calling it a pass through the building.
        wentThrough |= std::fabs(p.x) < 9.5f && std::fabs(p.z) < 9.5f;
    }
    EXPECT_FALSE(wentThrough);
    EXPECT_FALSE(taps.damage.empty()) << "it gets a clear line within 20 s";
    EXPECT_GT(e.attack->shotsFired, 0);
    // The shoot range of 25 m plus half a metre of slack.
    EXPECT_LT(distance(e.object->transform().position(), hero->transform().position()), 25.5f);
}

TEST(EnemyFreeze, AFrozenEnemyNeitherMovesNorShoots)
{
    EnemyWorld w;
    w.withRegistry();
    w.block("tests/enemy/freeze");
    auto e = w.enemy({-40, 0, -40});
    // Only 5 m away, so an enemy that wasn't frozen would be shooting.
    GameObject* hero = w.hero({-40, 0, -35});
    w.registry->setPlayerObj(hero);
    w.runFor(0.1);
    // As a form change freezes the level's enemies.
    e.body->setKinematic(true);
    e.ai->setEnabled(false);
    e.ai->shootRange = e.ai->attackRange = e.ai->listenRange = 0;
    HealthTaps taps;
    // Shots may already have been fired in the first 0.1 s, so the count is compared with this
    // value and not with zero.
    int shots = e.attack->shotsFired;
    Vec3 at = e.object->transform().position();
    w.runFor(3);
    EXPECT_TRUE(taps.damage.empty());
    EXPECT_EQ(e.attack->shotsFired, shots);
    EXPECT_LT(distance(e.object->transform().position(), at), 0.01f);
    // Released with its ranges back, it fights again.
    e.body->setKinematic(false);
    e.ai->shootRange = 25, e.ai->attackRange = 40, e.ai->listenRange = 50;
    e.ai->setEnabled(true);
    w.runFor(2);
    EXPECT_GT(e.attack->shotsFired, shots);
}

TEST(EnemyRegistry, ARestartRequestIsHonouredOnceOnTheNextFixedStep)
{
    EnemyWorld w;
    w.withRegistry();
    w.block("tests/enemy/restart");
    GameObject* lion = w.hero({-40, 0, 40});
    GameObject* robot = w.hero({-40, 0, 45});
    w.registry->setPlayerObj(lion);
    auto a = w.enemy({-45, 0, -40});
    auto b = w.enemy({-35, 0, -40});
    auto dead = w.enemy({-30, 0, -40});
    // Three enemies enrolled while the registry was there; count() then drops to 2 on the death
    // below because it leaves out the dead.
    ASSERT_EQ(w.registry->enemies.size(), 3u);
    EXPECT_EQ(a.ai->playerObj.get(), lion);
    hit(dead.damage, 1000);
    EXPECT_EQ(w.registry->count(), 2);

    // Changing the registry's player doesn't reach enemies that are already running; they keep the
    // lion until a restart makes them ask again.
    w.registry->setPlayerObj(robot);
    w.runFor(0.1);
    EXPECT_EQ(a.ai->playerObj.get(), lion) << "an enemy asks the registry when it starts";
    // A baseline for the last check: one frame plus ten more, each with one fixed step, must add
    // exactly 11 questions.
    int asked = w.restartQuestions;
    EXPECT_GE(asked, 5) << "asked every fixed step";

    // The hook clears this flag as it answers, so a second step can't see the same request.
    w.restartRequested = true;
    w.world.frames(1);
    EXPECT_FALSE(w.restartRequested) << "the request is taken";
    EXPECT_EQ(w.registry->restarts, 1);
    EXPECT_EQ(a.ai->playerObj.get(), robot);
    EXPECT_EQ(b.ai->playerObj.get(), robot);
    EXPECT_TRUE(a.ai->enabled());
    EXPECT_EQ(dead.ai->state(), EnemyAI::State::Dead) << "the dead stay dead";
    w.world.frames(10);
    EXPECT_EQ(w.registry->restarts, 1) << "once per request";
    EXPECT_EQ(w.restartQuestions, asked + 11);
}

TEST(EnemyRegistry, EnemiesThatCameFirstAreAdopted)
{
    EnemyWorld w;
    w.block("tests/enemy/adopt");
    auto a = w.enemy({-45, 0, -40});
    // The registry is created after the enemy on purpose: it has to find those already in the
    // scene, not only the ones that announce themselves later.
    w.withRegistry();
    EXPECT_EQ(w.registry->enemies.size(), 1u);
    EXPECT_EQ(w.registry->enemies[0].get(), a.ai);
    EXPECT_EQ(EnemyRegistry::instance.get(), w.registry);
}

TEST(EnemyPatrol, ItWandersNearHomeOnTheStreet)
{
    EnemyWorld w;
    w.block("tests/enemy/patrol");
    auto e = w.enemy({-35, 0, -35});
    // EnemyWorld::enemy sets the radius to 0 to keep other tests' enemies in place, so wandering
    // must be switched on here.
    e.ai->patrolRadius = 8;
    e.ai->patrolWait = 0.5f;
    Vec3 home = e.object->transform().position();
    float furthest = 0;
    for (int i = 0; i < 12 * 50; ++i) {
        w.world.frames(1);
        Vec3 p = e.object->transform().position();
        // Height is left out, so only movement along the ground counts.
        furthest = std::max(furthest, distance(Vec3{p.x, 0, p.z}, Vec3{home.x, 0, home.z}));
        EXPECT_FALSE(std::fabs(p.x) < 9.5f && std::fabs(p.z) < 9.5f);
    }
    EXPECT_GT(furthest, 1.0f) << "it moves";
    // The radius of 8 m plus 1.5 m of tolerance.
    EXPECT_LT(furthest, 9.5f) << "and stays near home";
    EXPECT_EQ(e.ai->state(), EnemyAI::State::Patrol);
}
