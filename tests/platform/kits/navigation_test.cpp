// Navigation: the mesh is built from the static colliders once per run and found again by key and geometry; paths
// go round buildings; bad input is reported, never fatal.

#include <gtest/gtest.h>

#include "enemy_world.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

using enemytest::EnemyWorld;
using namespace mf;

namespace {
bool insideBuilding(Vec3 p, float margin = 0.2f)
{
    return p.x > -10 + margin && p.x < 10 - margin && p.z > -10 + margin && p.z < 10 - margin && p.y < 9;
}

/// Whether the segment a-b crosses the building's footprint (sampled every 0.25 m).
bool crossesBuilding(Vec3 a, Vec3 b)
{
    float len = distance(a, b);
    for (float t = 0; t <= len; t += 0.25f)
        if (insideBuilding(lerp(a, b, t / len), 0.5f)) return true;
    return false;
}

float rand01() { return Random::value() * 0.999f; }
} // namespace

TEST(Navigation, PathsGoRoundTheBuildingOnTheGround)
{
    EnemyWorld w;
    w.block("tests/nav/round");
    NavMeshSurface* s = NavMeshSurface::current();
    ASSERT_NE(s, nullptr);
    std::shared_ptr<NavMesh> nav = s->navMesh();
    ASSERT_NE(nav, nullptr);
    EXPECT_GT(nav->polygonCount(), 0);

    std::vector<Vec3> corners;
    Vec3 from{0, 0, -30}, to{0, 0, 30};
    ASSERT_TRUE(nav->findPath(from, to, corners));
    ASSERT_GE(corners.size(), 2u) << "a straight line would go through the building";
    Vec3 prev = from;
    float length = 0;
    for (Vec3 c : corners) {
        EXPECT_NEAR(c.y, 0, 0.5f) << "the path stays on the street, not on the roof";
        EXPECT_FALSE(crossesBuilding(prev, c)) << "leg to " << c.x << "," << c.z;
        length += distance(prev, c);
        prev = c;
    }
    EXPECT_NEAR(corners.back().x, to.x, 0.5f);
    EXPECT_NEAR(corners.back().z, to.z, 0.5f);
    EXPECT_GT(length, 61.0f);
    EXPECT_LT(length, 90.0f);
}

TEST(Navigation, TheRoofIsAnIslandAndRandomPointsStayOnTheStreet)
{
    EnemyWorld w;
    w.block("tests/nav/roof");
    std::shared_ptr<NavMesh> nav = NavMeshSurface::current()->navMesh();
    ASSERT_NE(nav, nullptr);
    Vec3 roof;
    ASSERT_TRUE(nav->nearestPoint({0, 10, 0}, roof));
    EXPECT_NEAR(roof.y, 10, 0.5f);
    std::vector<Vec3> corners;
    // Nothing connects the roof to the street: the best the query finds ends on the roof.
    if (nav->findPath({0, 10, 0}, {0, 0, -30}, corners)) {
        EXPECT_GT(corners.back().y, 9.0f);
    }

    Random::seed(3);
    for (int i = 0; i < 40; ++i) {
        Vec3 p;
        ASSERT_TRUE(nav->randomPointAround({0, 0, -30}, 12, p, &rand01));
        EXPECT_NEAR(p.y, 0, 0.5f);
        EXPECT_FALSE(insideBuilding(p));
        EXPECT_LE(distance(p, {0, 0, -30}), 12.5f);
    }
}

TEST(Navigation, BuiltOncePerRunAndFoundAgainAfterAReload)
{
    int before = NavMeshCache::builds();
    std::shared_ptr<NavMesh> first;
    {
        EnemyWorld w;
        w.block("tests/nav/cache");
        first = NavMeshSurface::current()->navMesh();
        ASSERT_NE(first, nullptr);
    }
    EXPECT_EQ(NavMeshCache::builds(), before + 1);
    {
        // The scene loads again: same key, same geometry, same mesh.
        EnemyWorld w;
        w.block("tests/nav/cache");
        EXPECT_EQ(NavMeshSurface::current()->navMesh(), first);
        EXPECT_EQ(NavMeshCache::builds(), before + 1);
    }
    {
        // The same key with other geometry is built anew.
        EnemyWorld w;
        w.block("tests/nav/cache", true, false);
        std::shared_ptr<NavMesh> other = NavMeshSurface::current()->navMesh();
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, first);
        EXPECT_EQ(NavMeshCache::builds(), before + 2);
        std::vector<Vec3> corners;
        ASSERT_TRUE(other->findPath({0, 0, -30}, {0, 0, 30}, corners));
        EXPECT_EQ(corners.size(), 1u) << "no building: straight across";
    }
}

TEST(Navigation, NothingToWalkOnIsReportedNotFatal)
{
    std::string err;
    NavGeometry empty;
    EXPECT_EQ(NavMesh::build(empty, {}, err), nullptr);
    EXPECT_FALSE(err.empty());

    NavGeometry g;
    g.addBox(Mat4::identity(), {0, -0.5f, 0}, {10, 1, 10});
    struct Case {
        const char* what;
        NavMeshBuildSettings settings;
    };
    NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0;
    NavMeshBuildSettings tinyTile;
    tinyTile.tileSize = 2;
    NavMeshBuildSettings zeroHeight;
    zeroHeight.agentHeight = 0;
    for (const Case& c : {Case{"zero cell", zeroCell}, Case{"tiny tile", tinyTile}, Case{"zero height", zeroHeight}}) {
        err.clear();
        EXPECT_EQ(NavMesh::build(g, c.settings, err), nullptr) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
    // A wall only: nothing flat to stand on.
    NavGeometry wallOnly;
    wallOnly.addTriangles(Mat4::identity(), {{0, 0, 0}, {0, 3, 0}, {5, 0, 0}}, {0, 1, 2});
    err.clear();
    EXPECT_EQ(NavMesh::build(wallOnly, {}, err), nullptr);
    EXPECT_FALSE(err.empty());

    // A scene without static colliders: the surface logs and the enemies walk straight.
    EnemyWorld w;
    std::vector<std::string> lines;
    int sink = Log::addSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    w.world.build([&](Scene& s) {
        GameObject* o = s.createObject("Empty");
        o->addComponent<NavMeshSurface>()->key = "tests/nav/empty";
        return std::vector<GameObject*>{o};
    });
    Log::removeSink(sink);
    EXPECT_EQ(NavMeshSurface::current()->navMesh(), nullptr);
    bool logged = false;
    for (auto& l : lines) logged |= l.find("Navigation: no mesh for tests/nav/empty") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(Navigation, OnlyStaticSolidsBlock)
{
    // Triggers and colliders of bodies (cars, enemies, zones) are not part of the walkable world.
    EnemyWorld w;
    w.world.build([&](Scene& s) {
        GameObject* root = s.createObject("Yard");
        GameObject* ground = s.createObject("Ground", root);
        ground->transform().setPosition({0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({60, 1, 60});
        GameObject* zone = s.createObject("Zone", root);
        zone->transform().setPosition({0, 2, 0});
        auto* z = zone->addComponent<BoxCollider>();
        z->setSize({20, 4, 20});
        z->setTrigger(true);
        GameObject* car = s.createObject("Car", root);
        car->transform().setPosition({0, 1, 15});
        car->addComponent<BoxCollider>()->setSize({20, 2, 4});
        car->addComponent<RigidBody>()->setKinematic(true);
        root->addComponent<NavMeshSurface>()->key = "tests/nav/statics";
        return std::vector<GameObject*>{root};
    });
    std::shared_ptr<NavMesh> nav = NavMeshSurface::current()->navMesh();
    ASSERT_NE(nav, nullptr);
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav->findPath({0, 0, -25}, {0, 0, 25}, corners));
    EXPECT_EQ(corners.size(), 1u);
}

TEST(Navigation, ASurfaceElsewhereReadsItsWorldOnceThatIsUp)
{
    // As in the game scene: the surface sits on the NPC manager, the district under an environment shown later.
    EnemyWorld w;
    GameObject* env = w.block("unused", false);
    env->setActive(false);
    NavMeshSurface* s = nullptr;
    w.world.build([&](Scene& sc) {
        GameObject* npc = sc.createObject("NPCManager");
        s = npc->addComponent<NavMeshSurface>();
        s->key = "tests/nav/elsewhere";
        s->geometry = env;
        return std::vector<GameObject*>{npc};
    });
    EXPECT_EQ(s->navMesh(), nullptr);
    env->setActive(true);
    std::shared_ptr<NavMesh> nav = s->navMesh();
    ASSERT_NE(nav, nullptr);
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav->findPath({0, 0, -30}, {0, 0, 30}, corners));
    EXPECT_GE(corners.size(), 2u) << "round the building of the world it points at";
}
