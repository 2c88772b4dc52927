// Robot skins: the chosen skin's textures go onto the four shared materials.

#include <gtest/gtest.h>

#include "gameplay/game_play_manager.h"
#include "platform/core/game_object.h"
#include "platform/render/material.h"
#include "platform/render/texture.h"
#include "state/game_constants.h"
#include "support/harness.h"

namespace {
// Makes four one-pixel textures, for skin indexes 0 to 3. All have the same white pixel, so the
// test tells them apart by pointer and not by colour.
std::vector<std::shared_ptr<mf::Texture>> skins(const std::string& part)
{
    std::vector<std::shared_ptr<mf::Texture>> list;
    const uint8_t px[4] = {255, 255, 255, 255};
    for (int i = 0; i < 4; ++i)
        list.push_back(mf::Texture::fromPixels(part + std::to_string(i), 1, 1, mf::PixelFormat::RGBA8, px));
    return list;
}
} // namespace

TEST(GamePlayManagerSkins, TheChosenSkinGoesOnEveryMaterial)
{
    mftest::World w(0.02);
    // The chosen skin is global state shared by all tests in the process, so it is reset before
    // and after.
    GameConstants::reset();
    mf::GameObject* o = w.scene().createObject("GamePlayManager");
    // Deactivated before the manager is added, so that its activation does not run: this test
    // provides none of the scene it works with and calls `SetTexture` directly.
    o->setActive(false);
    auto* gpm = o->addComponent<GamePlayManager>();
    gpm->LionBodyTexture = skins("body");
    gpm->LionManeTexture = skins("mane");
    gpm->Robot_textures = skins("robot");
    gpm->Bike_textures = skins("bike");
    gpm->LionBody = mf::Material::create("lionBody");
    gpm->LionMane = mf::Material::create("lionMane");
    gpm->Robot_Mat = mf::Material::create("robot");
    gpm->Bike_Mat = mf::Material::create("bike");

    // The last index the lists of four cover; 4 below is the first one past the end.
    GameConstants::currentRobot = 3;
    gpm->SetTexture();
    EXPECT_EQ(gpm->LionBody->mainTexture(), gpm->LionBodyTexture[3]);
    EXPECT_EQ(gpm->LionMane->mainTexture(), gpm->LionManeTexture[3]);
    EXPECT_EQ(gpm->Robot_Mat->mainTexture(), gpm->Robot_textures[3]);
    EXPECT_EQ(gpm->Bike_Mat->mainTexture(), gpm->Bike_textures[3]);

    // A skin index the lists do not cover leaves the materials as they were (and logs it).
    GameConstants::currentRobot = 4;
    gpm->SetTexture();
    EXPECT_EQ(gpm->Robot_Mat->mainTexture(), gpm->Robot_textures[3]);
    GameConstants::reset();
}
