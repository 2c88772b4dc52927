// The shipped game scene's mission data: one record per level index with what its kind needs, the HUD wired to
// every group, meter and dialog, and desktop keys on the buttons.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "../gameplay/mission_world.h"
#include "levels/mission_zones.h"
#include "platform/core/reflect.h"
#include "platform/scene/scene_template.h"
#include "platform/ui/button.h"

namespace {

struct ShippedScene {
    mftest::World world{0.02};
    std::shared_ptr<mf::SceneTemplate> tmpl;
    std::vector<std::string> errors;
    ShippedScene()
    {
        tmpl = mf::SceneTemplate::load("scenes/GamePlay.json", errors);
        if (tmpl) world.build([&](mf::Scene& s) { return tmpl->instantiate(s); });
    }
    mf::GameObject* find(const std::string& path) const { return world_scene().findPath(path); }
    mf::Scene& world_scene() const { return const_cast<mftest::World&>(world).scene(); }
};

std::string all(const std::vector<std::string>& v)
{
    std::string s;
    for (auto& e : v) s += "\n  " + e;
    return s;
}

} // namespace

TEST(LevelRecords, EveryIndexHasARecordFitForItsKind)
{
    ShippedScene s;
    ASSERT_NE(s.tmpl, nullptr) << all(s.errors);
    mf::GameObject* catalogue = s.find("/LevelHandler");
    ASSERT_NE(catalogue, nullptr);
    ASSERT_NE(catalogue->getComponent<LevelHandler>(), nullptr);
    ASSERT_EQ(catalogue->childCount(), 18u);
    for (size_t i = 0; i < 18; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        mf::GameObject* rec = catalogue->child(i);
        auto* m = rec->getComponent<LevelModel>();
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(rec->activeSelf()) << "content sleeps until the level starts";
        EXPECT_FALSE(m->objectiveText.empty());
        ASSERT_TRUE(m->startPosition);
        EXPECT_TRUE(m->startPosition->isDescendantOf(rec)) << "the level's own marker";
        int c = int(m->character);
        EXPECT_TRUE(c >= 0 && c <= 2);
        bool campaign = int(i) <= GameConstants::TotalLevels;
        if (campaign && (m->isRescueLevel || m->isDualLevel)) {
            EXPECT_TRUE(m->pickingPosition) << "a pick-up point";
        }

        // A rescue is won on the final spot; the pick-up zone shows it.
        std::vector<PickUpHandler*> pickups;
        std::vector<FinalSpotHandler*> finals;
        rec->getComponentsInChildren(pickups, true);
        rec->getComponentsInChildren(finals, true);
        if (m->isRescueLevel || m->isDualLevel) {
            ASSERT_EQ(pickups.size(), 1u);
            ASSERT_EQ(finals.size(), 1u);
            EXPECT_EQ(pickups[0]->finalSpot.get(), &finals[0]->gameObject());
            EXPECT_FALSE(finals[0]->gameObject().activeSelf()) << "hidden until the person is reached";
        }
        // A campaign shooting level is won by kills: it needs a target, from the record or from a battle.
        mf::GameObject* spawns = rec->findPath("Markers/SpawnPoints");
        if (spawns) {
            EXPECT_GE(spawns->childCount(), 2u) << "a robot battle needs two spawn points at least";
        }
        if (campaign && m->isShootingLevel && !m->isRescueLevel) {
            EXPECT_TRUE(m->criminalCount > 0 || spawns) << "no way to win by kills";
        }
    }
    // The training level ends on its final spot, which is there from the start.
    std::vector<FinalSpotHandler*> finals;
    catalogue->child(0)->getComponentsInChildren(finals, true);
    ASSERT_EQ(finals.size(), 1u);
    EXPECT_TRUE(finals[0]->gameObject().activeSelf());
}

TEST(LevelRecords, TheManagerAndTheHudReferToEveryPartTheyUse)
{
    ShippedScene s;
    ASSERT_NE(s.tmpl, nullptr) << all(s.errors);
    // Every object or component reference of the two behaviours is set, except the few the HUD never uses.
    const std::set<std::string> open = {// The shared materials come with the characters.
                                        "Robot_Mat", "Bike_Mat", "LionMane", "LionBody",
                                        // Set by the manager itself while it runs.
                                        "playerCamera", "playerController", "playerControllerExtension", "myPlayer",
                                        "dustParticles", "miniGunFireHandler", "miniGunFireHandler2",
                                        "rocketLauncherHandler", "pickingUpPosition", "Gun", "Gun1", "robotDeathScene",
                                        "Player", "levelModel"};
    for (const char* type : {"GamePlayManager", "GpUiManager"}) {
        SCOPED_TRACE(type);
        const mf::TypeInfo* t = mf::TypeRegistry::find(type);
        ASSERT_NE(t, nullptr);
        mf::Component* c = nullptr;
        for (auto& o : s.world_scene().objects())
            for (auto& comp : o->components())
                if (comp->typeName() == type) c = comp.get();
        ASSERT_NE(c, nullptr);
        t->forEachField([&](const mf::FieldInfo& f) {
            if (open.count(f.name)) return;
            mf::Json v = f.access->get(c);
            if (v.is_null()) ADD_FAILURE() << f.name << " is not set";
            if (v.is_array())
                for (auto& e : v)
                    if (e.is_null()) ADD_FAILURE() << f.name << " has an unset element";
        });
    }
}

TEST(LevelRecords, EveryHudButtonShowsADesktopKey)
{
    ShippedScene s;
    ASSERT_NE(s.tmpl, nullptr) << all(s.errors);
    mf::GameObject* hud = s.find("/HUD");
    ASSERT_NE(hud, nullptr);
    std::vector<mf::UiControl*> controls;
    hud->getComponentsInChildren(controls, true);
    size_t buttons = 0;
    std::map<std::string, std::vector<std::string>> byKey;
    for (mf::UiControl* c : controls) {
        if (!dynamic_cast<mf::Button*>(c) && !dynamic_cast<mf::PointerBindings*>(c)) continue;
        ++buttons;
        const std::string path = c->gameObject().path();
        EXPECT_FALSE(c->key.empty()) << path << " has no key";
        EXPECT_NE(c->gameObject().findChild("KeyCap"), nullptr) << path << " shows no key cap";
        byKey[c->key].push_back(path);
    }
    EXPECT_GE(buttons, 22u) << "HUD buttons and the buttons of the five dialogs";
    // The rocket's first child is its cooldown overlay.
    mf::GameObject* rocket = s.find("/HUD/RobotCanvas/RobotControls/Shooting_buttons/Rocket");
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->child(0)->name(), "Cooldown");
    // The fire button is held: its press and release reach the gameplay manager.
    auto* fire = s.find("/HUD/RobotCanvas/RobotControls/Shooting_buttons/Fire")->getComponent<mf::PointerBindings>();
    ASSERT_NE(fire, nullptr);
    ASSERT_EQ(fire->onPointerDown.size(), 1u);
    EXPECT_EQ(fire->onPointerDown[0].method, "OnFireDown");
    EXPECT_EQ(fire->onPointerUp[0].method, "OnFireUp");
    EXPECT_EQ(fire->onPointerDown[0].target.get(), s.find("/GamePlayManager"));
}
