// The static city from scene data: mesh and box colliders, shapes shared and kept across reloads of the scene,
// and broken collision data reported without taking the game down.

#include <gtest/gtest.h>

#include "physics_support.h"
#include "platform/core/assets.h"
#include "platform/core/clone.h"
#include "platform/core/log.h"
#include "platform/scene/scene_library.h"

using namespace mf;

namespace {

struct City {
    // Read before the constructor body points the asset root at the fixtures, so the destructor
    // can put it back for later tests.
    std::string savedRoot = assetRoot();
    mftest::PhysicsWorldTest t;
    SceneLibrary library;
    std::vector<std::string> logged;
    int sink;

    City()
    {
        setAssetRoot(std::string(MF_SOURCE_DIR) + "/tests/platform/physics/fixtures");
        t.world.engine().setSceneSource(&library);
        sink = Log::addSink([this](LogLevel l, std::string_view line) {
            if (l >= LogLevel::Warning) logged.emplace_back(line);
        });
    }
    ~City()
    {
        // The sink captures this and writes to logged, which is destroyed before the world in t,
        // so it must be gone before member destruction starts.
        Log::removeSink(sink);
        setAssetRoot(savedRoot);
    }
    bool load(const char* name) { return t.world.engine().loadSceneNow(name); }
    /// What a ray straight down from high above (x, z) hits first, and at what height.
    std::string downAt(float x, float z, float* y = nullptr)
    {
        RaycastHit hit;
        // From y = 50 the ray reaches down to y = -50. On a miss the caller's y keeps its old
        // value.
        if (!Physics::raycast({x, 50, z}, Vec3::down(), hit, 100)) return "nothing";
        if (y) *y = hit.point.y;
        return hit.gameObject()->name();
    }
    bool loggedSomething(const std::string& part) const
    {
        for (auto& l : logged)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

} // namespace

TEST(PhysicsStatics, TheCityFromSceneDataStandsWhereItSays)
{
    City c;
    ASSERT_TRUE(c.load("City"));
    float y = 0;
    EXPECT_EQ(c.downAt(-15, 10, &y), "B0");
    EXPECT_NEAR(y, 5, 1e-3);
    EXPECT_EQ(c.downAt(10, -5, &y), "Kiosks");
    EXPECT_NEAR(y, 2, 1e-3);
    EXPECT_EQ(c.downAt(-8, -3, &y), "Ramp");
    EXPECT_NEAR(y, 1, 1e-3) << "halfway up the ramp";
    EXPECT_EQ(c.downAt(3, 3, &y), "Ground");
    EXPECT_NEAR(y, 0, 1e-3);
    EXPECT_EQ(c.downAt(30, 30), "nothing");
    // 100 steps of 0.02 s give the crate 2 s to fall and settle.
    c.t.steps(100);
    GameObject* crate = c.t.scene().findPath("/Crate");
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f) << "the scene's crate lands on the mesh ground";
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(c.logged.empty()) << c.logged.front();
}

TEST(PhysicsStatics, AReloadBuildsNoShapeAndNoTriangleTreeAgain)
{
    City c;
    ASSERT_TRUE(c.load("City"));
    // The baseline. The built and reused counters run on across loads, so equal build counts mean
    // nothing new was built.
    PhysicsWorld::Stats first = c.t.physics.stats();
    EXPECT_EQ(first.worldColliders, 11u) << "ground, 7 buildings, kiosks, ramp, zone; the crate's box is its body's";
    EXPECT_EQ(first.bodies, 1u);
    size_t trianglesAfterFirst = first.trianglesBuilt;
    c.t.steps(10);
    for (int reload = 0; reload < 3; ++reload) {
        ASSERT_TRUE(c.load("City"));
        PhysicsWorld::Stats again = c.t.physics.stats();
        EXPECT_EQ(again.shapesBuilt, first.shapesBuilt) << "reload " << reload;
        EXPECT_EQ(again.trianglesBuilt, trianglesAfterFirst) << "reload " << reload;
        // Shapes stay cached after the old scene's colliders go; a cache tied to live colliders
        // would have to build them again.
        EXPECT_EQ(again.cachedShapes, first.cachedShapes);
        EXPECT_GT(again.shapesReused, first.shapesReused);
        // Still 11, not 22: the old scene's colliders have left the world.
        EXPECT_EQ(again.worldColliders, first.worldColliders);
        float y = 0;
        EXPECT_EQ(c.downAt(-8, -3, &y), "Ramp");
        EXPECT_NEAR(y, 1, 1e-3);
        c.t.steps(5);
    }
}

TEST(PhysicsStatics, CollidersWithTheSameSizeShareOneShape)
{
    mftest::PhysicsWorldTest t;
    size_t before = t.physics.stats().shapesBuilt;
    for (int i = 0; i < 20; ++i) t.box(t.object("Post" + std::to_string(i), {float(i) * 3, 0, 0}), {1, 3, 1});
    GameObject* scaled = t.object("Scaled", {0, 0, 10});
    // A 1x1x1 box under a scale of (1, 3, 1) ends up 1x3x1, so sharing has to go by the scaled
    // size.
    scaled->transform().setLocalScale({1, 3, 1});
    t.box(scaled, {1, 1, 1});
    // No frame runs in this test, so flush brings the new colliders into the world before the
    // counters are read.
    t.physics.flush();
    EXPECT_EQ(t.physics.stats().shapesBuilt - before, 1u) << "a 1x3x1 box, whether sized or scaled";
    EXPECT_EQ(t.physics.stats().worldColliders, 21u);
}

TEST(PhysicsStatics, BrokenCollisionDataIsReportedAndLeftOut)
{
    City c;
    // Inline triangles pointing past the vertex list: the ramp is left out, the rest of the scene works.
    ASSERT_TRUE(c.load("BadRamp"));
    c.t.steps(1);
    // The message names the object, the triangle and the index: with 3 vertices, 0 to 2 are valid
    // and 7 is not.
    EXPECT_TRUE(c.loggedSomething("/Ramp: MeshCollider triangles: triangle 0 uses vertex 7 of 3"));
    EXPECT_EQ(c.downAt(3, 1), "Floor");

    // A mesh file with a bad index list keeps the scene from loading, naming the file and the problem.
    std::string err;
    // This failure comes back through err and the return value, whereas the bad inline mesh is
    // logged and its scene still loads.
    EXPECT_FALSE(c.t.world.engine().loadSceneNow("BadMesh", &err));
    EXPECT_NE(err.find("physics/broken.json: triangles[2]: expected a vertex index"), std::string::npos) << err;
    EXPECT_EQ(c.t.world.engine().sceneName(), "BadRamp") << "the old scene stays";
}

TEST(PhysicsStatics, CollidersWithoutAWorldSayIOnceAndJoinWhenOneIsAdded)
{
    std::vector<std::string> errors;
    int sink = Log::addSink([&](LogLevel l, std::string_view line) {
        if (l == LogLevel::Error) errors.emplace_back(line);
    });
    {
        // This World starts without a physics system. The inner scope ends it while the sink and
        // errors still exist.
        mftest::World w(0.02);
        GameObject* a = w.scene().createObject("A");
        a->addComponent<BoxCollider>();
        GameObject* b = w.scene().createObject("B");
        b->transform().setPosition({0, 5, 0});
        b->addComponent<SphereCollider>();
        b->addComponent<RigidBody>();
        w.frames(2);
        EXPECT_FALSE(Physics::raycast({0, 10, 0}, Vec3::down(), 20)) << "no world: queries find nothing";
        // Two objects over two frames give one error in all, naming the first.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("/A has a BoxCollider but the engine has no PhysicsWorld"), std::string::npos)
            << errors[0];

        w.engine().addSystem<PhysicsWorld>();
        RaycastHit hit;
        // Right after the system is added, with no frame between, the ray meets B at y = 5 above A
        // at the origin.
        ASSERT_TRUE(Physics::raycast({0, 10, 0}, Vec3::down(), hit, 20));
        EXPECT_EQ(hit.gameObject(), b);
        w.frames(10);
        EXPECT_LT(b->transform().position().y, 5) << "the body falls once there is a world";
    }
    Log::removeSink(sink);
}

TEST(PhysicsStatics, EveryDesignerFieldLoadsFromSceneDataAndSurvivesACopy)
{
    City c;
    ASSERT_TRUE(c.load("Fields"));
    // Run on the originals and again on the copies, so one list of values covers both loading and
    // cloning.
    auto check = [](GameObject* hero, GameObject* car) {
        auto* b = hero->getComponent<RigidBody>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->mass(), 3);
        EXPECT_EQ(b->drag(), 0.5f);
        EXPECT_EQ(b->angularDrag(), 0.2f);
        EXPECT_FALSE(b->useGravity());
        EXPECT_FALSE(b->isKinematic());
        EXPECT_TRUE(b->freezeRotation());
        EXPECT_EQ(b->constraints(), BodyConstraints::FreezeRotation);
        EXPECT_EQ(b->sleepThreshold(), 0.2f);
        EXPECT_EQ(b->velocity(), (Vec3{0, 0, 2}));
        auto* cap = hero->getComponent<CapsuleCollider>();
        EXPECT_EQ(cap->radius(), 0.3f);
        EXPECT_EQ(cap->height(), 1.8f);
        EXPECT_EQ(cap->direction(), 1);
        EXPECT_EQ(cap->center(), (Vec3{0, 0.9f, 0}));
        EXPECT_EQ(cap->friction(), 0);
        EXPECT_EQ(cap->bounciness(), 0.1f);
        auto* fist = hero->findChild("Fist")->getComponent<SphereCollider>();
        EXPECT_EQ(fist->radius(), 0.2f);
        EXPECT_TRUE(fist->isTrigger());
        // b comes from the hero passed in, so for the copy this demands the copy's own body, not
        // the original's.
        EXPECT_EQ(fist->attachedRigidbody(), b);
        auto* carBody = car->getComponent<RigidBody>();
        EXPECT_TRUE(carBody->isKinematic());
        EXPECT_TRUE(carBody->freezeRotation());
        EXPECT_EQ(car->getComponent<BoxCollider>()->size(), (Vec3{2, 1.5f, 4}));
    };
    GameObject* hero = c.t.scene().findPath("/Hero");
    GameObject* car = c.t.scene().findPath("/Car");
    check(hero, car);
    Aabb capsule = hero->getComponent<CapsuleCollider>()->bounds();
    // Object at y = 1, centre offset 0.9, half height 0.9: 1 + 0.9 - 0.9 = 1 and 1 + 0.9 + 0.9 =
    // 2.8, so direction 1 is the Y axis.
    EXPECT_NEAR(capsule.min.y, 1, 1e-4);
    EXPECT_NEAR(capsule.max.y, 2.8f, 1e-4);

    hero->getComponent<RigidBody>()->setVelocity({0, 0, 2}); // a copy takes the velocity the original has now
    GameObject* heroCopy = instantiate(*hero, {10, 1, 0}, Quat{});
    GameObject* carCopy = instantiate(*car, {10, 0, 10}, Quat{});
    check(heroCopy, carCopy);
    c.t.steps(5);
    float z = 0, v = 2;
    // Drag acts before the move: speed is divided by 1.01 each step, so 2 becomes 1.9802 and adds
    // 0.0396 m; five steps come to about 0.194 m, against 0.2 without drag.
    for (int i = 0; i < 5; ++i) z += (v /= 1 + 0.5f * 0.02f) * 0.02f; // its drag too
    EXPECT_NEAR(heroCopy->transform().position().z, z, 1e-4) << "the copy moves on its own";
}
