// The climb check (classification by name, angle limit, the top latch) and the climb step that follows it.

#include "hero_support.h"

using herotest::HeroOptions;
using herotest::HeroWorld;
using mf::Key;

namespace {
HeroOptions withoutClimbGraph()
{
    HeroOptions o;
    o.climb = false;
    return o;
}

/// Presses E with the stick at `v` after the hero has settled.
void climbKey(HeroWorld& w, float v)
{
    w.stick(0, v);
    w.steps(1);
    w.tap(Key::E);
    w.stick(0, 0);
}

/// A climbable bar above the hands (its bottom 0.78 m above the top of the check's capsule: a short reach).
mf::GameObject* above(HeroWorld& w, const std::string& name, float yaw = 0)
{
    mf::GameObject* o = w.box(name, {0, 3.4f, 0.3f}, {2, 0.2f, 0.6f}, 9);
    o->transform().setRotation(mf::Quat::euler(0, yaw, 0));
    return o;
}

/// A climbable block on the ground just ahead (its top 1.32 m below the bottom of the check's capsule: a long
/// reach).
mf::GameObject* below(HeroWorld& w, const std::string& name)
{
    return w.box(name, {0, 0.2f, 1.0f}, {2, 0.4f, 0.4f}, 9);
}
} // namespace

TEST(HeroClimbCheck, ClassifiesByNameUpwardAndDownward)
{
    struct Case {
        const char* name;
        bool upward;
        ClimbState state;
        bool kinematic, top, overhang;
    };
    const Case cases[] = {
        {"climbObject", true, ClimbState::Climb, true, false, false},
        {"climbObjectOh", true, ClimbState::Climb, true, false, true},
        {"climbObjectTop", true, ClimbState::Climb, true, true, false},
        {"climbObjectTopOh", true, ClimbState::Climb, true, true, true},
        {"climbWall", true, ClimbState::Wall, true, true, false},
        {"climbArea", true, ClimbState::Area, true, false, false},
        {"crate", true, ClimbState::None, false, false, false},
        {"climbObject", false, ClimbState::Climb, true, false, false},
        {"climbObjectOh", false, ClimbState::Climb, true, false, true},
        {"climbObjectTop", false, ClimbState::Climb, true, true, false},
        {"climbObjectTopOh", false, ClimbState::Climb, true, true, true},
        {"climbWall", false, ClimbState::None, false, false, false},
        {"climbArea", false, ClimbState::Area, true, false, false},
        {"crate", false, ClimbState::None, false, false, false},
    };
    for (const Case& c : cases) {
        HeroWorld w(withoutClimbGraph());
        mf::GameObject* target = c.upward ? above(w, c.name) : below(w, c.name);
        w.steps(5);
        climbKey(w, c.upward ? 0.5f : -0.5f);
        std::string what = std::string(c.name) + (c.upward ? " up" : " down");
        EXPECT_EQ(w.ctrl->climbState, c.state) << what;
        EXPECT_TRUE(w.ctrl->isClimb) << what; // set even for an unknown name
        EXPECT_EQ(w.ctrl->climbUp, c.upward) << what;
        EXPECT_EQ(w.body->isKinematic(), c.kinematic) << what;
        EXPECT_EQ(w.ctrl->isTop, c.top) << what;
        EXPECT_EQ(w.ctrl->isOverhang, c.overhang) << what;
        EXPECT_EQ(w.ctrl->curT.get(), target) << what;
        EXPECT_EQ(w.ctrl->climbLong, !c.upward) << what;
        EXPECT_EQ(w.ctrl->baseState, BaseState::Base) << what; // no climb graph
        int randomM = w.anim->getInteger("RandomM");
        EXPECT_TRUE(randomM >= 0 && randomM <= 2) << what;
    }
}

TEST(HeroClimbCheck, ClimbWallFoundFromTheAirIsAnArea)
{
    HeroWorld w(withoutClimbGraph());
    w.steps(2);
    w.box("climbWall", {0, 4.0f, 0.3f}, {2, 0.2f, 0.6f}, 9);
    w.lift(1.0f); // the hands are 3.12 m up; in the air the check only reaches 0.4 m
    climbKey(w, 0.5f);
    EXPECT_FLOAT_EQ(w.ctrl->climbCheckDistance, 0.4f);
    EXPECT_EQ(w.ctrl->climbState, ClimbState::Area);
    EXPECT_TRUE(w.ctrl->isTop);
}

TEST(HeroClimbCheck, AirborneReachIsShort)
{
    HeroWorld w(withoutClimbGraph());
    w.steps(2);
    above(w, "climbObject");
    w.lift(0.3f); // off the ground; the bar is 0.48 m above the check's capsule
    climbKey(w, 0.5f);
    EXPECT_EQ(w.ctrl->climbState, ClimbState::None);
    EXPECT_FALSE(w.ctrl->isClimb);
}

TEST(HeroClimbCheck, StickAtTheThresholdDoesNothing)
{
    for (float v : {0.2f, -0.2f, 0.0f}) {
        HeroWorld w(withoutClimbGraph());
        above(w, "climbObject");
        below(w, "climbObject");
        w.steps(5);
        climbKey(w, v);
        EXPECT_FALSE(w.ctrl->isClimb) << v;
        EXPECT_EQ(w.ctrl->climbState, ClimbState::None) << v;
    }
}

TEST(HeroClimbCheck, TurnedSixtyDegreesOrMoreIsIgnoredBothWays)
{
    struct Case {
        float yaw;
        bool upward;
        bool found;
    };
    for (Case c : {Case{59, true, true}, Case{60, true, false}, Case{120, true, false}, Case{59, false, true},
                   Case{61, false, false}}) {
        HeroWorld w(withoutClimbGraph());
        mf::GameObject* o = c.upward ? above(w, "climbObject") : below(w, "climbObject");
        o->transform().setRotation(mf::Quat::euler(0, c.yaw, 0));
        w.steps(5);
        climbKey(w, c.upward ? 0.5f : -0.5f);
        EXPECT_EQ(w.ctrl->isClimb, c.found) << c.yaw << (c.upward ? " up" : " down");
        float heroYaw = w.heroObj->transform().eulerAngles().y;
        EXPECT_NEAR(heroYaw, c.found ? c.yaw : 0.0f, 0.01f) << c.yaw;
    }
}

TEST(HeroClimbCheck, UpwardTurnsToPitchAndYawDownwardToYawOnly)
{
    for (bool upward : {true, false}) {
        HeroWorld w(withoutClimbGraph());
        mf::GameObject* o = upward ? above(w, "climbObject") : below(w, "climbObject");
        o->transform().setRotation(mf::Quat::euler(10, 20, 30));
        w.steps(5);
        climbKey(w, upward ? 0.5f : -0.5f);
        ASSERT_TRUE(w.ctrl->isClimb);
        mf::Vec3 e = w.heroObj->transform().eulerAngles();
        EXPECT_NEAR(e.x, upward ? 10 : 0, 0.01) << upward;
        EXPECT_NEAR(e.y, 20, 0.01) << upward;
        EXPECT_NEAR(e.z, 0, 0.01) << upward;
    }
}

TEST(HeroClimbCheck, TopLatchRefusesUpwardUntilADownwardCheck)
{
    HeroWorld w(withoutClimbGraph());
    mf::GameObject* first = above(w, "climbObjectTop");
    w.steps(5);
    climbKey(w, 0.5f);
    ASSERT_TRUE(w.ctrl->isTop);
    // Another climbable above replaces the first one: refused while the top latch holds.
    first->setActive(false);
    mf::GameObject* second = above(w, "climbObject", 30);
    w.steps(1);
    climbKey(w, 0.5f);
    EXPECT_EQ(w.ctrl->curT.get(), first);
    EXPECT_NEAR(w.heroObj->transform().eulerAngles().y, 0, 0.01);

    below(w, "climbObject");
    w.setParam("Top", true);
    climbKey(w, -0.5f);
    EXPECT_FALSE(w.ctrl->isTop);
    EXPECT_FALSE(w.param("Top"));
    climbKey(w, 0.5f);
    EXPECT_EQ(w.ctrl->curT.get(), second);
}

TEST(HeroClimbCheck, FailedCheckLeavesEverythingAndNewHitKeepsTheFirstPoint)
{
    HeroWorld w(withoutClimbGraph());
    above(w, "climbObject");
    w.steps(5);
    climbKey(w, 0.5f);
    ASSERT_TRUE(w.ctrl->isClimb);
    mf::Vec3 point = w.ctrl->nextPoint;
    EXPECT_NEAR(point.y, 3.3f, 0.01f);
    // The same object again: the point stays the first one.
    w.heroObj->transform().setPosition({0.5f, w.heroObj->transform().position().y, 0});
    climbKey(w, 0.5f);
    EXPECT_EQ(w.ctrl->nextPoint, point);
    // Nothing below: the check fails and leaves every result.
    climbKey(w, -0.5f);
    EXPECT_EQ(w.ctrl->climbState, ClimbState::Climb);
    EXPECT_TRUE(w.ctrl->climbUp);
    EXPECT_FLOAT_EQ(w.ctrl->climbCheckDistance, 3);
}

TEST(HeroClimbCheck, CanClimbOffEndsTheBaseStep)
{
    HeroWorld w;
    above(w, "climbObject");
    w.ctrl->canClimb = false;
    w.steps(5);
    w.stick(0, 0.5f);
    w.steps(1);
    w.hold(Key::E, true);
    w.hold(Key::X, true); // a mode key in the same step is never reached
    w.steps(1);
    EXPECT_FALSE(w.ctrl->isClimb);
    EXPECT_FALSE(w.param("Walking"));
}

TEST(HeroClimbCheck, WithTheClimbGraphTheHeroEntersClimb)
{
    HeroWorld w;
    w.ctrl->weapons.sword_Holster = w.scene().createObject("SwordHolster", w.heroObj);
    w.ctrl->weapons.sword_Hand = w.scene().createObject("SwordHand", w.heroObj);
    above(w, "climbObject");
    w.steps(5);
    ASSERT_EQ(w.ctrl->weaponState, WeaponState::Sword);
    climbKey(w, 0.5f);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Climb);
    EXPECT_EQ(w.anim->graph(), w.graphs.climb);
    EXPECT_TRUE(w.body->isKinematic());
    EXPECT_FALSE(w.ctrl->canDrawHolster); // the holster routine runs
}

// ---------------------------------------------------------------------------------------------------------
// The climb step

namespace {
/// A block 4 m high whose front face is 0.5 m ahead of the hero, with a climbable ledge along its top edge.
void block(HeroWorld& w)
{
    w.box("Block", {0, 2, 1.5f}, {6, 4, 2});
    w.box("climbObjectTop", {0, 3.9f, 0.45f}, {6, 0.2f, 0.3f}, 9);
}

void startClimbing(HeroWorld& w)
{
    block(w);
    w.steps(5);
    climbKey(w, 0.5f);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Climb);
}
} // namespace

TEST(HeroClimbStep, ReachesTheGripKeepsOffTheWallAndPullsUpOntoTheTop)
{
    HeroWorld w;
    startClimbing(w);
    // The hands rise to the ledge at smoothDistanceSpeed (2 m/s): 1.68 m in under a second.
    w.runFor(1.0);
    mf::Vec3 p = w.heroObj->transform().position();
    EXPECT_NEAR(p.y + w.ctrl->heightOffsetToEdge, 3.8f, 0.01f);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Climb);
    // climbSpeed 0.7 m/s up the face; the gap to the wall closes towards radius + climbOffsetToWall.
    w.stick(0, 1);
    w.runFor(0.2);
    EXPECT_GT(w.heroObj->transform().position().y, p.y + 0.1f);
    EXPECT_LT(w.heroObj->transform().position().z, 0);
    for (int i = 0; i < 200 && w.ctrl->baseState == BaseState::Climb; ++i) w.steps(1);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Base);
    w.stick(0, 0);
    w.runFor(0.5);
    p = w.heroObj->transform().position();
    EXPECT_NEAR(p.y, 4, 0.05);
    EXPECT_GT(p.z, 0.6);
    EXPECT_TRUE(w.ctrl->grounded);
    EXPECT_FALSE(w.body->isKinematic());
    EXPECT_EQ(w.anim->graph(), w.graphs.baseC);
    EXPECT_EQ(w.ctrl->climbState, ClimbState::None);
    EXPECT_FALSE(w.ctrl->isTop);
}

TEST(HeroClimbStep, MovesSidewaysAlongTheFace)
{
    HeroWorld w;
    startClimbing(w);
    w.runFor(1.0);
    float x0 = w.heroObj->transform().position().x;
    w.stick(1, 0);
    w.runFor(1.0);
    EXPECT_NEAR(w.heroObj->transform().position().x - x0, 0.7f, 0.03f);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Climb);
}

TEST(HeroClimbStep, JumpOrTheClimbKeyLetsGo)
{
    for (Key k : {Key::Space, Key::E}) {
        HeroWorld w;
        startClimbing(w);
        w.runFor(1.0);
        w.tap(k);
        EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
        EXPECT_FALSE(w.body->isKinematic());
        EXPECT_TRUE(w.body->useGravity());
        EXPECT_EQ(w.anim->graph(), w.graphs.baseC);
        mf::Vec3 vel = w.body->velocity();
        if (k == Key::Space) {
            EXPECT_LT(vel.z, -2.5f); // away from the wall
            EXPECT_GT(vel.y, 2.0f);
        }
        w.runFor(1.5);
        EXPECT_TRUE(w.ctrl->grounded);
        EXPECT_NEAR(w.heroObj->transform().position().y, 0, 0.05);
    }
}

TEST(HeroClimbStep, ClimbingDownToTheGroundStepsOff)
{
    HeroWorld w;
    startClimbing(w);
    w.runFor(1.0);
    w.stick(0, -1);
    w.runFor(2.6);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    w.stick(0, 0);
    w.runFor(0.5);
    EXPECT_TRUE(w.ctrl->grounded);
}

TEST(HeroClimbProbe, SweepStartingInsideAClimbWall)
{
    HeroWorld w(withoutClimbGraph());
    // A climbing panel whose climbable face starts below the hands, 0.3 m ahead of the capsule.
    w.box("climbWall", {0, 4.3f, 0.9f}, {5.6f, 5.2f, 0.3f}, 9);
    w.steps(5);
    climbKey(w, 0.5f);
    EXPECT_EQ(w.ctrl->climbState, ClimbState::Wall);
}

TEST(HeroClimbStep, OverAThinClimbingPanel)
{
    HeroWorld w;
    // A street climbing panel: 0.5 m thick and 7 m high, its climbable face starting below the hands.
    w.box("Panel", {0, 3.5f, 1.0f}, {6, 7, 0.5f});
    w.box("climbWall", {0, 4.3f, 0.6f}, {5.6f, 5.2f, 0.3f}, 9);
    w.steps(5);
    w.stick(0, 1);
    w.steps(1);
    w.tap(Key::E);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Climb);
    EXPECT_EQ(w.ctrl->climbState, ClimbState::Wall);
    float lowest = 1e9f;
    for (int i = 0; i < 800 && w.ctrl->baseState == BaseState::Climb; ++i) {
        w.steps(1);
        lowest = std::min(lowest, w.heroObj->transform().position().y);
    }
    EXPECT_GE(lowest, -0.01f); // never into the ground
    ASSERT_EQ(w.ctrl->baseState, BaseState::Base);
    EXPECT_GT(w.heroObj->transform().position().y, 6.5f); // on top of the panel
    w.stick(0, 0);
    w.runFor(3);
    EXPECT_TRUE(w.ctrl->grounded); // on the panel, or down its far side
}
