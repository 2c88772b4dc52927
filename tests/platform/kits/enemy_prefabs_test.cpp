// The shipped enemy prefabs: built the way the package expects (tag, aim point first, one body, the three
// components, a damage zone, muzzle flash and tracer), and every one of them dies through the counted path.

#include <gtest/gtest.h>

#include "enemy_world.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/scene/prefab.h"

using enemytest::EnemyWorld;
using namespace mf;

namespace {
// An owner for the event listeners registered by the tests below.
struct Token : Object {};

// Compares type names as strings, so a component can be looked for without its class being
// included here. Looks at this object only, not its children.
bool hasComponent(GameObject& o, const std::string& type)
{
    for (auto& c : o.components())
        if (c->typeName() == type) return true;
    return false;
}
} // namespace

TEST(EnemyPrefabs, AreBuiltForThePackageAndDieThroughTheCountedPath)
{
    // Each prefab gets a world of its own, so the registry count and the kills start from zero
    // every time.
    for (const char* name :
         {"prefabs/enemies/criminal.json", "prefabs/enemies/criminal_rifle.json", "prefabs/enemies/enemy_robot.json"}) {
        EnemyWorld w;
        w.withRegistry();
        w.block("tests/prefabs/block");
        std::string err;
        auto prefab = Prefab::loadAsset(name, err);
        ASSERT_NE(prefab, nullptr) << name << ": " << err;
        GameObject* e = prefab->instantiate(w.scene(), {-40, 0, -40}, Quat::identity());
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->tag(), "Enemy") << name;
        ASSERT_NE(e->child(0), nullptr);
        EXPECT_EQ(e->child(0)->name(), "AimPoint") << name;
        auto* damage = e->getComponent<CharacterDamage>();
        auto* attack = e->getComponent<EnemyAttack>();
        auto* ai = e->getComponent<EnemyAI>();
        ASSERT_TRUE(damage && attack && ai) << name;
        // A longer list would turn the death into one that raises no EnemyKilled, and a level
        // waiting for kills would never see it.
        EXPECT_LE(damage->bodies.size(), 1u) << name << ": the levels count only plain deaths";
        std::vector<RigidBody*> bodies;
        e->getComponentsInChildren(bodies, true);
        // Counted over the whole hierarchy, so a body on a child that the damage list doesn't
        // mention is caught too.
        EXPECT_EQ(bodies.size(), 1u) << name;
        EXPECT_EQ(ai->shootRange, 25);
        EXPECT_EQ(ai->attackRange, 40);
        EXPECT_EQ(ai->listenRange, 50);
        EXPECT_TRUE(attack->muzzle) << name;
        EXPECT_TRUE(attack->muzzleFlash) << name;
        EXPECT_TRUE(attack->tracer) << name;
        EXPECT_TRUE(attack->impactEffect) << name;
        GameObject* zone = e->findChild("RocketDamageArea");
        ASSERT_NE(zone, nullptr) << name;
        EXPECT_TRUE(hasComponent(*zone, "RocketDamage_AreaHandler")) << name;
        // The prefab enrols itself once instantiated; nothing in this test adds it to the
        // registry.
        EXPECT_EQ(w.registry->count(), 1);
        auto* animator = e->getComponent<Animator>();
        EXPECT_TRUE(animator && animator->hasParameter("Speed") && animator->hasParameter("Dead"))
            << name << ": the enemies' graph";

        Token token;
        int kills = 0;
        CharacterDamage::EnemyKilled.addListener(&token, [&] { ++kills; });
        // Far more than needed, to kill with one plain call that is not flagged as an explosion.
        damage->ApplyDamage(100000, {}, {}, nullptr, true, false, nullptr, 0);
        EXPECT_EQ(kills, 1) << name;
        EXPECT_EQ(e->tag(), "Untagged");
        // Its death: the graph's "Dead", else the "GotShot" clip.
        if (animator && animator->hasParameter("Dead")) {
            EXPECT_TRUE(animator->getBool("Dead")) << name;
        } else if (auto* clips = e->getComponent<ClipPlayer>(); clips && clips->findClip("GotShot")) {
            // Reached only by a prefab whose animator is missing or has no "Dead" parameter.
            EXPECT_TRUE(clips->isPlaying("GotShot")) << name << ": its death clip";
        }
    }
}

// Runs the whole chain with nothing triggered by hand: the registry supplies the hero, the AI
// finds it 15 m away, inside the shoot range of 25, and the attack fires and raises the health
// event.
TEST(EnemyPrefabs, ACriminalShootsAHeroThatComesNear)
{
    EnemyWorld w;
    w.withRegistry();
    w.block("tests/prefabs/shoot");
    std::string err;
    auto prefab = Prefab::loadAsset("prefabs/enemies/criminal.json", err);
    ASSERT_NE(prefab, nullptr) << err;
    GameObject* e = prefab->instantiate(w.scene(), {-40, 0, -40}, Quat::identity());
    GameObject* hero = w.hero({-40, 0, -25});
    w.registry->setPlayerObj(hero);
    Token token;
    int hits = 0;
    EnemyAttack::ConsumePlayerHealth.addListener(&token, [&](float) { ++hits; });
    w.runFor(6);
    auto* attack = e->getComponent<EnemyAttack>();
    EXPECT_GT(attack->shotsFired, 2);
    // The prefab keeps its own spread, unlike EnemyWorld::enemy, which sets it to 0, so some shots
    // may miss and one hit is enough.
    EXPECT_GT(hits, 0);
    EXPECT_EQ(w.sounds[EnemySound::Fire], attack->shotsFired);
}
