// Ray, line, sphere and capsule casts and overlap tests: distances, masks, triggers and the caster's own colliders.

#include <gtest/gtest.h>

#include <algorithm>

#include "physics_support.h"

using namespace mf;

namespace {

// A street: a wall (layer 9) 5 m ahead along +Z, a trigger zone before it, and a hero at the origin whose own
// capsule, gun and ragdoll bone would otherwise be the first thing every probe meets.
struct Street : mftest::PhysicsWorldTest {
    GameObject* wall;
    GameObject* zone;
    GameObject* hero;
    GameObject* gun;
    GameObject* crate;

    Street()
    {
        wall = object("Wall", {0, 1, 5.5f}, nullptr, 9);
        box(wall, {10, 2, 1}); // front face at z = 5
        zone = object("Zone", {0, 1, 2.5f});
        box(zone, {2, 2, 1}, true);
        hero = object("Hero", {0, 1, 0}, nullptr, 8);
        body(hero)->setFreezeRotation(true);
        auto* cap = hero->addComponent<CapsuleCollider>();
        cap->setRadius(0.4f);
        // The height counts the round ends, so around y = 1 the capsule runs from y = 0 to 2; its
        // near side for a ray along +Z is at z = -0.4.
        cap->setHeight(2);
        // The gun's box covers y 1.4 to 1.6 and z 0.3 to 0.9, so rays at y = 1 pass under it while
        // a sphere around the hero still finds it.
        gun = object("Gun", {0, 1.5f, 0.6f}, hero, 8);
        box(gun, {0.2f, 0.2f, 0.6f});
        GameObject* bone = object("Bone", {0, 1, 0}, hero, 8);
        // The bone has a body of its own, so skipping the hero has to follow the object hierarchy;
        // matching the hero's body alone would leave the bone in the way.
        body(bone, true);
        sphere(bone, 0.3f);
        crate = object("Crate", {3, 0.5f, 0});
        box(crate, {1, 1, 1});
        floor();
        physics.setGravity({0, 0, 0}); // keep everything where it was put
    }
};

} // namespace

TEST(PhysicsQueries, RaycastFindsTheNearestColliderTheMaskAndTriggerRuleLetThrough)
{
    Street s;
    Vec3 behind{0, 1, -3};
    RaycastHit hit;
    struct Case {
        const char* what;
        LayerMask mask;
        QueryTriggers triggers;
        const GameObject* ignore;
        const char* expected; ///< object name, or null for no hit
        float distance;
    };
    // Distances count from z = -3: the capsule at -0.4 gives 2.6, the zone at 2 gives 5 and the
    // wall at 5 gives 8. UseGlobal passes the zone here, so the global switch starts out off.
    const Case cases[] = {
        {"the hero's capsule first", LayerMask::all(), QueryTriggers::UseGlobal, nullptr, "Hero", 2.6f},
        {"the hero and its parts skipped", LayerMask::all(), QueryTriggers::UseGlobal, s.hero, "Wall", 8},
        {"triggers when asked", LayerMask::all(), QueryTriggers::Collide, s.hero, "Zone", 5},
        {"mask without the wall", LayerMask::all().without(9), QueryTriggers::Ignore, s.hero, nullptr, 0},
        {"mask of the hero's layer", LayerMask::only(8), QueryTriggers::Ignore, nullptr, "Hero", 2.6f},
        {"mask of the wall's layer", LayerMask::only(9), QueryTriggers::Collide, nullptr, "Wall", 8},
    };
    for (const Case& c : cases) {
        // The direction has length 2, yet distances are expected in metres, so the cast must
        // normalise it: in units of the vector the wall would be at 4.
        bool got = Physics::raycast(behind, {0, 0, 2}, hit, 20, c.mask, c.triggers, c.ignore);
        ASSERT_EQ(got, c.expected != nullptr) << c.what;
        if (!got) continue;
        ASSERT_NE(hit.gameObject(), nullptr) << c.what;
        EXPECT_EQ(hit.gameObject()->name(), c.expected) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3) << c.what;
        EXPECT_NEAR(hit.point.z, behind.z + c.distance, 1e-3) << c.what;
        EXPECT_NEAR(hit.normal.z, -1, 1e-3) << c.what;
    }
    Vec3 eye{0, 1, 0};
    EXPECT_FALSE(Physics::raycast(eye, {0, 0, 1}, hit, 4.9f, LayerMask::all(), QueryTriggers::Ignore, s.hero))
        << "too short";
    // A zero vector cannot be normalised and counts as a miss.
    EXPECT_FALSE(Physics::raycast(eye, Vec3{}, hit)) << "no direction";

    Physics::setQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::raycast(eye, {0, 0, 1}, hit, 20, LayerMask::all(), QueryTriggers::UseGlobal, s.hero));
    EXPECT_EQ(hit.gameObject(), s.zone) << "the global switch";
}

TEST(PhysicsQueries, RaycastAllAndLinecast)
{
    Street s;
    std::vector<RaycastHit> hits;
    // At y = 1 the four surfaces lie at z = -0.4, -0.3, 2 and 5, which is 2.6, 2.7, 5 and 8 from
    // the start; the gun is above the ray.
    int n = Physics::raycastAll({0, 1, -3}, {0, 0, 1}, hits, 20, LayerMask::all(), QueryTriggers::Collide);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(h.gameObject()->name());
    // The hero's capsule and bone, then the zone and the wall, nearest first, each once.
    ASSERT_EQ(n, 4);
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(),
                               [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; }));
    EXPECT_EQ(names, (std::vector<std::string>{"Hero", "Bone", "Zone", "Wall"}));
    EXPECT_NEAR(hits[3].distance, 8, 1e-3);

    EXPECT_TRUE(Physics::linecast({0, 1, 1}, {0, 1, 6}, LayerMask::all(), QueryTriggers::Ignore));
    EXPECT_FALSE(Physics::linecast({0, 1, 1}, {0, 1, 4.9f}, LayerMask::all(), QueryTriggers::Ignore));
    RaycastHit hit;
    ASSERT_TRUE(Physics::linecast({0, 1, 1}, {0, 1, 9}, hit, LayerMask::only(9)));
    EXPECT_NEAR(hit.distance, 4, 1e-3);
}

TEST(PhysicsQueries, SphereAndCapsuleCastsStopWhereTheShapeTouches)
{
    Street s;
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::sphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 20, LayerMask::all(), QueryTriggers::Ignore, s.hero));
    EXPECT_EQ(hit.gameObject(), s.wall);
    // The distance is how far the centre travels, 5 - 0.5, while the point lies on the wall
    // itself.
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
    EXPECT_NEAR(hit.point.z, 5, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1, 0.01f);
    EXPECT_FALSE(Physics::sphereCast({0, 1, 0}, 0.5f, {0, 0, 1}, hit, 20, LayerMask::only(3), QueryTriggers::Ignore));

    // A horizontal capsule across the street at hand height, swept down to the crate's top.
    ASSERT_TRUE(Physics::capsuleCast({2, 3, 0}, {4, 3, 0}, 0.25f, Vec3::down(), hit, 10, LayerMask::all().without(9),
                                     QueryTriggers::Ignore, s.hero));
    EXPECT_EQ(hit.gameObject(), s.crate);
    // The crate's top is at y = 1 and the axis stops 0.25 above it, 1.75 below its start.
    EXPECT_NEAR(hit.distance, 3 - 1 - 0.25f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1, 0.01f);

    // A shape that starts touching a collider (hands on the wall) hits it at once; the mask still applies.
    ASSERT_TRUE(Physics::capsuleCast({-1, 1.5f, 5.2f}, {1, 1.5f, 5.2f}, 0.4f, Vec3::up(), hit, 3, LayerMask::only(9),
                                     QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject(), s.wall);
    // Exactly zero, since the axis at y = 1.5, z = 5.2 already lies inside the wall before any
    // movement.
    EXPECT_EQ(hit.distance, 0);
    EXPECT_FALSE(Physics::capsuleCast({-1, 1.5f, 5.2f}, {1, 1.5f, 5.2f}, 0.4f, Vec3::up(), hit, 3, LayerMask::only(3),
                                      QueryTriggers::Ignore));
}

TEST(PhysicsQueries, OverlapSphereListsEachColliderOnce)
{
    Street s;
    std::vector<Collider*> found;
    // The sphere's lowest point is y = 0.1, clear of the floor, and it ends at z = 0.9, well
    // before the zone.
    int n = Physics::overlapSphere({0, 1, 0}, 0.9f, found);
    std::vector<std::string> names;
    for (Collider* c : found) names.push_back(c->gameObject().name());
    // Sorted by name, so the test does not depend on the order in which the query lists overlaps.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(n, 3);
    EXPECT_EQ(names, (std::vector<std::string>{"Bone", "Gun", "Hero"}));

    found.clear();
    EXPECT_EQ(Physics::overlapSphere({0, 1, 0}, 0.9f, found, LayerMask::all(), QueryTriggers::Ignore, s.hero), 0);
    EXPECT_EQ(Physics::overlapSphere({0, 1, 2.5f}, 0.2f, found), 0) << "inside the zone: a trigger";
    EXPECT_EQ(Physics::overlapSphere({0, 1, 2.5f}, 0.2f, found, LayerMask::all(), QueryTriggers::Collide), 1);
    EXPECT_TRUE(Physics::checkSphere({3, 0.5f, 0}, 0.1f)) << "inside the crate";
    EXPECT_FALSE(Physics::checkSphere({3, 2, 0}, 0.4f));
    found.clear();
    // The box argument holds half extents: it spans y 0.9 to 1.5 and dips into the crate, whose
    // top is at 1. Read as full sizes it would start at 1.05 and miss.
    EXPECT_EQ(Physics::overlapBox({3, 1.2f, 0}, {0.3f, 0.3f, 0.3f}, Quat{}, found), 1);
}

TEST(PhysicsQueries, CollidersLeaveQueriesWhenTheirObjectIsHiddenAndComeBack)
{
    Street s;
    RaycastHit hit;
    auto wallAhead = [&] {
        // The && matters: hit is read only after a successful cast, so a miss cannot be judged by
        // an earlier hit.
        return Physics::raycast({0, 1, 1}, {0, 0, 1}, hit, 20, LayerMask::all(), QueryTriggers::Ignore) &&
               hit.gameObject() == s.wall;
    };
    EXPECT_TRUE(wallAhead());
    // No step runs between the switch and the next ray, so hiding and showing must reach the
    // queries at once.
    s.wall->setActive(false);
    EXPECT_FALSE(wallAhead());
    s.wall->setActive(true);
    EXPECT_TRUE(wallAhead());
    // Centre 10.5 less half the depth is a face at z = 10, 9 m from the ray's start at z = 1.
    s.wall->transform().setPosition({0, 1, 10.5f});
    s.steps(1);
    EXPECT_TRUE(wallAhead());
    EXPECT_NEAR(hit.distance, 9, 1e-3) << "a static collider moved by code";
}
