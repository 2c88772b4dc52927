// The level scripts' own spot (a trigger that makes calls when the player gets there) and the prompt that brings
// up the pick-up button when the hero reaches a person.

#include <gtest/gtest.h>

#include "levels/mission_zones.h"
#include "levels/pick_up_prompt.h"
#include "levels/scripted_spot.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "scripts_support.h"
#include "state/game_constants.h"

using scripttest::ScriptWorld;

namespace {

/// Counts its calls; a bindable target for the spot.
class CallCounter : public mf::Behaviour {
public:
    int calls = 0;
    void Poke() { ++calls; }
};

} // namespace

// The spot's binding names its method as a string, so Poke has to be registered under that name to
// be found.
MF_REGISTER(CallCounter) { t.method("Poke", &CallCounter::Poke); }

TEST(ScriptedSpotTest, CallsOnceForThePlayerAndSwitchesOffItsMarker)
{
    // Physics is switched on because the spot reacts to bodies entering its trigger.
    ScriptWorld w{true};
    mf::GameObject* spot = w.obj("Spot");
    auto* box = spot->addComponent<mf::BoxCollider>();
    box->setSize({4, 4, 4});
    box->setTrigger(true);
    w.obj("Icon", true, spot);
    mf::GameObject* marker = w.obj("Marker", true, spot);
    auto* ring = w.obj("Ring", true, marker)->addComponent<mf::MeshRenderer>();
    auto* column = w.obj("Column", true, marker)->addComponent<mf::MeshRenderer>();
    mf::GameObject* map = w.obj("MapPoint");
    mf::GameObject* target = w.obj("Target");
    auto* counter = target->addComponent<CallCounter>();
    auto* s = spot->addComponent<ScriptedSpot>();
    s->mapPoint = map;
    mf::UiBinding call;
    call.target = target;
    call.method = "Poke";
    // The same call twice makes one arrival count 2, so a list cut short would show as 1 and a
    // second firing as 4.
    s->onReached = {call, call};

    auto body = [&](const char* name, const char* tag) {
        mf::GameObject* b = w.obj(name);
        b->setTag(tag);
        // Bodies start 30 units away, far outside the box, which reaches 2 units from its centre,
        // so each arrival is a fresh entry.
        b->transform().setPosition({0, 0, -30});
        auto* rb = b->addComponent<mf::RigidBody>();
        // Kinematic and without gravity, a body stays where moveTo puts it.
        rb->setKinematic(true);
        rb->setUseGravity(false);
        b->addComponent<mf::SphereCollider>()->setRadius(0.5f);
        return b;
    };
    auto moveTo = [&](mf::GameObject* o, mf::Vec3 p) {
        o->transform().setPosition(p);
        w.frames(2);
    };
    // An untagged body goes in first, to show that the spot answers to the Player tag and not to
    // just any collider.
    mf::GameObject* walker = body("Walker", "Untagged");
    moveTo(walker, {0, 0, 0});
    EXPECT_EQ(counter->calls, 0);
    mf::GameObject* hero = body("Hero", "Player");
    moveTo(hero, {0, 0, 0});
    EXPECT_EQ(counter->calls, 2) << "every call, in order";
    EXPECT_FALSE(ring->enabled());
    EXPECT_FALSE(column->enabled()) << "every renderer of the marker";
    EXPECT_FALSE(map->activeSelf());
    // Leaves and enters again, which would repeat the calls if the spot did not remember having
    // been reached.
    moveTo(hero, {0, 0, -30});
    moveTo(hero, {0, 0, 0});
    EXPECT_EQ(counter->calls, 2) << "once per load";
}

TEST(PickUpPromptTest, ShowsTheButtonWhenTheHeroReachesThePersonWhileTheMissionRuns)
{
    ScriptWorld w;
    mf::GameObject* button = w.obj("PickUp", false);
    auto* p = w.obj("Prompt")->addComponent<PickUpPrompt>();
    p->pickUpButton = button;
    // The event is raised directly, standing in for the hero reaching the person, so no bodies or
    // physics are needed.
    PickUpHandler::OnPickingPosition.raise();
    EXPECT_TRUE(button->activeSelf());
    button->setActive(false);
    GameConstants::levelComplete = true;
    PickUpHandler::OnPickingPosition.raise();
    EXPECT_FALSE(button->activeSelf()) << "not after the mission ended";
    // Clears levelComplete before the last part, so that the inactive prompt is the one reason
    // left for the button to stay hidden; it also leaves the global state as other tests expect
    // it.
    GameConstants::reset();
    p->gameObject().setActive(false);
    PickUpHandler::OnPickingPosition.raise();
    EXPECT_FALSE(button->activeSelf()) << "unsubscribed while inactive";
}
