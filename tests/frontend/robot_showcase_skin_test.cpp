#include <gtest/gtest.h>

#include "frontend/robot_showcase_skin.h"
#include "frontend_fixture.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "state/game_constants.h"

using fetest::FrontWorld;

namespace {

std::shared_ptr<mf::Texture> skinTexture(const char* name)
{
    const uint8_t pixel[4] = {255, 255, 255, 255};
    return mf::Texture::fromPixels(name, 1, 1, mf::PixelFormat::RGBA8, pixel);
}

} // namespace

// Robots on show each wear their own skin; the shared skin material (the player's look in a mission) and the
// parts in other materials stay as they are.
TEST(RobotShowcaseSkin, EachRobotOnShowWearsItsSkinOnAPrivateCopy)
{
    FrontWorld f;
    auto shared = mf::Material::create("robot");
    auto trim = mf::Material::create("trim");
    std::vector<std::shared_ptr<mf::Texture>> skins = {skinTexture("s0"), skinTexture("s1"), skinTexture("s2")};
    shared->setMainTexture(skins[0]);

    auto robot = [&](int skin) {
        mf::GameObject* root = f.object("Robot");
        auto* s = root->addComponent<RobotShowcaseSkin>();
        s->skin = skin;
        s->sharedMaterial = shared;
        s->skinTextures = skins;
        auto* part = f.object("Chest", root)->addComponent<mf::MeshRenderer>();
        part->materials = {shared, trim};
        return std::pair{s, part};
    };
    auto [first, firstPart] = robot(1);
    auto [second, secondPart] = robot(2);
    first->ApplySkin();
    second->ApplySkin();

    EXPECT_EQ(first->wornSkin(), 1);
    EXPECT_EQ(firstPart->materials[0]->mainTexture(), skins[1]);
    EXPECT_EQ(secondPart->materials[0]->mainTexture(), skins[2]);
    EXPECT_NE(firstPart->materials[0], shared);
    EXPECT_EQ(firstPart->materials[1], trim);
    EXPECT_EQ(shared->mainTexture(), skins[0]);

    // A robot following the player's choice changes with it, again on its own copy.
    GameConstants::currentRobot = 2;
    first->skin = -1;
    first->ApplySkin();
    EXPECT_EQ(first->wornSkin(), 2);
    EXPECT_EQ(firstPart->materials[0]->mainTexture(), skins[2]);

    // A skin with no texture falls back to the shared material (a warning, nothing lost).
    GameConstants::currentRobot = 3;
    first->ApplySkin();
    EXPECT_EQ(first->wornSkin(), -1);
    EXPECT_EQ(firstPart->materials[0], shared);
    GameConstants::currentRobot = 0;
}
