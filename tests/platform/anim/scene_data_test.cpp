/*
 * Loads scene fixtures and checks that their data alone sets up animators, clip players and path
 * movers, and that bad data fails the load with messages naming the object and the entry. The
 * asset root is switched to the fixtures before a world is made. The first test then steps frames
 * and reads transforms, so its expected numbers depend on the frames run since the load.
 */
#include <gtest/gtest.h>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/kits/path_mover.h"
#include "support/harness.h"

using namespace mf;

namespace {
std::string fixtures() { return std::string(MF_SOURCE_DIR) + "/tests/platform/anim/fixtures"; }
} // namespace

TEST(AnimationSceneData, ScenesSetUpAnimatorsPlayersAndMovers)
{
    mftest::AssetRootScope assets(fixtures());
    mftest::World w(0.05);
    w.engine().addSystem<AnimationSystem>();
    w.engine().addSystem<PathMoverSystem>();
    std::vector<std::string> errors;
    ASSERT_TRUE(w.loadFixture("scenes/TrafficYard.json", &errors)) << (errors.empty() ? "" : errors[0]);
    GameObject* car = w.scene().findPath("/Car");
    ASSERT_NE(car, nullptr);
    auto* mover = car->getComponent<PathMover>();
    auto* player = car->getComponent<ClipPlayer>();
    auto* door = w.scene().findPath("/Car/Door")->getComponent<Animator>();
    ASSERT_TRUE(mover && player && door);

    EXPECT_TRUE(mover->isMoving()) << "startOnEnable";
    EXPECT_TRUE(player->isPlaying("spin")) << "the first clip plays automatically";
    EXPECT_FLOAT_EQ(door->speed, 2);
    EXPECT_EQ(door->cullingMode, AnimatorCullingMode::CullUpdateTransforms);

    door->setBool("Open", true);
    // This frame is not counted in the swing: the next five give 5 x 0.05 x 2 = 0.5 s of clip
    // time.
    w.frames(1);
    w.frames(5); // 0.25 s at speed 2: half of the 1 s swing
    GameObject* hinge = w.scene().findPath("/Car/Door/Hinge");
    EXPECT_NEAR(hinge->transform().localEulerAngles().y, 45, 0.5f);
    // The mover has run since the load, so 1 + 5 + 14 frames count.
    w.frames(14); // 20 frames, 1 s of travel at 2 m/s, from P0 towards P1
    EXPECT_NEAR(car->transform().position().x, 2, 1e-3f);
    player->play("bounce");
    w.frames(1);
    EXPECT_EQ(w.scene().findPath("/Car/Body")->transform().localPosition(), Vec3(0, 1, 0));
}

TEST(AnimationSceneData, BrokenPathsAndGraphsStopTheLoadNamingTheEntry)
{
    mftest::AssetRootScope assets(fixtures());
    mftest::World w;
    std::vector<std::string> errors;
    EXPECT_FALSE(w.loadFixture("scenes/BrokenYard.json", &errors));
    std::string all;
    // Joined, so that each search below finds its text in whichever entry holds it.
    for (auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("/Car: PathMover.path: [2]:"), std::string::npos) << all;
    EXPECT_NE(all.find("/Route/P7"), std::string::npos) << all;
    EXPECT_NE(all.find("broken_graph.json: layers[0] \"Door\""), std::string::npos) << all;
}
