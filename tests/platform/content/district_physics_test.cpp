// The district's collision geometry where the levels need it: every level marker stands on something, with room
// for a character; the pond can be entered; roofs carry a landing robot.

#include <gtest/gtest.h>

#if __has_include("platform/physics/physics.h") && __has_include("platform/kits/path_mover.h")

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/kits/path_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_template.h"
#include "support/harness.h"

using namespace mf;

namespace {

struct District {
    mftest::World world;
    std::shared_ptr<SceneTemplate> tmpl;
    District()
    {
        world.engine().addSystem<AnimationSystem>();
        world.engine().addSystem<PathMoverSystem>();
        world.engine().addSystem<PhysicsWorld>();
        std::vector<std::string> errors;
        tmpl = SceneTemplate::load("prefabs/city/district.json", errors);
        for (auto& e : errors) ADD_FAILURE() << e;
        if (tmpl) world.build([&](Scene& s) { return tmpl->instantiate(s); });
        world.frames(1);
    }
    std::vector<GameObject*> markers()
    {
        std::vector<GameObject*> out;
        GameObject* root = world.scene().find("Markers");
        if (!root) return out;
        for (GameObject* level : root->children())
            for (GameObject* m : level->children()) out.push_back(m);
        return out;
    }
};

bool endsWith(const std::string& s, const char* tail)
{
    std::string t(tail);
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// Points in the air on purpose: the cameras, the meteors' source, the blast's centre.
bool airborne(const std::string& name)
{
    return endsWith(name, "CutSceneCam") || endsWith(name, "MeteorSpawn") || endsWith(name, "Explosion");
}

} // namespace

TEST(DistrictPhysics, EveryMarkerStandsOnSomethingWithRoomToStand)
{
    District d;
    ASSERT_TRUE(d.tmpl);
    auto markers = d.markers();
    ASSERT_GT(markers.size(), 150u);
    for (GameObject* m : markers) {
        if (airborne(m->name())) continue;
        Vec3 p = m->transform().position();
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(p + Vec3{0, 1, 0}, {0, -1, 0}, hit, 1.5f, LayerMask::all(), QueryTriggers::Ignore))
            << m->name() << " has nothing under it";
        EXPECT_NEAR(hit.point.y, p.y, 0.2f)
            << m->name() << " floats or sinks (stands on " << hit.gameObject()->path() << ")";
        // A body a little above the feet must not overlap anything solid, the moving traffic aside.
        std::vector<Collider*> touching;
        Physics::overlapSphere(p + Vec3{0, 1.0f, 0}, 0.3f, touching, LayerMask::all(), QueryTriggers::Ignore);
        for (Collider* c : touching) {
            std::string path = c->gameObject().path();
            if (path.find("/Traffic/") != std::string::npos) continue;
            ADD_FAILURE() << m->name() << " stands inside " << path;
        }
    }
}

TEST(DistrictPhysics, ThePondCanBeEnteredAndRoofsCarryTheRobot)
{
    District d;
    ASSERT_TRUE(d.tmpl);
    GameObject* water = d.world.scene().find("WaterTrigger");
    ASSERT_NE(water, nullptr);
    Vec3 w = water->transform().position();
    float top = w.y + water->transform().lossyScale().y / 2;
    // From above the pond a ray goes through the water line down to the bed: nothing solid covers the water.
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({w.x, 10, w.z}, {0, -1, 0}, hit, 20, LayerMask::all(), QueryTriggers::Ignore));
    EXPECT_LT(hit.point.y, top - 1.5f) << hit.gameObject()->path();
    // The swim volume itself is hit by queries that look at triggers.
    ASSERT_TRUE(Physics::raycast({w.x, 10, w.z}, {0, -1, 0}, hit, 20, LayerMask::all(), QueryTriggers::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "WaterTrigger");
    EXPECT_NEAR(hit.point.y, top, 0.05f);

    // Roof-top markers: the training's goal and the fire's victim land on a roof tagged for bullet impacts.
    for (const char* name : {"Level00_Final", "Level06_Person"}) {
        GameObject* m = d.world.scene().find(name);
        ASSERT_NE(m, nullptr) << name;
        Vec3 p = m->transform().position();
        EXPECT_GT(p.y, 8) << name;
        ASSERT_TRUE(Physics::raycast(p + Vec3{0, 1, 0}, {0, -1, 0}, hit, 2, LayerMask::all(), QueryTriggers::Ignore))
            << name;
        EXPECT_EQ(hit.gameObject()->tag(), "Envirenment") << name;
    }
}

#endif
