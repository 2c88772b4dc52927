/*
 * Compiles the generated prefab files and checks their object names, tags, layers, child positions
 * and components against what the game looks up. Most tests load a file into a SceneTemplate and
 * query it through Tree, which works on object indices and needs no running scene. The water test
 * instead instantiates its file in a world, because it compares positions and scales. Apart from
 * the count of files, the checks run only when the needed engine component types are registered,
 * and otherwise the test is skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/reflect.h"
#include "platform/scene/scene_template.h"
#include "support/harness.h"

// The generated city, characters, people, vehicles and effects (tools/gen_content.py) must compile, and must carry
// the names, tags, layers and child orders the game's code looks for.

namespace {

// Relative to the asset root. contentFiles() looks directly inside these folders and not in their
// subfolders, so a new content folder has to be added here to be compiled by the tests.
const char* const kContentFolders[] = {"prefabs/city", "prefabs/characters", "prefabs/vehicles", "prefabs/effects",
                                       "prefabs/people"};

// Looked up by exact name in the type registry. One missing entry skips every test that uses the
// macro below, so a misspelled name would silently switch those tests off.
const char* const kEngineTypes[] = {"MeshRenderer",   "SkinnedMeshRenderer", "StaticBatchRoot", "BoxCollider",
                                    "SphereCollider", "CapsuleCollider",     "RigidBody",       "Light",
                                    "Camera",         "ParticleSystem",      "TrailRenderer",   "PathMover",
                                    "Animator",       "ClipPlayer"};

// The generated files use the renderer's, physics' and animation's component types; until those modules are in
// the build the files cannot compile, and these tests say so instead of failing.
std::string missingEngineTypes()
{
    // Gathers the missing names as one list, such as "Light, Camera", for the skip message. An
    // empty string means that all of them are registered.
    std::string missing;
    for (const char* t : kEngineTypes)
        if (!mf::TypeRegistry::find(t)) missing += std::string(missing.empty() ? "" : ", ") + t;
    return missing;
}

// Has to be a macro because GTEST_SKIP returns from the function it stands in, which must be the
// test itself. The do/while wrapper makes it a single statement that takes a semicolon.
#define MF_REQUIRE_ENGINE_TYPES()                                                                                      \
    do {                                                                                                               \
        std::string missing = missingEngineTypes();                                                                    \
        if (!missing.empty())                                                                                          \
            GTEST_SKIP() << "generated content needs engine component types not built yet: " << missing;               \
    } while (0)

// Uses EXPECT because the fatal ASSERT macros need a function that returns void. A failed load is
// thus recorded together with its file name and compile errors, and the caller gets a null pointer
// back.
std::shared_ptr<mf::SceneTemplate> loadOrFail(const std::string& file)
{
    std::vector<std::string> errors;
    auto t = mf::SceneTemplate::load(file, errors);
    std::string all;
    for (auto& e : errors) all += "\n  " + e;
    EXPECT_NE(t, nullptr) << file << all;
    return t;
}

// Read-only queries over a compiled template: objects by name, children in order, component types.
class Tree {
public:
    // Builds the child lists from the parent indices; the template must not be null. A negative
    // parent marks a root. Walking the objects in index order keeps siblings in that order:
    // parents -1, 0, 0, 1 give object 0 the children 1 and 2, and object 1 the child 3.
    explicit Tree(std::shared_ptr<mf::SceneTemplate> t) : t_(std::move(t))
    {
        const auto& objs = t_->objects();
        children_.resize(objs.size());
        for (size_t i = 0; i < objs.size(); ++i)
            if (objs[i].parent >= 0) children_[size_t(objs[i].parent)].push_back(int(i));
    }
    // Takes a valid index only. The -1 that first(), child() and childNamed() return for "not
    // found" would read outside the array.
    const mf::SceneTemplate::ObjectEntry& at(int i) const { return t_->objects()[size_t(i)]; }
    int size() const { return int(t_->objects().size()); }
    // Compares the whole name and searches the entire template at any depth. The result is in
    // index order, and empty when nothing matches.
    std::vector<int> named(const std::string& name) const
    {
        std::vector<int> out;
        for (int i = 0; i < size(); ++i)
            if (at(i).name == name) out.push_back(i);
        return out;
    }
    // Gives the match with the lowest index, or -1. Further objects of the same name go unnoticed,
    // so tests that need a unique name check the size of named() instead.
    int first(const std::string& name) const
    {
        auto v = named(name);
        return v.empty() ? -1 : v.front();
    }
    // Here k counts from 0 in sibling order. A negative i or a k past the last child gives -1, so
    // calls can be nested without a check in between.
    int child(int i, size_t k) const
    {
        return i >= 0 && k < children_[size_t(i)].size() ? children_[size_t(i)][k] : -1;
    }
    // Looks at direct children only, not at deeper descendants.
    int childNamed(int i, const std::string& name) const
    {
        if (i < 0) return -1;
        for (int c : children_[size_t(i)])
            if (at(c).name == name) return c;
        return -1;
    }
    // Accepts -1 and answers false, so has(first("Sun"), "Light") tests both that the object
    // exists and that it carries the component. The type name must match exactly, and entries
    // without a type are passed over.
    bool has(int i, const char* type) const
    {
        if (i < 0) return false;
        for (auto& c : at(i).components)
            if (c.type && c.type->name == type) return true;
        return false;
    }
    // Counts objects, not components: an object with two colliders of the same type adds one.
    int countWith(const char* type) const
    {
        int n = 0;
        for (int i = 0; i < size(); ++i) n += has(i, type);
        return n;
    }
    int countTagged(const std::string& tag) const
    {
        int n = 0;
        for (int i = 0; i < size(); ++i) n += at(i).tag == tag;
        return n;
    }
    // Lists i itself and then its descendants level by level. The vector is its own work queue and
    // grows during the walk, which is why the outer loop goes by index: growth may move its
    // storage and would break iterators. For the parents -1, 0, 0, 1 the subtree of 0 is 0, 1, 2,
    // 3.
    std::vector<int> subtree(int i) const
    {
        std::vector<int> out{i};
        for (size_t k = 0; k < out.size(); ++k)
            for (int c : children_[size_t(out[k])]) out.push_back(c);
        return out;
    }

private:
    // Held for the life of the Tree, since at() returns references into the template's objects.
    std::shared_ptr<mf::SceneTemplate> t_;
    // Indexed by object, with an empty list for an object without children.
    std::vector<std::vector<int>> children_;
};

std::vector<std::string> contentFiles()
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    for (const char* folder : kContentFolders) {
        fs::path root = fs::path(mf::assetRoot()) / folder;
        // A folder that does not exist is skipped without an error; the minimum file count in the
        // first test guards against missing content.
        if (!fs::exists(root)) continue;
        for (auto& e : fs::directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".json")
                files.push_back(std::string(folder) + "/" + e.path().filename().string());
    }
    // Directory iteration has no defined order, so sorting keeps the order of the reports the same
    // from run to run. Entries look like "prefabs/city/district.json".
    std::sort(files.begin(), files.end());
    return files;
}

// A field of the first component of `type` on an instantiated object, as JSON.
mf::Json fieldOf(mf::GameObject* o, const char* type, const char* field)
{
    // Falls through to a null JSON value when the object has no such component or the component no
    // such field, so a comparison with a real value then fails instead of crashing.
    for (auto& c : o->components()) {
        const mf::TypeInfo* ti = mf::TypeRegistry::find(*c);
        if (!ti || ti->name != type) continue;
        if (const mf::FieldInfo* f = ti->findField(field)) return f->access->get(c.get());
    }
    return nullptr;
}

} // namespace

TEST(ContentPrefabs, EveryGeneratedFileCompiles)
{
    auto files = contentFiles();
    // Stands before the type check on purpose of order: too few files fail the test even in a
    // build where the rest would be skipped.
    ASSERT_GE(files.size(), 40u) << "run tools/gen_content.py";
    MF_REQUIRE_ENGINE_TYPES();
    // A file that does not compile only records a failure, so one run reports all the broken
    // files.
    for (auto& f : files) loadOrFail(f);
}

TEST(ContentPrefabs, DistrictHasTheNamesTagsAndLayersTheGameLooksFor)
{
    MF_REQUIRE_ENGINE_TYPES();
    auto t = loadOrFail("prefabs/city/district.json");
    ASSERT_TRUE(t);
    Tree d(t);

    // One swim volume, a box.
    auto water = d.named("WaterTrigger");
    // Fatal, because the next line reads water[0].
    ASSERT_EQ(water.size(), 1u);
    EXPECT_TRUE(d.has(water[0], "BoxCollider"));

    // Every climbable name exists, and every climbable and every beam sits on layer 9.
    for (const char* name :
         {"climbObject", "climbObjectOh", "climbObjectTop", "climbObjectTopOh", "climbWall", "climbArea"}) {
        auto found = d.named(name);
        // Without this an absent name would pass, as the two loops below would have nothing to
        // check.
        EXPECT_FALSE(found.empty()) << name;
        for (int i : found) EXPECT_EQ(d.at(i).layer, 9) << name;
        for (int i : found) EXPECT_TRUE(d.has(i, "BoxCollider")) << name;
    }
    // rfind(..., 0) == 0 is a prefix test, so "Beam1" would count. Objects named that way but
    // without a BoxCollider are left out of the count and of the layer check.
    int beams = 0;
    for (int i = 0; i < d.size(); ++i)
        if (d.at(i).name.rfind("Beam", 0) == 0 && d.has(i, "BoxCollider")) {
            EXPECT_EQ(d.at(i).layer, 9) << d.at(i).name;
            ++beams;
        }
    EXPECT_GE(beams, 3);
    // Nothing else is on the climb layer: a stray object there would be balanced on or climbed.
    for (int i = 0; i < d.size(); ++i)
        if (d.at(i).layer == 9) {
            const std::string& n = d.at(i).name;
            EXPECT_TRUE(n.rfind("climb", 0) == 0 || n.rfind("Beam", 0) == 0) << n;
        }

    // The tag is compared letter by letter, so the spelling here has to stay the same as in the
    // generated files.
    EXPECT_GT(d.countTagged("Envirenment"), 200);
    // The single batch root must also be the first object named "Static", which the next line
    // checks.
    EXPECT_EQ(d.countWith("StaticBatchRoot"), 1);
    EXPECT_TRUE(d.has(d.first("Static"), "StaticBatchRoot"));
    EXPECT_TRUE(d.has(d.first("Sun"), "Light"));

    // Traffic: cars on paths, each with the volume it stops for.
    int cars = 0;
    // A car counts only if it has a PathMover as well as the name prefix, so a parked "Car" object
    // would not enter the total of 6 to 10.
    for (int i = 0; i < d.size(); ++i)
        if (d.at(i).name.rfind("Car", 0) == 0 && d.has(i, "PathMover")) {
            ++cars;
            EXPECT_GE(d.childNamed(i, "StopTrigger"), 0) << d.at(i).name;
            // The wheels have to be direct children of the car. A missing wheel gives -1, for
            // which has() is false, so it fails here with the car and wheel named.
            for (const char* w : {"Wheel.FL", "Wheel.FR", "Wheel.RL", "Wheel.RR"})
                EXPECT_TRUE(d.has(d.childNamed(i, w), "ClipPlayer")) << d.at(i).name << " " << w;
        }
    EXPECT_GE(cars, 6);
    EXPECT_LE(cars, 10);
}

TEST(ContentPrefabs, EveryLevelHasItsMarkers)
{
    MF_REQUIRE_ENGINE_TYPES();
    auto t = loadOrFail("prefabs/city/markers.json");
    ASSERT_TRUE(t);
    Tree d(t);
    // Builds the marker name with a two-digit level: has(3, "Spawn1") looks for "Level03_Spawn1".
    auto has = [&](int level, const std::string& what) {
        char name[64];
        std::snprintf(name, sizeof name, "Level%02d_%s", level, what.c_str());
        return d.first(name) >= 0;
    };
    // Levels count from 0, so these are Level00 to Level17.
    for (int lv = 0; lv < 18; ++lv) EXPECT_TRUE(has(lv, "Start")) << lv;
    // Rescue and dual levels: a person, the point the hero is put at, and the final spot.
    struct Rescue {
        int level;
        const char* person;
        const char* pickup;
    };
    // The marker names are listed per level because they do not follow one pattern: level 11 uses
    // "Person2" with "Pickup2", while level 16 pairs "Person1" with a plain "Pickup".
    for (Rescue r : std::vector<Rescue>{{1, "Person", "Pickup"},
                                        {2, "Patient", "Pickup"},
                                        {4, "Person", "Pickup"},
                                        {6, "Person", "Pickup"},
                                        {7, "Person", "Pickup"},
                                        {9, "Person", "Pickup"},
                                        {11, "Person2", "Pickup2"},
                                        {12, "Person", "Pickup"},
                                        {13, "Person", "Pickup"},
                                        {14, "Person1", "Pickup1"},
                                        {15, "Person1", "Pickup1"},
                                        {16, "Person1", "Pickup"}}) {
        EXPECT_TRUE(has(r.level, r.person)) << r.level;
        EXPECT_TRUE(has(r.level, r.pickup)) << r.level;
        EXPECT_TRUE(has(r.level, "Final")) << r.level;
    }
    // Level 0 has no person to pick up and is not in the table above, so its final spot is checked
    // on its own.
    EXPECT_TRUE(has(0, "Final"));
    EXPECT_TRUE(has(0, "WalkPoint"));
    // Fights: battles need at least two spawn points; raids and the bike level about as many as their enemies.
    for (auto [level, spawns] : std::vector<std::pair<int, int>>{{3, 6}, {5, 6}, {8, 10}, {12, 8}, {13, 8}, {17, 6}})
        for (int k = 1; k <= spawns; ++k) EXPECT_TRUE(has(level, "Spawn" + std::to_string(k))) << level << " " << k;
    EXPECT_TRUE(has(10, "MeteorZone"));
    EXPECT_TRUE(has(10, "MeteorSpawn"));
}

TEST(ContentPrefabs, WaterTriggerIsATriggerWhoseTopIsTheSurface)
{
    MF_REQUIRE_ENGINE_TYPES();
    auto t = loadOrFail("prefabs/city/quarter_nw.json");
    ASSERT_TRUE(t);
    mftest::World w;
    // Instantiating gives real transforms, whose world position and scale are needed below; the
    // template queries of Tree do not offer them.
    w.build([&](mf::Scene& s) { return t->instantiate(s); });
    mf::GameObject* water = w.scene().find("WaterTrigger");
    ASSERT_NE(water, nullptr);
    // A missing collider or field reads as null and therefore fails this comparison too.
    EXPECT_EQ(fieldOf(water, "BoxCollider", "isTrigger"), mf::Json(true));
    mf::GameObject* surface = w.scene().find("Water");
    ASSERT_NE(surface, nullptr);
    // The collider is a unit box scaled by the object: its top is position + scale / 2; the Water object sits on
    // the surface.
    float top = water->transform().position().y + water->transform().lossyScale().y / 2;
    // With a position of -2 and a height of 4, for instance, the top would be at -2 + 4 / 2 = 0,
    // and the "Water" object would have to lie within 0.01 of that.
    float surfaceTop = surface->transform().position().y;
    EXPECT_NEAR(top, surfaceTop, 0.01f);
}

TEST(ContentPrefabs, OnFootFormsHaveTheHeroLayout)
{
    MF_REQUIRE_ENGINE_TYPES();
    for (const char* file : {"prefabs/characters/robolion.json", "prefabs/characters/lion.json"}) {
        auto t = loadOrFail(file);
        ASSERT_TRUE(t);
        Tree d(t);
        // The root is the hero: the gameplay manager moves and hides the root, and a form change puts the new form
        // at the old root's pose.
        const int hero = 0;
        // Index 0 is the first object of the template and serves as its root in these checks.
        EXPECT_EQ(d.at(hero).tag, "Player") << file;
        EXPECT_EQ(d.at(hero).layer, 0) << file;
        for (const char* type : {"CapsuleCollider", "RigidBody", "Animator", "CharacterManager", "HeroCtrl",
                                 "HeroControllerExtension", "HeroCamera"})
            EXPECT_TRUE(d.has(hero, type)) << file << " " << type;
        // Checked by position and not by name search, so inserting a child before one of these
        // breaks the layout even if the names are all still there.
        EXPECT_EQ(d.at(d.child(hero, 0)).name, "Hips") << file;
        EXPECT_EQ(d.at(d.child(hero, 2)).name, "PunchEffect") << file;
        EXPECT_FALSE(d.at(d.child(hero, 2)).active) << file;
        // Ragdoll: every other body below the hero waits on layer 8 with a collider of its own.
        int bones = 0;
        // The hero's own RigidBody is left out, since the root belongs on layer 0 and not on the
        // ragdoll layer.
        for (int i : d.subtree(hero))
            if (i != hero && d.has(i, "RigidBody")) {
                EXPECT_EQ(d.at(i).layer, 8) << file << " " << d.at(i).name;
                EXPECT_TRUE(d.has(i, "BoxCollider")) << file << " " << d.at(i).name;
                ++bones;
            }
        EXPECT_GE(bones, 8) << file;
        // These counts cover the whole file. With the check on the root above, exactly one
        // "Player" means that no child carries the tag.
        EXPECT_EQ(d.countTagged("Player"), 1) << file;
        EXPECT_EQ(d.countTagged("Target"), 1) << file;
        EXPECT_EQ(d.countTagged("RocketDistraction"), 1) << file;
    }
    // The wrecks only have to compile; nothing about their layout is checked.
    for (const char* file : {"prefabs/characters/robot_wreck.json", "prefabs/characters/lion_wreck.json",
                             "prefabs/characters/bike_wreck.json"})
        loadOrFail(file);
}

TEST(ContentPrefabs, RobotCarriesItsWeapons)
{
    MF_REQUIRE_ENGINE_TYPES();
    auto t = loadOrFail("prefabs/characters/robolion.json");
    ASSERT_TRUE(t);
    Tree d(t);
    // Exactly one of each, so a lookup by name cannot land on a second copy.
    for (const char* name : {"sword_Hand", "sword_Holster", "bow_Hand", "bow_Holster", "bow_Quiver", "rifle_Hand",
                             "rifle_Holster", "pistol_Hand", "pistol_Holster"})
        EXPECT_EQ(d.named(name).size(), 1u) << name;
    for (const char* gun : {"MiniGun.L", "MiniGun.R"}) {
        int g = d.first(gun);
        // Fatal, because the lines below index the tree with g.
        ASSERT_GE(g, 0) << gun;
        EXPECT_EQ(d.at(d.child(g, 0)).name, "AimEnd") << gun;
        int front = -1;
        // Searches at any depth under the gun. If several objects had the name, the last one in
        // level order would be used.
        for (int i : d.subtree(g))
            if (d.at(i).name == "FrontRotator") front = i;
        ASSERT_GE(front, 0) << gun;
        EXPECT_TRUE(d.has(front, "ClipPlayer")) << gun;
        EXPECT_EQ(d.at(d.child(front, 0)).name, "MuzzleFlash") << gun;
        bool tracer = false, shell = false, start = false;
        for (int i : d.subtree(g)) {
            // The comparison and the component test are evaluated before |=, so the flag turns
            // true once a single object satisfies both and stays true for the rest of the loop.
            tracer |= d.at(i).name == "Tracer" && d.has(i, "ParticleSystem");
            shell |= d.at(i).name == "ShellSpawn";
            start |= d.at(i).name == "AimStart";
        }
        EXPECT_TRUE(tracer && shell && start) << gun;
    }
    EXPECT_TRUE(d.has(d.first("MiniGun.L"), "MiniGun_FireScript_Handler"));
    EXPECT_TRUE(d.has(d.first("MiniGun.R"), "MiniGun_FireScript_Handler"));
    int launcher = d.first("RocketLauncher");
    ASSERT_GE(launcher, 0);
    EXPECT_EQ(d.at(launcher).tag, "Launcher");
    EXPECT_TRUE(d.has(launcher, "LauncherMechanics_Handler"));
    EXPECT_EQ(d.at(d.child(launcher, 0)).name, "RocketSpawnPoint");
    int jets = 0;
    // Adds 1 for each object that has both the name prefix and a particle system.
    for (int i = 0; i < d.size(); ++i) jets += d.at(i).name.rfind("FlyJet", 0) == 0 && d.has(i, "ParticleSystem");
    EXPECT_GE(jets, 2);
}

TEST(ContentPrefabs, BikeEnemiesAndEffectsHaveTheirShape)
{
    MF_REQUIRE_ENGINE_TYPES();
    {
        Tree d(loadOrFail("prefabs/characters/bike.json"));
        EXPECT_EQ(d.at(0).tag, "PlayerCar");
        EXPECT_TRUE(d.has(0, "RigidBody"));
    }
    for (const char* file : {"prefabs/characters/criminal.json", "prefabs/characters/criminal_rifle.json",
                             "prefabs/characters/enemy_robot.json"}) {
        Tree d(loadOrFail(file));
        // The root carries the "Enemy" tag, and the count below shows that it is the only one, so
        // one enemy is not found several times by tag.
        EXPECT_EQ(d.at(0).tag, "Enemy") << file;
        EXPECT_EQ(d.at(d.child(0, 0)).name, "AimPoint") << file;
        // One body: the enemy dies through the plain death path, which counts the kill.
        EXPECT_EQ(d.countWith("RigidBody"), 1) << file;
        EXPECT_EQ(d.countTagged("Enemy"), 1) << file;
    }
    for (const char* file :
         {"prefabs/effects/pickup_spot.json", "prefabs/effects/drop_spot.json", "prefabs/effects/final_spot.json"}) {
        Tree d(loadOrFail(file));
        EXPECT_TRUE(d.has(0, "BoxCollider")) << file;
        // The second child must be the skinned mesh. If there is no second child, child() gives -1
        // and the check fails.
        EXPECT_TRUE(d.has(d.child(0, 1), "SkinnedMeshRenderer")) << file;
    }
    {
        Tree d(loadOrFail("prefabs/effects/rocket.json"));
        EXPECT_EQ(d.at(0).tag, "Rocket");
        EXPECT_TRUE(d.has(0, "RigidBody"));
        // The trail sits on the rocket's first child, not on the root that carries the body.
        EXPECT_TRUE(d.has(d.child(0, 0), "TrailRenderer"));
    }
    {
        Tree d(loadOrFail("prefabs/effects/empty_shell.json"));
        EXPECT_TRUE(d.has(0, "RigidBody"));
        EXPECT_TRUE(d.has(0, "CapsuleCollider"));
    }
    for (const char* file :
         {"prefabs/characters/transform_lion_to_robot.json", "prefabs/characters/transform_robot_to_lion.json",
          "prefabs/characters/transform_robot_to_bike.json", "prefabs/characters/transform_bike_to_robot.json"}) {
        Tree d(loadOrFail(file));
        // The ClipPlayer has to be on the root, while the particle systems may sit anywhere in the
        // file.
        EXPECT_TRUE(d.has(0, "ClipPlayer")) << file;
        EXPECT_GT(d.countWith("ParticleSystem"), 0) << file;
    }
}
