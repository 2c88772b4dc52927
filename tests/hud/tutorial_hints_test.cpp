// The hint panel (shown once per install, paged by next) and the trigger that freezes a car and starts the
// transform button's animation when the player's bike comes by.

#include <gtest/gtest.h>

#include "hud/tutorial_hints.h"
#include "levels/scripts_support.h"
#include "platform/anim/animator.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/services/store.h"
#include "platform/ui/scale_pulse.h"
#include "platform/ui/text.h"

using scripttest::ScriptWorld;

namespace {

// A hint panel wired with six hands and six texts but left inactive, so a test can alter the lists
// or the stored key before activation starts the script.
struct Panel {
    ScriptWorld w;
    mf::GameObject* panel;
    Tutorial* tut;
    mf::Text* text;
    std::vector<mf::GameObject*> hands;

    // A negative argument leaves the key absent, while 0 or 1 stores that value. The store is
    // emptied first so that an earlier test's key can't decide the outcome.
    explicit Panel(int tutorialDone)
    {
        mf::PersistentStore::instance().deleteAll();
        if (tutorialDone >= 0) mf::Prefs::setInt("TutorialDone", tutorialDone);
        panel = w.obj("HintPanel", false);
        text = w.obj("Text", true, panel)->addComponent<mf::Text>();
        tut = panel->addComponent<Tutorial>();
        for (int i = 0; i < 6; ++i) {
            hands.push_back(w.obj("Hand" + std::to_string(i), false, panel));
            tut->pointing_hand.push_back(hands.back());
            tut->Tutorial_Texts.push_back("hint " + std::to_string(i));
        }
        tut->Textfield = text;
    }
    ~Panel() { mf::PersistentStore::instance().deleteAll(); }
    // Gives the index of the hand when exactly one is active. With several active it gives minus
    // their number, so hands 1 and 2 together yield -2, which equals no step and fails the
    // comparison.
    int shownHand() const
    {
        int shown = -1, count = 0;
        for (size_t i = 0; i < hands.size(); ++i)
            if (hands[i]->activeSelf()) shown = int(i), ++count;
        return count == 1 ? shown : -count;
    }
};

} // namespace

TEST(HintPanel, HidesItselfOnceTheHintsWerePagedThrough)
{
    Panel p(1);
    p.panel->setActive(true);
    EXPECT_FALSE(p.panel->activeSelf()) << "as soon as it becomes active";
}

TEST(HintPanel, SixStepsThenTheSixthNextClosesItForGood)
{
    // A missing key and a stored 0 must both count as not yet done. Each round builds its own
    // panel, whose destructor clears the store for the next.
    for (int stored : {-1, 0}) {
        SCOPED_TRACE(stored < 0 ? "no key" : "key 0");
        Panel p(stored);
        p.panel->setActive(true);
        ASSERT_TRUE(p.panel->activeSelf());
        EXPECT_EQ(p.text->text, "hint 0");
        EXPECT_EQ(p.shownHand(), 0);
        for (int step = 1; step <= 5; ++step) {
            p.tut->Next();
            EXPECT_EQ(p.tut->manthoka, step);
            EXPECT_EQ(p.text->text, "hint " + std::to_string(step));
            EXPECT_EQ(p.shownHand(), step) << "one hand at a time";
        }
        // Five presses have only reached the last hint. The key is written by the sixth, so a
        // player who leaves halfway sees the hints again.
        EXPECT_EQ(mf::Prefs::getInt("TutorialDone", 0), 0);
        p.tut->Next();
        EXPECT_EQ(mf::Prefs::getInt("TutorialDone", 0), 1);
        EXPECT_FALSE(p.panel->activeSelf());
    }
}

TEST(HintPanel, ShortListsAreSkipped)
{
    Panel p(0);
    // With two hands and one text, step 1 has a hand but no text and steps 2 to 5 have neither.
    // Paging must pass over the gaps and still close on the sixth press.
    p.tut->pointing_hand.resize(2);
    p.tut->Tutorial_Texts.resize(1);
    p.panel->setActive(true);
    for (int i = 0; i < 6; ++i) p.tut->Next();
    EXPECT_FALSE(p.panel->activeSelf());
}

namespace {

// A trigger zone around the origin with the car and the bike both parked well outside it: the box
// reaches 3 units along z, the bike waits at z = -40 and the car at x = 30. Nothing overlaps until
// a test moves the bike.
struct Enabler {
    ScriptWorld w{true};
    mf::GameObject *zone, *car, *button, *bike;
    mf::RigidBody* carBody;
    Tutorial_Show_Enabler* e;

    Enabler()
    {
        zone = w.obj("Zone");
        auto* box = zone->addComponent<mf::BoxCollider>();
        box->setSize({6, 4, 6});
        box->setTrigger(true);
        car = w.obj("TargetCar");
        car->transform().setPosition({30, 0, 0});
        carBody = car->addComponent<mf::RigidBody>();
        carBody->setUseGravity(false);
        car->addComponent<mf::BoxCollider>()->setSize({2, 1, 4});
        button = w.obj("TransformButton");
        e = zone->addComponent<Tutorial_Show_Enabler>();
        e->car = car;
        e->transformButton = button;
        // The bike: a body on a root tagged "PlayerCar", its collider on a child.
        bike = w.obj("Bike");
        bike->transform().setPosition({0, 0, -40});
        auto* rb = bike->addComponent<mf::RigidBody>();
        rb->setKinematic(true);
        rb->setUseGravity(false);
        // The tag is set on the root while the collider sits here on the child, so the script has
        // to get from the collider that entered to the object that owns the body.
        w.obj("Frame", true, bike)->addComponent<mf::SphereCollider>()->setRadius(0.6f);
    }
    // Moves the bike by position alone and then runs two frames, so that physics sees the new
    // place and reports the entry before the caller checks.
    void moveBikeTo(mf::Vec3 p)
    {
        bike->transform().setPosition(p);
        w.frames(2);
    }
};

} // namespace

TEST(ShowEnabler, ThePlayersBikeFreezesTheCarAndStartsTheButtonsAnimation)
{
    Enabler t;
    auto* anim = t.button->addComponent<mf::Animator>();
    // Starts disabled, so that finding it enabled later proves the trigger did it.
    anim->setEnabled(false);
    t.bike->setTag("Untagged");
    t.moveBikeTo({0, 0, 0});
    EXPECT_FALSE(t.carBody->isKinematic()) << "only the player's bike counts";
    EXPECT_FALSE(anim->enabled());
    // The bike leaves before it is retagged because an entry is reported on crossing into the
    // zone, not while already inside.
    t.moveBikeTo({0, 0, -40});

    t.bike->setTag("PlayerCar");
    t.moveBikeTo({0, 0, 0});
    EXPECT_TRUE(t.carBody->isKinematic());
    EXPECT_TRUE(anim->enabled());
    // No latch: a second entry repeats both, with no further effect.
    t.moveBikeTo({0, 0, -40});
    t.moveBikeTo({0, 0, 0});
    EXPECT_TRUE(t.carBody->isKinematic());
}

TEST(ShowEnabler, AButtonThatPulsesInsteadOfAnimatingPulses)
{
    Enabler t;
    // This button carries no Animator, so the script has to fall back on the pulse.
    auto* pulse = t.button->addComponent<mf::ScalePulse>();
    t.bike->setTag("PlayerCar");
    t.moveBikeTo({0, 0, 0});
    EXPECT_TRUE(pulse->isPlaying());
}
