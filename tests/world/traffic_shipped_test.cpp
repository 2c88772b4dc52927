// The city's traffic as the game scene ships it: every traffic car stops for the player with its own mover and
// wheels, and the scene's traffic handler thins the traffic of the levels whose openings it would drive through.

#include <gtest/gtest.h>

#include "../gameplay/mission_world.h"
#include "platform/anim/clip_player.h"
#include "platform/kits/path_mover.h"
#include "world/traffic.h"

namespace {

struct ShippedCity {
    mftest::World world{0.02};
    std::shared_ptr<mf::SceneTemplate> tmpl;
    std::vector<std::string> errors;
    ShippedCity()
    {
        GameConstants::reset();
        tmpl = mf::SceneTemplate::load("scenes/GamePlay.json", errors);
        if (tmpl) world.build([&](mf::Scene& s) { return tmpl->instantiate(s); });
    }
    ~ShippedCity() { GameConstants::reset(); }
    mf::GameObject* car(int i)
    {
        return world.scene().findPath("/Environment/District/Traffic/Cars/Car" + std::to_string(i));
    }
};

} // namespace

TEST(ShippedTraffic, EveryCarsControllerDrivesItsOwnMoverAndWheels)
{
    ShippedCity c;
    ASSERT_NE(c.tmpl, nullptr);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        mf::GameObject* car = c.car(i);
        ASSERT_NE(car, nullptr);
        auto* tc = car->getComponent<TrafficController>();
        ASSERT_NE(tc, nullptr);
        EXPECT_EQ(tc->car.get(), car->getComponent<mf::PathMover>());
        ASSERT_EQ(tc->wheelAnims.size(), 4u);
        for (auto& w : tc->wheelAnims) {
            ASSERT_TRUE(w);
            EXPECT_EQ(w->gameObject().parent(), car);
        }
    }
}

TEST(ShippedTraffic, TheHandlerKnowsEveryCarAndCivilianAndThinsLevelOne)
{
    ShippedCity c;
    ASSERT_NE(c.tmpl, nullptr);
    auto* th = c.world.scene().findObjectOfType<TrafficHandler>(true);
    ASSERT_NE(th, nullptr);
    ASSERT_EQ(th->trafficCars.size(), 8u);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(th->trafficCars[size_t(i)].get(), c.car(i));
    EXPECT_EQ(th->civilians.size(), 6u);
    for (auto& p : th->civilians) EXPECT_TRUE(p);
    // The environment comes up with the scene flow; the level's start position is the handler's cue.
    c.world.scene().findPath("/Environment")->setActive(true);
    GameConstants::currentLevel = 1;
    LevelHandler::SetStartPosition.raise(nullptr);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(c.car(i)->activeSelf(), i < 4) << "car " << i;
}
