// Navigation: the mesh is built from the static colliders once per run and found again by key and geometry; paths
// go round buildings; bad input is reported, never fatal.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "enemy_world.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/services/data_folder.h"

using enemytest::EnemyWorld;
using namespace mf;

namespace {
// Tests against the 20 m building of EnemyWorld::block, shrunk by the margin on each side. The
// height limit of 9 keeps points on the roof, at y = 10, from counting as inside.
bool insideBuilding(Vec3 p, float margin = 0.2f)
{
    return p.x > -10 + margin && p.x < 10 - margin && p.z > -10 + margin && p.z < 10 - margin && p.y < 9;
}

/// Whether the segment a-b crosses the building's footprint (sampled every 0.25 m).
bool crossesBuilding(Vec3 a, Vec3 b)
{
    float len = distance(a, b);
    // The margin of 0.5 lets a leg cut a corner slightly, as the mesh only approximates the walls.
    for (float t = 0; t <= len; t += 0.25f)
        if (insideBuilding(lerp(a, b, t / len), 0.5f)) return true;
    return false;
}

// Scaled so that a draw of 1 becomes 0.999 and the result stays below 1. A plain function, because
// randomPointAround is given its address.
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
    // The corners leave out the starting point, so the first leg has to be measured from here. A
    // straight path therefore has one corner, the goal.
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
    // Straight through would be 60 m. Round a corner of the building it is about 22.4 + 20 + 22.4
    // = 64.7 m, and the upper limit leaves room for keeping clear of the walls while refusing a
    // long detour.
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
    // The building is 10 m high, so its flat top is a walkable surface of its own.
    ASSERT_TRUE(nav->nearestPoint({0, 10, 0}, roof));
    EXPECT_NEAR(roof.y, 10, 0.5f);
    std::vector<Vec3> corners;
    // Nothing connects the roof to the street: the best the query finds ends on the roof.
    if (nav->findPath({0, 10, 0}, {0, 0, -30}, corners)) {
        EXPECT_GT(corners.back().y, 9.0f);
    }

    // Feeds rand01, which makes the 40 points the same on every run.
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
    // The counter covers the whole process and other tests add to it, so only differences from
    // this value mean anything.
    int before = NavMeshCache::builds();
    // Held outside the blocks so that the first mesh stays alive; otherwise a new mesh could land
    // at the same address and the pointer comparisons would prove nothing.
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
        // Leaves the building out, so the key matches but the geometry doesn't.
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
    // No triangles at all: the build returns null and explains itself in err.
    NavGeometry empty;
    EXPECT_EQ(NavMesh::build(empty, {}, err), nullptr);
    EXPECT_FALSE(err.empty());

    NavGeometry g;
    g.addBox(Mat4::identity(), {0, -0.5f, 0}, {10, 1, 10});
    struct Case {
        const char* what;
        NavMeshBuildSettings settings;
    };
    // Each of the three settings below is wrong in one field only, so a refusal can be put down to
    // that field.
    NavMeshBuildSettings zeroCell;
    zeroCell.cellSize = 0;
    NavMeshBuildSettings tinyTile;
    tinyTile.tileSize = 2;
    NavMeshBuildSettings zeroHeight;
    zeroHeight.agentHeight = 0;
    for (const Case& c : {Case{"zero cell", zeroCell}, Case{"tiny tile", tinyTile}, Case{"zero height", zeroHeight}}) {
        // Cleared for each case, or the message of an earlier failure would satisfy the check.
        err.clear();
        EXPECT_EQ(NavMesh::build(g, c.settings, err), nullptr) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
    // A wall only: nothing flat to stand on.
    NavGeometry wallOnly;
    // A single triangle in the plane z = 0, standing 3 m high, with no upward face.
    wallOnly.addTriangles(Mat4::identity(), {{0, 0, 0}, {0, 3, 0}, {5, 0, 0}}, {0, 1, 2});
    err.clear();
    EXPECT_EQ(NavMesh::build(wallOnly, {}, err), nullptr);
    EXPECT_FALSE(err.empty());

    // A scene without static colliders: the surface logs and the enemies walk straight.
    EnemyWorld w;
    std::vector<std::string> lines;
    // Installed before the scene is built, because the message is logged during the build. It
    // captures a local by reference and so has to be removed before that local goes away.
    int sink = Log::addSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    w.world.build([&](Scene& s) {
        GameObject* o = s.createObject("Empty");
        o->addComponent<NavMeshSurface>()->key = "tests/nav/empty";
        return std::vector<GameObject*>{o};
    });
    Log::removeSink(sink);
    EXPECT_EQ(NavMeshSurface::current()->navMesh(), nullptr);
    bool logged = false;
    // Other log lines may arrive as well, so the message is searched for among all of them.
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
        // Reaches from the ground to y = 4 across the middle of the path, so it would force a
        // detour if triggers were solid.
        auto* z = zone->addComponent<BoxCollider>();
        z->setSize({20, 4, 20});
        z->setTrigger(true);
        GameObject* car = s.createObject("Car", root);
        car->transform().setPosition({0, 1, 15});
        car->addComponent<BoxCollider>()->setSize({20, 2, 4});
        // The body is what exempts the car: its box covers z from 13 to 17 on the straight line
        // and would otherwise block it.
        car->addComponent<RigidBody>()->setKinematic(true);
        root->addComponent<NavMeshSurface>()->key = "tests/nav/statics";
        return std::vector<GameObject*>{root};
    });
    std::shared_ptr<NavMesh> nav = NavMeshSurface::current()->navMesh();
    ASSERT_NE(nav, nullptr);
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav->findPath({0, 0, -25}, {0, 0, 25}, corners));
    // One corner means a straight line, which proves that both the zone and the car were ignored.
    EXPECT_EQ(corners.size(), 1u);
}

TEST(Navigation, ASurfaceElsewhereReadsItsWorldOnceThatIsUp)
{
    // As in the game scene: the surface sits on the NPC manager, the district under an environment shown later.
    EnemyWorld w;
    // Built without a surface of its own, so the one on the NPC manager below is the only one in
    // the scene.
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
    // While the environment is inactive there is nothing to read. That result must not be final:
    // the same call after activation has to build the mesh.
    EXPECT_EQ(s->navMesh(), nullptr);
    env->setActive(true);
    std::shared_ptr<NavMesh> nav = s->navMesh();
    ASSERT_NE(nav, nullptr);
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav->findPath({0, 0, -30}, {0, 0, 30}, corners));
    EXPECT_GE(corners.size(), 2u) << "round the building of the world it points at";
}

namespace {
/// A temporary folder, removed with everything in it.
struct TempDir {
    std::string path;
    TempDir()
    {
        // mkdtemp writes the generated name over the X characters, so it needs a writable array
        // and not a string literal.
        char tmpl[] = "/tmp/mf_nav_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir()
    {
        // With an error code remove_all reports a failed removal instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

/// The data folder set for a while.
struct DataFolderScope {
    // Initialised before the constructor body runs, so it holds the folder that was set earlier.
    std::string saved = dataFolder();
    explicit DataFolderScope(const std::string& dir) { setDataFolder(dir); }
    ~DataFolderScope() { setDataFolder(saved); }
};
} // namespace

// Writes a mesh out under the fingerprint 42 and reads it back. The copy must give the same path
// round the box in the middle; a wrong fingerprint or damaged bytes must give null and a message.
TEST(Navigation, AMeshKeptInBytesComesBackOnlyForItsOwnGeometry)
{
    NavGeometry g;
    g.addBox(Mat4::identity(), {0, -0.5f, 0}, {60, 1, 60});
    g.addBox(Mat4::identity(), {0, 5, 0}, {10, 10, 10});
    std::string err;
    auto built = NavMesh::build(g, {}, err);
    ASSERT_NE(built, nullptr) << err;
    std::string bytes = built->serialize(42);

    auto back = NavMesh::deserialize(bytes, 42, err);
    ASSERT_NE(back, nullptr) << err;
    EXPECT_EQ(back->polygonCount(), built->polygonCount());
    EXPECT_EQ(back->tileCount(), built->tileCount());
    std::vector<Vec3> a, b;
    ASSERT_TRUE(built->findPath({0, 0, -25}, {0, 0, 25}, a));
    ASSERT_TRUE(back->findPath({0, 0, -25}, {0, 0, 25}, b));
    // Stops on a difference in length, since the loop below indexes both lists by the size of the
    // first.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_LT(distance(a[i], b[i]), 1e-4f);

    struct Case {
        const char* what;
        std::string bytes;
        uint64_t fingerprint;
    };
    // The same length and fingerprint as the good bytes, with only the first byte changed, so the
    // refusal must come from the start of the data.
    std::string flipped = bytes;
    flipped[0] = 'X';
    for (const Case& c :
         {Case{"other geometry", bytes, 43}, Case{"cut short", bytes.substr(0, bytes.size() / 2), 42},
          Case{"header only", bytes.substr(0, 20), 42}, Case{"not ours", flipped, 42}, Case{"empty", "", 42}}) {
        err.clear();
        EXPECT_EQ(NavMesh::deserialize(c.bytes, c.fingerprint, err), nullptr) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
    }
}

TEST(Navigation, TheDataFolderKeepsTheMeshForTheNextRun)
{
    TempDir dir;
    // Declared after dir and so destroyed before it: the old data folder is back in place by the
    // time the temporary one is deleted.
    DataFolderScope scope(dir.path);
    // Drops the meshes held in memory, so that the build count below depends on the data folder
    // alone.
    NavMeshCache::clear();
    int before = NavMeshCache::builds();
    {
        EnemyWorld w;
        w.block("tests/nav/kept");
        ASSERT_NE(NavMeshSurface::current()->navMesh(), nullptr);
    }
    EXPECT_EQ(NavMeshCache::builds(), before + 1);
    // The slashes of the key become underscores, which keeps all of it in a single file name.
    EXPECT_TRUE(std::filesystem::exists(dir.path + "/navigation/tests_nav_kept.navmesh"));
    NavMeshCache::clear(); // a new run
    {
        EnemyWorld w;
        w.block("tests/nav/kept");
        ASSERT_NE(NavMeshSurface::current()->navMesh(), nullptr);
        // The count stays at one build although the memory was cleared, so the mesh can only have
        // come from the file.
        EXPECT_EQ(NavMeshCache::builds(), before + 1) << "read from the data folder";
    }
    NavMeshCache::clear();
    {
        // The city changed: the kept file is stale and a new mesh is built (and kept).
        EnemyWorld w;
        // Same key and so the same file, but without the building; the kept mesh no longer fits
        // and must not be used.
        w.block("tests/nav/kept", true, false);
        ASSERT_NE(NavMeshSurface::current()->navMesh(), nullptr);
        EXPECT_EQ(NavMeshCache::builds(), before + 2);
    }
}

TEST(Navigation, ABakedMeshIsUsedWhileItMatches)
{
    TempDir dir;
    NavMeshCache::clear();
    std::string bytes;
    {
        // Bake: one run keeps the mesh in its data folder; that file becomes an asset.
        TempDir data;
        DataFolderScope scope(data.path);
        NavMeshCache::clear();
        EnemyWorld w;
        w.block("tests/nav/baked");
        ASSERT_NE(NavMeshSurface::current()->navMesh(), nullptr);
        std::ifstream f(data.path + "/navigation/tests_nav_baked.navmesh", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    ASSERT_FALSE(bytes.empty());
    std::filesystem::create_directories(dir.path + "/navigation");
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before any case loads it.
    std::ofstream(dir.path + "/navigation/block.navmesh", std::ios::binary) << bytes;
    std::ofstream(dir.path + "/navigation/broken.navmesh", std::ios::binary) << "MFNV nonsense";

    struct Case {
        const char* file;
        bool used;
    };
    // One baked file that fits, one that can't be read and one that doesn't exist. In all three
    // the surface must end up with a mesh; the last two build it from the colliders.
    for (Case c : {Case{"navigation/block.navmesh", true}, Case{"navigation/broken.navmesh", false},
                   Case{"navigation/missing.navmesh", false}}) {
        NavMeshCache::clear();
        int before = NavMeshCache::builds();
        mftest::AssetRootScope assets(dir.path);
        EnemyWorld w;
        std::vector<std::string> lines;
        int sink = Log::addSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
        // Repeats the sizes and positions of EnemyWorld::block by hand, because baked has to be
        // set along with the key. The colliders must stay equal to those of the bake above, or the
        // good file would be refused as stale.
        w.world.build([&](Scene& s) {
            GameObject* root = s.createObject("Block");
            GameObject* ground = s.createObject("Ground", root);
            ground->transform().setPosition({0, -0.5f, 0});
            ground->addComponent<BoxCollider>()->setSize({120, 1, 120});
            GameObject* b = s.createObject("Building", root);
            b->transform().setPosition({0, 5, 0});
            b->addComponent<BoxCollider>()->setSize({20, 10, 20});
            auto* surface = root->addComponent<NavMeshSurface>();
            surface->key = "tests/nav/baked";
            surface->baked = c.file;
            return std::vector<GameObject*>{root};
        });
        Log::removeSink(sink);
        ASSERT_NE(NavMeshSurface::current()->navMesh(), nullptr) << c.file;
        // A usable file saves the build; in the other cases exactly one build takes its place.
        EXPECT_EQ(NavMeshCache::builds(), before + (c.used ? 0 : 1)) << c.file;
        bool warned = false;
        for (auto& l : lines) warned |= l.find("baked mesh") != std::string::npos;
        // The warning appears exactly when the baked file was passed over, so a fallback is never
        // silent.
        EXPECT_EQ(warned, !c.used) << c.file;
    }
}
