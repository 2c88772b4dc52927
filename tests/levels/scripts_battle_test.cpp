// The robot battle: its timetable, the number of robots and where they come, and a spawn-point choice that ends
// whatever the scene data says.

#include <gtest/gtest.h>

#include <set>

#include "levels/robot_battle_handler.h"
#include "platform/core/random.h"
#include "scripts_support.h"

using scripttest::ScriptWorld;

namespace {

// Drives a RobotBattleHandler in a small world and checks its timetable, its robot count and the
// spawn indices it picks. Battle lays out the objects and fills the handler's fields while the
// root is inactive. From there a test either activates the root and lets the frames play the whole
// opening, or calls ManageEnemies directly to get one round without any waiting. Results come back
// through the static events, whose listeners are registered with a Token beforehand, and through
// the handler's public counts and position lists.
struct Token : mf::Object {};

struct Battle {
    ScriptWorld w;
    mf::GameObject *root, *enemy, *cutScene, *live, *traffic, *group2;
    std::vector<mf::GameObject*> points;
    RobotBattleHandler* h;

    // The root stays inactive while the fields are filled, so the opening cannot begin half wired.
    // Passing 0 leaves both points and spawnPositions empty.
    explicit Battle(int spawnPoints = 4)
    {
        root = w.obj("Battle", false);
        enemy = w.obj("EnemyTemplate", false);
        enemy->setTag("Enemy");
        cutScene = w.obj("CutScene");
        live = w.obj("LiveEnvironment");
        traffic = w.obj("Traffic");
        group2 = w.obj("Group2", false);
        h = root->addComponent<RobotBattleHandler>();
        for (int i = 0; i < spawnPoints; ++i) {
            mf::GameObject* p = w.obj("Spawn" + std::to_string(i));
            // Each point gets its own place and heading, so a robot can be matched to exactly one:
            // point 2 lies at (20, 0, 5) with a yaw of 60 degrees.
            p->transform().setPositionAndRotation({float(10 * i), 0, 5}, mf::Quat::euler(0, float(30 * i), 0));
            points.push_back(p);
            h->spawnPositions.push_back(p);
        }
        h->enemyPrefab = enemy;
        h->cutScene = cutScene;
        h->liveEnvironment = live;
        h->traffic = traffic;
        h->group2Objects = {group2};
        // The two waits add up: group 2 appears 2 s after the start and the cutscene ends 3 s
        // after that, at 5 s.
        h->group2ActiveTime = 2;
        h->cutSceneLength = 3;
        h->minimumEnemiesToSpawn = 3;
        h->maximumEnemiesToSpawn = 6;
        h->lastSpawnPosition = {0, 0, 0, 0, 0};
        h->newPositions = {0, 0, 0, 0, 0};
    }
    /// Active copies of the template.
    std::vector<mf::GameObject*> robots() const
    {
        std::vector<mf::GameObject*> out;
        // The template carries the same tag, so the counts hold only while it is inactive and the
        // search passes it over.
        w.scene.findAllWithTag("Enemy", out);
        return out;
    }
};

} // namespace

TEST(RobotBattleScript, TimetableAndTheTargetBeforeTheObjective)
{
    Battle b;
    Token token;
    std::vector<std::string> order;
    int target = -1;
    RobotBattleHandler::SetEnemiesToKill.addListener(&token, [&](int n) {
        order.push_back("SetEnemiesToKill");
        target = n;
    });
    RobotBattleHandler::ShowLevelObjective.addListener(&token, [&] {
        order.push_back("ShowLevelObjective");
        // Counted inside the listener, at the moment of the raise; a check after the run could not
        // tell whether the robots came before or after the objective.
        EXPECT_EQ(int(b.robots().size()), target) << "the robots are out when the objective comes";
    });
    auto& tl = b.w.timeline;
    tl.watch("started", [&] { return b.h->started(); });
    tl.watch("group2", [&] { return b.group2->activeSelf(); });
    tl.watch("end", [&] { return !b.cutScene->activeSelf(); });
    b.root->setActive(true);
    b.w.frames(1);
    EXPECT_FALSE(b.live->activeSelf()) << "the live props and the traffic leave the stage";
    EXPECT_FALSE(b.traffic->activeSelf());
    b.w.runFor(6);
    const double t0 = tl.at("started");
    EXPECT_NEAR(tl.at("group2"), t0 + 2, b.w.tolerance);
    EXPECT_NEAR(tl.at("end"), t0 + 5, b.w.tolerance);
    EXPECT_EQ(order, (std::vector<std::string>{"SetEnemiesToKill", "ShowLevelObjective"}));
    EXPECT_TRUE(b.live->activeSelf());
    EXPECT_TRUE(b.traffic->activeSelf());
    EXPECT_FALSE(b.enemy->activeSelf()) << "the template stays hidden";
    // Every robot stands on a spawn point, facing its way.
    for (mf::GameObject* r : b.robots()) {
        bool onPoint = false;
        // Place and heading must match on the same point, so a robot at one point with another's
        // yaw fails.
        for (mf::GameObject* p : b.points)
            onPoint = onPoint || (mf::distance(r->transform().position(), p->transform().position()) < 1e-4f &&
                                  std::abs(r->transform().eulerAngles().y - p->transform().eulerAngles().y) < 0.01f);
        EXPECT_TRUE(onPoint) << r->transform().position().x;
    }
}

TEST(RobotBattleScript, MinimumThreeMaximumSixGivesThreeToFiveRobots)
{
    std::set<int> counts;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Battle b;
        // Seeded after the world is built, right before the choice, so each pass draws from a
        // known state. Over forty seeds all three counts should turn up, which the set comparison
        // after the loop demands.
        mf::Random::seed(seed);
        Token token;
        int target = -1;
        RobotBattleHandler::SetEnemiesToKill.addListener(&token, [&](int n) { target = n; });
        b.h->ManageEnemies();
        ASSERT_GE(target, 3);
        ASSERT_LE(target, 5) << "the maximum is excluded";
        EXPECT_EQ(b.h->numberOfEnemiesToSpawn, target);
        EXPECT_EQ(b.h->lastEnemiesCount, target);
        EXPECT_EQ(int(b.robots().size()), target);
        // The round just chosen becomes the record for the next one. Only the slots in use are
        // compared: with three robots, the last two of the five are left out.
        for (int i = 0; i < target; ++i) EXPECT_EQ(b.h->lastSpawnPosition[size_t(i)], b.h->newPositions[size_t(i)]);
        counts.insert(target);
    }
    EXPECT_EQ(counts, (std::set<int>{3, 4, 5}));
}

TEST(RobotBattleScript, TheFirstRobotAvoidsTheLastRoundsPoints)
{
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        Battle b;
        mf::Random::seed(seed);
        // With a count of 3, the record is 0, 1 and 2; the two zeros after them lie beyond it. Of
        // the four points that leaves index 3.
        b.h->lastSpawnPosition = {0, 1, 2, 0, 0};
        b.h->lastEnemiesCount = 3;
        b.h->ManageEnemies();
        EXPECT_EQ(b.h->newPositions[0], 3) << "the one point not used last time";
        EXPECT_FALSE(b.h->positionMatched);
    }
}

TEST(RobotBattleScript, TheChoiceEndsWhateverTheDataSays)
{
    // The lists last and fresh become lastSpawnPosition and newPositions. The expected range
    // includes both ends, so a minimum of 3 with an excluded maximum of 6 reads 3 to 5.
    struct Case {
        const char* what;
        int points, minimum, maximum, lastCount;
        std::vector<int> last, fresh;
        int expectMin, expectMax;
    };
    const Case cases[] = {
        {"no recorded count", 4, 3, 6, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, 3, 5},
        {"a minimum of 0 counts as 1", 4, 0, 1, 1, {0}, {0}, 1, 1},
        {"every point recorded", 3, 2, 3, 3, {0, 1, 2}, {0, 0, 0}, 2, 2},
        {"one spawn point, recorded", 1, 1, 2, 1, {0}, {0}, 1, 1},
        {"lists shorter than the count", 4, 4, 5, 1, {}, {}, 4, 4},
        {"maximum not above the minimum", 4, 3, 2, 1, {0, 0, 0}, {0, 0, 0}, 3, 3},
        {"a recorded count past the list", 4, 2, 3, 9, {1, 2}, {0, 0}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Battle b(c.points);
        b.h->minimumEnemiesToSpawn = c.minimum;
        b.h->maximumEnemiesToSpawn = c.maximum;
        b.h->lastEnemiesCount = c.lastCount;
        b.h->lastSpawnPosition = c.last;
        b.h->newPositions = c.fresh;
        // A search that insisted on an unrecorded point would hang here, not fail a check, when
        // every point is recorded.
        b.h->ManageEnemies();
        EXPECT_GE(b.h->numberOfEnemiesToSpawn, c.expectMin);
        EXPECT_LE(b.h->numberOfEnemiesToSpawn, c.expectMax);
        EXPECT_EQ(int(b.robots().size()), b.h->numberOfEnemiesToSpawn);
        for (int i = 0; i < b.h->numberOfEnemiesToSpawn; ++i) {
            // Four robots with an empty starting list need the handler to have grown newPositions;
            // otherwise these reads would run past its end.
            EXPECT_GE(b.h->newPositions[size_t(i)], 0);
            EXPECT_LT(b.h->newPositions[size_t(i)], c.points);
        }
    }
}

TEST(RobotBattleScript, NoSpawnPointsNoRobotsAndATargetOfZero)
{
    // The minimum is still 3, so the lack of points alone brings the count down to zero. The
    // target starts at -1 so that a 0 proves the event was raised.
    Battle b(0);
    Token token;
    int target = -1;
    RobotBattleHandler::SetEnemiesToKill.addListener(&token, [&](int n) { target = n; });
    b.h->ManageEnemies();
    EXPECT_EQ(target, 0);
    EXPECT_TRUE(b.robots().empty());
}
