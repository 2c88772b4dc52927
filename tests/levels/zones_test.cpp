// The mission's trigger zones: the spots act once, only for the player's body; the meteor zone re-arms itself; the
// fail trigger ends the mission.

#include <gtest/gtest.h>

#include "../gameplay/mission_world.h"
#include "hero/hero_controller_extension.h"
#include "hud/levelfailed.h"
#include "levels/mission_zones.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"

using missiontest::MissionWorld;

namespace {

// Adds bare scene pieces to the mission world, so that a test can walk a body in and out of one
// zone. The handler under test goes onto the object that zone() returns, which already carries its
// trigger box.
struct Zones : MissionWorld {
    Zones() : MissionWorld() {}

    /// A static trigger box of 4 m at `at`, with a marker of two drawn parts as its second child.
    mf::GameObject* zone(const std::string& name, mf::Vec3 at)
    {
        mf::GameObject* z = scene->createObject(name);
        z->transform().setPosition(at);
        auto* box = z->addComponent<mf::BoxCollider>();
        box->setSize({4, 4, 4});
        box->setTrigger(true);
        // "Icon" takes child index 0, which makes the marker child 1. The pick-up test reads
        // child(1), so the order of these two calls matters.
        scene->createObject("Icon", z);
        mf::GameObject* marker = scene->createObject("Marker", z);
        scene->createObject("Ring", marker)->addComponent<mf::MeshRenderer>();
        scene->createObject("Arrow", marker)->addComponent<mf::MeshRenderer>();
        return z;
    }
    /// A kinematic ball without gravity, tagged as asked.
    mf::GameObject* body(const std::string& name, const std::string& tag, mf::Vec3 at = {0, 0, -20})
    {
        mf::GameObject* b = scene->createObject(name);
        b->setTag(tag);
        b->transform().setPosition(at);
        auto* rb = b->addComponent<mf::RigidBody>();
        // Kinematic and without gravity, the body stays where it is put, so entries and exits come
        // only from moveTo.
        rb->setKinematic(true);
        rb->setUseGravity(false);
        b->addComponent<mf::SphereCollider>()->setRadius(0.5f);
        return b;
    }
    // Setting the position alone raises nothing; the frame that follows lets physics notice the
    // overlap and call the zone. The checks after a move therefore already see its effect, and the
    // clock is one frame further on.
    void moveTo(mf::GameObject* o, mf::Vec3 p)
    {
        o->transform().setPosition(p);
        world.frames(1);
    }
};

// Gives addListener an mf::Object to register a test's lambda under, since the tests themselves
// are not objects of the engine.
struct Token : mf::Object {};

} // namespace

TEST(PickUpZone, FirstPlayerEntryOnlyShowsTheFinalSpotAndRaisesOnce)
{
    Zones z;
    mf::GameObject* zoneObj = z.zone("PickUp", {0, 0, 0});
    auto* pick = zoneObj->addComponent<PickUpHandler>();
    mf::GameObject* finalSpot = z.scene->createObject("FinalSpot");
    // Hidden beforehand, so that only the zone can be the reason it is active later.
    finalSpot->setActive(false);
    mf::GameObject* mapPoint = z.scene->createObject("MapPoint");
    pick->finalSpot = finalSpot;
    pick->mapPoint = mapPoint;
    int raised = 0;
    Token token;
    PickUpHandler::OnPickingPosition.addListener(&token, [&] { ++raised; });

    // The untagged body enters first and stays inside. The player's entry must still count
    // afterwards, so a rejected body may not use up the single raise.
    mf::GameObject* car = z.body("Car", "Untagged");
    z.moveTo(car, {0, 0, 0});
    EXPECT_EQ(raised, 0) << "only the player counts";
    EXPECT_FALSE(finalSpot->activeSelf());

    mf::GameObject* player = z.body("Hero", "Player");
    z.moveTo(player, {0, 0, 0});
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(finalSpot->activeSelf());
    EXPECT_FALSE(mapPoint->activeSelf());
    // The marker is hidden by switching off its renderers, so the check reads enabled() on the
    // ring and the arrow rather than activeSelf() on their objects.
    std::vector<mf::MeshRenderer*> markerParts;
    zoneObj->child(1)->getComponentsInChildren(markerParts);
    for (mf::MeshRenderer* r : markerParts) EXPECT_FALSE(r->enabled()) << r->gameObject().name() << " still drawn";
    // Leaving first turns the last move into a real second entry; a body that merely stayed inside
    // would prove nothing about the raise happening once.
    z.moveTo(player, {0, 0, -20});
    z.moveTo(player, {0, 0, 0});
    EXPECT_EQ(raised, 1) << "once per level load";
}

TEST(DropZone, RaisesOnceForThePlayer)
{
    Zones z;
    auto* drop = z.zone("Drop", {0, 0, 0})->addComponent<DropPerson>();
    int raised = 0;
    Token token;
    DropPerson::OnDropingPosition.addListener(&token, [&] { ++raised; });
    mf::GameObject* player = z.body("Hero", "Player");
    z.moveTo(player, {0, 0, 0});
    // The way out is needed for a second entry, which the spot then has to ignore.
    z.moveTo(player, {0, 0, -20});
    z.moveTo(player, {0, 0, 0});
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(drop->once);
}

TEST(FinalSpot, StopsTheHeroAtOnceAndCompletesTwoSecondsLater)
{
    Zones z;
    z.start(2);
    z.runFor(3.2);
    z.dismissObjective();
    z.zone("Final", {0, 0, 0})->addComponent<FinalSpotHandler>();
    // Uses the mission's own character rather than a ball from body(), because the test watches
    // its hero controller and the dialog that the mission opens.
    mf::GameObject* hero = z.characters[1];
    auto* rb = hero->addComponent<mf::RigidBody>();
    rb->setKinematic(true);
    hero->addComponent<mf::SphereCollider>()->setRadius(0.5f);
    hero->transform().setPosition({0, 0, -20});
    // One frame outside the zone first, so that the next move is an entry and not a start inside
    // the trigger.
    z.world.frames(1);

    z.moveTo(hero, {0, 0, 0});
    // Read after the entry frame, so the checks at 1.95 s and 2.05 s enclose the two-second delay
    // with 0.05 s to spare on either side.
    double t = z.now();
    EXPECT_FALSE(z.hero(1)->enabled()) << "the hero stops reacting at once";
    z.runUntil(t + 1.95);
    EXPECT_FALSE(z.completeDialog->activeSelf());
    z.runUntil(t + 2.05);
    EXPECT_TRUE(z.completeDialog->activeSelf()) << "the gameplay manager opened the complete dialog";
    EXPECT_TRUE(GameConstants::levelComplete);
}

// No mission is started and the ball has no hero controller, so the handler must get by without
// one. The class-wide event is counted here in place of the dialog.
TEST(FinalSpot, ABodyWithoutAHeroControllerStillCompletes)
{
    Zones z;
    z.zone("Final", {0, 0, 0})->addComponent<FinalSpotHandler>();
    int raised = 0;
    Token token;
    FinalSpotHandler::LevelCompleteHandler.addListener(&token, [&] { ++raised; });
    mf::GameObject* bike = z.body("Bike", "Player");
    z.moveTo(bike, {0, 0, 0});
    z.runFor(2.1);
    EXPECT_EQ(raised, 1);
    z.moveTo(bike, {0, 0, -20});
    z.moveTo(bike, {0, 0, 0});
    // Waits out the delay again; a second completion would come two seconds after the entry and be
    // missed by an immediate check.
    z.runFor(2.1);
    EXPECT_EQ(raised, 1);
}

TEST(PersonSwitching, TheLevelDecidesWhoIsSwapped)
{
    Zones z;
    auto* ps = z.scene->createObject("Persons")->addComponent<PersonSwitchingHandler>();
    // Lying persons start active and held ones inactive, so a swap has to flip both sides of a
    // pair to pass.
    auto person = [&](const char* name, bool active) {
        mf::GameObject* o = z.scene->createObject(name);
        o->setActive(active);
        return o;
    };
    ps->level14LyingPerson1 = person("Lying14a", true);
    ps->level14LyingPerson2 = person("Lying14b", true);
    ps->level14PersonInHand = person("Held14", false);
    ps->level3LyingPerson = person("Lying3", true);
    ps->level3PersonInHand = person("Held3", false);

    GameConstants::currentLevel = 3; // no carried person on this level
    ps->SwitchPersons();
    EXPECT_TRUE(ps->level3LyingPerson->activeSelf());
    EXPECT_FALSE(ps->level3PersonInHand->activeSelf());

    GameConstants::currentLevel = 4; // the designers' "level 3" pair
    ps->SwitchPersons();
    EXPECT_FALSE(ps->level3LyingPerson->activeSelf());
    EXPECT_TRUE(ps->level3PersonInHand->activeSelf());

    // On level 14 the swap comes from the hero's pick-up clip, through the hero's class-wide event.
    GameConstants::currentLevel = 14;
    // SwitchPersons is not called on the handler here: it must have subscribed by itself, and no
    // frame has run since it was added.
    HeroControllerExtension::SwitchPersons.raise();
    EXPECT_EQ(ps->currentLevel, 14);
    EXPECT_FALSE(ps->level14LyingPerson1->activeSelf());
    EXPECT_FALSE(ps->level14LyingPerson2->activeSelf());
    EXPECT_TRUE(ps->level14PersonInHand->activeSelf());
    ps->HidePersonInHand();
    EXPECT_FALSE(ps->level14PersonInHand->activeSelf());
}

TEST(MeteorZone, AShowerEveryTenSecondsWhileThePlayerStays)
{
    Zones z;
    mf::GameObject* zoneObj = z.zone("Meteors", {0, 0, 0});
    auto* m = zoneObj->addComponent<spwanMeteor>();
    mf::GameObject* tmpl = z.scene->createObject("MeteorShower");
    tmpl->setTag("Meteor");
    // An inactive template stays out of the tag search although it carries the tag, so the first
    // entry gives a count of 1 and not 2.
    tmpl->setActive(false);
    mf::GameObject* spawn = z.scene->createObject("Sky");
    spawn->transform().setPosition({5, 80, 5});
    m->meteor = tmpl;
    m->spawnPoint = spawn;
    // Counts the showers that are in the scene now, not those ever made. Three at 25 s thus also
    // means that the first one is still there.
    auto showers = [&] {
        std::vector<mf::GameObject*> found;
        z.scene->findAllWithTag("Meteor", found);
        return found.size();
    };

    mf::GameObject* player = z.body("Hero", "Player");
    z.moveTo(player, {0, 0, 0});
    double t = z.now();
    EXPECT_EQ(showers(), 1u);
    EXPECT_TRUE(m->isFiringMeteor);
    std::vector<mf::GameObject*> found;
    z.scene->findAllWithTag("Meteor", found);
    EXPECT_FLOAT_EQ(found[0]->transform().position().y, 80);
    // 25 s lies midway between the showers due at 20 s and 30 s, so a frame more or less cannot
    // change the count.
    z.runUntil(t + 25);
    EXPECT_EQ(showers(), 3u) << "at 0, 10 and 20 s";

    // Leaving the zone: no more showers, even once re-armed.
    z.moveTo(player, {0, 0, -20});
    // The last shower came at 20 s, so its ten seconds end within this wait. The flag then drops
    // to false, yet nothing is spawned without a player inside.
    z.runFor(15);
    EXPECT_EQ(showers(), 3u);
    EXPECT_FALSE(m->isFiringMeteor);
}

TEST(FailTrigger, OnlyThePlayerFailsTheMission)
{
    Zones z;
    z.start(1);
    z.runFor(3.2);
    z.dismissObjective();
    auto* trigger = z.zone("Harbour", {0, 0, 0})->addComponent<levelfailed>();
    trigger->gpUiManager = z.hud;
    // The car goes in first and remains there, which shows that the trigger judges the body that
    // enters and still reacts to the player later.
    mf::GameObject* car = z.body("Car", "Untagged");
    z.moveTo(car, {0, 0, 0});
    EXPECT_FALSE(GameConstants::levelFailed);
    mf::GameObject* player = z.body("Hero", "Player");
    z.moveTo(player, {0, 0, 0});
    EXPECT_TRUE(GameConstants::levelFailed);
    z.runFor(2.1);
    EXPECT_TRUE(z.stamps[0]->activeSelf()) << "no reason written: the first failure of a run shows stamp 0";
}
