/*
 * Checks that a MiniMap stays above its target frame by frame, looking straight down, and that its
 * render target's name loads as an external UI texture.
 */
#include <gtest/gtest.h>

#include "platform/kits/mini_map.h"
#include "platform/ui/ui_texture.h"
#include "support/harness.h"

using namespace mf;

TEST(MiniMap, FollowsItsTargetFromAboveLookingDown)
{
    mftest::World w;
    GameObject* hero = w.scene().createObject("Hero");
    hero->transform().setPosition({10, 2, -30});
    auto* map = w.scene().createObject("MapCam")->addComponent<MiniMap>();
    map->target = hero;
    w.frames(1);
    Vec3 p = map->transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    // The target's height of 2 plus the 120 m that the map keeps above it.
    EXPECT_NEAR(p.y, 122, 1e-4);
    EXPECT_NEAR(p.z, -30, 1e-4);
    EXPECT_NEAR(map->transform().forward().y, -1, 1e-4);
    hero->transform().setPosition({0, 0, 0});
    w.frames(1);
    // The map must follow a target that moves later, not just take its first position.
    EXPECT_NEAR(map->transform().position().z, 0, 1e-4);
    // The HUD image names the camera's target; the UI keeps a stand-in the renderer replaces.
    std::string err;
    auto tex = UiTexture::loadAsset("rendertarget:minimap@256x256", err);
    ASSERT_NE(tex, nullptr) << err;
    EXPECT_TRUE(tex->external());
}
