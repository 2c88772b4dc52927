// HeroControllerExtension (health, weapons shown, fly particles, the clip-bound events) and carrying a person.

#include "hero_support.h"

using herotest::HeroWorld;

TEST(HeroHealth, EnablingDoublesHealthEveryTime)
{
    HeroWorld w;
    // The hero was already enabled once while the world was built, so 200 is a base of 100
    // doubled. The other health tests count on 200 as full health.
    EXPECT_FLOAT_EQ(w.ext->healthLeft, 200);
    EXPECT_FLOAT_EQ(w.ext->totalHealth, 200);
    // Switching the object off and on enables the component again and doubles both values once
    // more. Code that hides and shows the hero this way changes its health.
    w.heroObj->setActive(false);
    w.heroObj->setActive(true);
    EXPECT_FLOAT_EQ(w.ext->healthLeft, 400);
    EXPECT_FLOAT_EQ(w.ext->totalHealth, 400);
}

TEST(HeroHealth, DamageAndHealingStayWithinBounds)
{
    HeroWorld w;
    mftest::EventRecorder rec;
    rec.watch("NormalizedHealthLeft", HeroControllerExtension::NormalizedHealthLeft);
    w.ext->ApplyDamage(50);
    EXPECT_FLOAT_EQ(w.ext->healthLeft, 150);
    // 150 - 1000 stops at 0 instead of going negative.
    w.ext->ApplyDamage(1000);
    EXPECT_FLOAT_EQ(w.ext->healthLeft, 0);
    w.ext->AddHealth(80);
    EXPECT_FLOAT_EQ(w.ext->healthLeft, 80);
    // 80 + 1000 stops at totalHealth, which is 200 here.
    w.ext->AddHealth(1000);
    EXPECT_FLOAT_EQ(w.ext->healthLeft, 200);
    w.ext->AddHealth(5); // on full health: raised with 1
    // The event carries healthLeft / totalHealth: 150 / 200 = 0.75, then 0, then 80 / 200 = 0.4,
    // then 1. The five calls give five events, so a call that changes nothing still notifies
    // listeners.
    EXPECT_EQ(rec.calls(), (std::vector<std::string>{"NormalizedHealthLeft(0.75)", "NormalizedHealthLeft(0)",
                                                     "NormalizedHealthLeft(0.4)", "NormalizedHealthLeft(1)",
                                                     "NormalizedHealthLeft(1)"}));
}

TEST(HeroHealth, NoDamageOnceTheMissionIsDecidedButHealingGoesOn)
{
    // Either flag alone must block the damage, so each gets a round of its own with a new hero.
    for (bool complete : {true, false}) {
        HeroWorld w;
        mftest::EventRecorder rec;
        rec.watch("NormalizedHealthLeft", HeroControllerExtension::NormalizedHealthLeft);
        (complete ? GameConstants::levelComplete : GameConstants::levelFailed) = true;
        w.ext->ApplyDamage(50);
        EXPECT_FLOAT_EQ(w.ext->healthLeft, 200);
        // Blocked damage is also silent: listeners get no event with an unchanged value.
        EXPECT_FALSE(rec.raised("NormalizedHealthLeft"));
        // Lowered by hand because ApplyDamage is blocked here and a full hero would leave no room
        // to see the healing.
        w.ext->healthLeft = 100;
        w.ext->AddHealth(10);
        EXPECT_FLOAT_EQ(w.ext->healthLeft, 110);
        EXPECT_TRUE(rec.raised("NormalizedHealthLeft"));
    }
}

TEST(HeroHealth, ZeroTotalHealthReportsZeroNotAFault)
{
    HeroWorld w;
    mftest::EventRecorder rec;
    rec.watch("NormalizedHealthLeft", HeroControllerExtension::NormalizedHealthLeft);
    // With both values at 0 the ratio would be 0 / 0, which is NaN in floating point. Listeners
    // must get a plain 0 instead.
    w.ext->totalHealth = 0;
    w.ext->healthLeft = 0;
    w.ext->ApplyDamage(1);
    EXPECT_EQ(rec.calls(), (std::vector<std::string>{"NormalizedHealthLeft(0)"}));
}

TEST(HeroExtension, ShowsWeaponsAndFlyParticles)
{
    HeroWorld w;
    // Creates the objects switched off, so an active one can only be the work of the call under
    // test.
    auto hidden = [&](const char* name) {
        mf::GameObject* o = w.scene().createObject(name, w.hips);
        o->setActive(false);
        return o;
    };
    w.ext->miniGun = hidden("MiniGun.L");
    w.ext->miniGun2 = hidden("MiniGun.R");
    w.ext->rocketLauncher = hidden("RocketLauncher");
    // The null entry stands for an unassigned slot. SetFlyParticles has to step over it both when
    // switching on and when switching off.
    w.ext->flyParticles = {hidden("Jet.L"), hidden("Jet.R"), nullptr};
    w.ext->ShowWeaponary();
    EXPECT_TRUE(w.ext->miniGun->activeSelf() && w.ext->miniGun2->activeSelf() && w.ext->rocketLauncher->activeSelf());
    w.ext->SetFlyParticles(true);
    EXPECT_TRUE(w.ext->flyParticles[0]->activeSelf() && w.ext->flyParticles[1]->activeSelf());
    w.ext->SetFlyParticles(false);
    EXPECT_FALSE(w.ext->flyParticles[0]->activeSelf() || w.ext->flyParticles[1]->activeSelf());
}

TEST(HeroExtension, ClipBoundOperationsRaiseTheirEvents)
{
    HeroWorld w;
    mftest::EventRecorder rec;
    rec.watch("HasPickedUpPerson", HeroControllerExtension::HasPickedUpPerson);
    rec.watch("SwitchPersons", HeroControllerExtension::SwitchPersons);
    rec.watch("OnLandingEffect", HeroControllerExtension::OnLandingEffect);
    w.ext->HasPickedUp();
    w.ext->SwitchPersonInHand();
    w.ext->HandleLandingEffect();
    // ActiveCollider raises none of the three watched events, so the expected list has three names
    // for four calls.
    w.ext->ActiveCollider();
    EXPECT_EQ(rec.order(), (std::vector<std::string>{"HasPickedUpPerson", "SwitchPersons", "OnLandingEffect"}));
}

TEST(HeroExtension, ClipEventsReachTheExtensionByName)
{
    // A landing clip with an event at its end, bound by name.
    std::string err;
    // The clip names its target as text. HandleLandingEffect must therefore stay registered under
    // exactly this name, as renaming the method would still compile but leave the clip without a
    // receiver.
    auto g = mf::AnimationGraph::fromString(
        R"({"layers": [{"name": "Base", "states": [{"name": "Jump.Land", "tag": "Land",
            "clip": {"length": 0.2, "events": [{"time": 0.5, "call": "HandleLandingEffect"}]}}]}]})",
        "test/landing.json", err);
    // On a parse failure the graph is null, and err says why. The test has to stop before handing
    // it to the animator.
    ASSERT_TRUE(g) << err;
    HeroWorld w;
    mftest::EventRecorder rec;
    rec.watch("OnLandingEffect", HeroControllerExtension::OnLandingEffect);
    w.anim->setGraph(g);
    w.runFor(0.2);
    // Exactly one: the event must not fire again on later frames of the same play.
    EXPECT_EQ(rec.count("OnLandingEffect"), 1u);
}

// ---------------------------------------------------------------------------------------------------------

TEST(HeroCarry, PickUpTogglesOnlyOnThePlainBaseGraph)
{
    HeroWorld w;
    w.steps(2);
    // The press sets the flag and the PickUp parameter but does not touch the graph. The change to
    // the carrying graph waits for the clip's call to pickupAnimHandler.
    w.ctrl->PickUpPerson();
    EXPECT_TRUE(w.ctrl->isPersonInHand);
    EXPECT_TRUE(w.param("PickUp"));
    // The pick-up clip calls the extension: PickUp off, the carrying graph on.
    w.ext->pickupAnimHandler();
    EXPECT_EQ(w.anim->graph(), w.graphs.baseCCarry);
    EXPECT_FALSE(w.param("PickUp"));
    // A second press while carrying does nothing.
    w.ctrl->PickUpPerson();
    EXPECT_TRUE(w.ctrl->isPersonInHand);
    // Nor on any other graph.
    w.anim->setGraph(w.graphs.fly);
    w.ctrl->PickUpPerson();
    EXPECT_TRUE(w.ctrl->isPersonInHand);
}

TEST(HeroCarry, CarryingPicksTheCarryingGraphsForFlightAndLanding)
{
    HeroWorld w;
    w.steps(2);
    w.ctrl->PickUpPerson();
    w.ext->pickupAnimHandler();
    w.ctrl->StartFlying();
    // Long enough for the request to be taken up and completed. The graph is picked at that change
    // of state, according to isPersonInHand.
    w.runFor(0.3);
    ASSERT_EQ(w.ctrl->baseState, BaseState::Fly);
    EXPECT_EQ(w.anim->graph(), w.graphs.flyCarry);
    w.ctrl->StopFlying();
    w.runFor(0.3);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Base);
    // Landing makes the same choice again: the person is still in hand, so the plain base graph
    // would be wrong here.
    EXPECT_EQ(w.anim->graph(), w.graphs.baseCCarry);
}

TEST(HeroCarry, GotoNormalModeLandsPutsDownAndSwitchesToThePlainGraph)
{
    HeroWorld w;
    w.steps(2);
    w.ctrl->PickUpPerson();
    w.ext->pickupAnimHandler();
    // Takes effect within the call, as no step runs before the checks. It clears the hand, sets
    // the landing latch isNotFlying and swaps the graph, even though the hero was on the ground.
    w.ctrl->GotoNormalMode();
    EXPECT_FALSE(w.ctrl->isPersonInHand);
    EXPECT_TRUE(w.ctrl->isNotFlying);
    EXPECT_EQ(w.anim->graph(), w.graphs.baseC);
}

TEST(HeroCarry, OnlyTheChosenGraphOfAPairIsAppliedEvenWhenAbsent)
{
    herotest::HeroOptions o;
    o.flyCarry = false;
    HeroWorld w(o);
    w.steps(2);
    // Set directly, without the pick-up clip, because the flag is what the graph choice looks at.
    w.ctrl->isPersonInHand = true;
    w.ctrl->StartFlying();
    w.runFor(0.3);
    EXPECT_EQ(w.ctrl->baseState, BaseState::Fly);
    // The plain fly graph exists in this world, yet it is not used as a substitute. The missing
    // carrying graph is applied as it is, and the animator ends up with none.
    EXPECT_EQ(w.anim->graph(), nullptr);
    w.runFor(0.5); // the controller keeps running on an animator without a graph
    EXPECT_TRUE(w.ctrl->PlayerState());
}
