// The timed openings of the rescue levels: accident, ambulance breakdown, person hit, roof-top fire and petrol-pump
// blast. Each test builds the script's objects in code, lets the script run and checks when every step happened.

#include <gtest/gtest.h>

#include "levels/accident_handler.h"
#include "levels/ambulance_handler.h"
#include "levels/person_hit_handler.h"
#include "levels/petrol_pump_blast_handler.h"
#include "levels/roof_top_fire_handler.h"
#include "platform/anim/animation_graph.h"
#include "platform/anim/animator.h"
#include "scripts_support.h"

using scripttest::ScriptWorld;

namespace {

// Plays five opening handlers in a simulated world and compares the moment of each step with the
// delays set on the handler. A test attaches the handler to an inactive root, wires its objects,
// then registers a Raises on the handler's static event and named watches on the timeline. Only
// after that does it activate the root, so that no early step is missed, and run the clock past
// the last step. Times are mostly taken relative to the moment the handler was first seen started,
// and the final checks look at which objects were swapped in or out.
struct Token : mf::Object {};

/// Notes the game time of every raise of a no-argument event.
struct Raises {
    // The owner the listener is registered with; it lives as long as the list the listener fills.
    Token token;
    std::vector<double> times;
    explicit Raises(mf::Event<>& e)
    {
        // The listener keeps a pointer to this object, so a Raises must stay where it was built; a
        // copy would not receive the raises. Each raise adds an entry, which lets a test check
        // that the objective came exactly once.
        e.addListener(&token, [this] { times.push_back(mf::Time::time()); });
    }
};

} // namespace

TEST(AccidentScript, FollowsItsTimetableFromActivation)
{
    ScriptWorld w;
    w.runFor(0.5); // the level content comes up some time into the mission
    mf::GameObject* root = w.obj("Accident", false);
    mf::GameObject* fast = w.obj("FastCar");
    mf::GameObject* slow = w.obj("SlowCar");
    mf::PathMover* slowMover = w.mover(slow, {{0, 0, 0}, {0, 0, 100}}, 5);
    mf::GameObject* flash = w.obj("HitParticle", false);
    mf::GameObject* dying = w.obj("DyingPerson", false);
    mf::GameObject* wreck = w.obj("DamagedCar", false);
    mf::GameObject* cam = w.obj("CutSceneCam");
    mf::GameObject* spot = w.obj("DummySpot", false);
    auto* a = root->addComponent<AccidentHandler>();
    a->fastCar = fast;
    a->slowCar = slow;
    a->hitParticle = flash;
    a->dyingPerson = dying;
    a->damagedCar = wreck;
    a->cutSceneCam = cam;
    a->dummySpot = spot;
    a->timeDelay = 2;
    // The hit is counted from the end of timeDelay, and the crash sound leads it by 0.5 s: 2 + 3 -
    // 0.5 gives the crash at 4.5 s, the flash at 5 s, and the scene swap with the objective at 6
    // s.
    a->timeOfHit = 3;
    Raises objective(AccidentHandler::ShowLevelObjective);

    auto& tl = w.timeline;
    tl.watch("engine", [&] { return w.playing(w.sm->carEngine); });
    tl.watch("slowCarMoves", [&] { return slowMover->isMoving(); });
    tl.watch("crash", [&] { return w.playing(w.sm->carCrash); });
    // The engine is silent before the activation too, so without the guard on the earlier watch
    // this would be noted at once. The same guard serves the flash below.
    tl.watch("engineOff", [&] { return tl.seen("engine") && !w.playing(w.sm->carEngine); });
    tl.watch("flash", [&] { return ScriptWorld::active(flash); });
    tl.watch("flashGone", [&] { return tl.seen("flash") && !ScriptWorld::active(flash); });
    tl.watch("camOff", [&] { return !ScriptWorld::active(cam); });

    const double t0 = w.now();
    root->setActive(true);
    // Samples the watches before a frame has run. The engine must already be playing through the
    // activation itself, which is why its time is checked to 1e-9 and not to the frame tolerance.
    tl.check();
    w.runFor(7);

    EXPECT_NEAR(tl.at("engine"), t0, 1e-9) << "the engine sounds from the first moment";
    EXPECT_NEAR(tl.at("slowCarMoves"), t0 + 2, w.tolerance);
    EXPECT_NEAR(tl.at("crash"), t0 + 4.5, w.tolerance);
    EXPECT_NEAR(tl.at("engineOff"), t0 + 4.5, w.tolerance);
    EXPECT_NEAR(tl.at("flash"), t0 + 5, w.tolerance);
    EXPECT_NEAR(tl.at("camOff"), t0 + 6, w.tolerance);
    EXPECT_NEAR(tl.at("flashGone"), t0 + 6, w.tolerance);
    ASSERT_EQ(objective.times.size(), 1u);
    EXPECT_NEAR(objective.times[0], t0 + 6, w.tolerance);
    // The playable scene replaces the cars.
    EXPECT_TRUE(wreck->activeSelf());
    EXPECT_TRUE(dying->activeSelf());
    EXPECT_TRUE(spot->activeSelf());
    EXPECT_FALSE(fast->activeSelf());
    EXPECT_FALSE(slow->activeSelf());
}

TEST(AccidentScript, AHitSoonerThanTheCrashSoundStillEndsAndMissingPartsAreSkipped)
{
    ScriptWorld w;
    mf::GameObject* root = w.obj("Accident", false);
    auto* a = root->addComponent<AccidentHandler>();
    a->timeDelay = 0;
    a->timeOfHit = 0.2f; // under the 0.5 s the crash sound leads the impact by
    // This car has no PathMover and the handler's other objects are left unset, so the sequence
    // has to get to its end without them.
    a->slowCar = w.obj("SlowCarWithoutMover");
    Raises objective(AccidentHandler::ShowLevelObjective);
    root->setActive(true);
    w.runFor(2);
    ASSERT_EQ(objective.times.size(), 1u);
    // Crash at once, flash 0.5 s later, scene 1 s after; each of the two waits of no time lasts a frame.
    EXPECT_NEAR(objective.times[0], 1.5, 0.05);
}

TEST(AmbulanceScript, StallsTwiceStopsAt5_8AndShowsThePatientAt8_8)
{
    ScriptWorld w;
    mf::GameObject* root = w.obj("Ambulance", false);
    mf::GameObject* moving = w.obj("MovingAmbulance");
    mf::PathMover* m = w.mover(moving, {{0, 0, 0}, {0, 0, 500}}, 8);
    m->startOnEnable = true;
    // The ambulance is already driving when the handler starts, so the trace opens with 'm' and
    // its first change is the first stall.
    m->start();
    mf::GameObject* cam = w.obj("CutSceneCam");
    mf::GameObject* patient = w.obj("Patient", false);
    mf::GameObject* driver = w.obj("Driver", false);
    mf::GameObject* spot = w.obj("PickingSpot", false);
    mf::GameObject* parked = w.obj("DummyAmbulance", false);
    auto* h = root->addComponent<AmbulanceHandler>();
    h->ambulance = m;
    h->cutSceneCam = cam;
    h->patient = patient;
    h->ambulanceDriver = driver;
    h->pickingSpot = spot;
    h->dummyAmbulance = parked;
    Raises objective(AmbulanceHandler::ShowLevelObjective);

    // The mover's state, frame by frame: 'm'oving, 'p'aused, 'i'dle.
    std::vector<std::pair<double, char>> trace;
    w.onFrame([&] {
        char s = m->isMoving() ? 'm' : m->isPaused() ? 'p' : 'i';
        // Only changes are stored, so the size of the trace is the number of phases however many
        // frames each one lasts.
        if (trace.empty() || trace.back().second != s) trace.push_back({w.now(), s});
    });
    auto& tl = w.timeline;
    tl.watch("started", [&] { return h->started(); });
    tl.watch("ignition", [&] { return w.playing(w.sm->ignitionFailure); });
    // Silence before the first ignition must not count as its end, hence the guard.
    tl.watch("ignitionOff", [&] { return tl.seen("ignition") && !w.playing(w.sm->ignitionFailure); });

    root->setActive(true);
    w.runFor(10);
    const double t0 = tl.at("started");
    ASSERT_GE(t0, 0);
    EXPECT_NEAR(tl.at("ignition"), t0 + 5, w.tolerance);
    EXPECT_NEAR(tl.at("ignitionOff"), t0 + 5.8, w.tolerance);
    // moving, paused 0.2 s, moving, paused 0.2 s, moving, stopped at 5.8
    ASSERT_EQ(trace.size(), 6u) << "two stalls and a stop";
    EXPECT_EQ(trace[1].second, 'p');
    EXPECT_NEAR(trace[1].first, t0 + 5.0, w.tolerance);
    EXPECT_EQ(trace[2].second, 'm');
    EXPECT_NEAR(trace[2].first, t0 + 5.2, w.tolerance);
    EXPECT_EQ(trace[3].second, 'p');
    EXPECT_NEAR(trace[3].first, t0 + 5.4, w.tolerance);
    EXPECT_EQ(trace[4].second, 'm');
    EXPECT_NEAR(trace[4].first, t0 + 5.6, w.tolerance);
    // The 500-unit path is far from finished at this point, so the idle state is the handler's own
    // stop and not the end of the road.
    EXPECT_EQ(trace[5].second, 'i');
    EXPECT_NEAR(trace[5].first, t0 + 5.8, w.tolerance);
    ASSERT_EQ(objective.times.size(), 1u);
    // The patient scene follows 3 s after the stop: 5.8 + 3 = 8.8.
    EXPECT_NEAR(objective.times[0], t0 + 8.8, w.tolerance);
    for (mf::GameObject* o : {patient, driver, spot, parked}) EXPECT_TRUE(o->activeSelf()) << o->name();
    EXPECT_FALSE(moving->activeSelf());
    EXPECT_FALSE(cam->activeSelf());
}

TEST(PersonHitScript, HidesTheParkedCarUntilTheEndAndStumblesTheWalker)
{
    ScriptWorld w;
    mf::GameObject* root = w.obj("PersonHit", false);
    mf::GameObject* walker = w.obj("Walker");
    mf::PathMover* walk = w.mover(walker, {{0, 0, 0}, {0, 0, 50}}, 1.3f);
    auto* anim = walker->addComponent<mf::Animator>();
    std::string err;
    // The smallest graph that will do: one state, and the bool parameter the handler sets, which
    // the test reads back through getBool.
    auto graph = mf::AnimationGraph::fromJson(
        mf::Json::parse(
            R"({"parameters": {"Stumble": "bool"}, "layers": [{"name": "Base", "states": [{"name": "Walk"}]}]})"),
        "walker", err);
    ASSERT_NE(graph, nullptr) << err;
    anim->setGraph(graph);
    mf::GameObject* car = w.obj("HitCar");
    mf::ClipPlayer* wheel1 = w.spinner(w.obj("Wheel1", true, car));
    mf::ClipPlayer* wheel2 = w.spinner(w.obj("Wheel2", true, car));
    mf::GameObject* parked = w.obj("ParkedTrafficCar");
    mf::GameObject* cam = w.obj("CutSceneCam");
    mf::GameObject* spot = w.obj("PickingSpot", false);
    mf::GameObject* injured = w.obj("Injured", false);
    auto* h = root->addComponent<PersonHitHandler>();
    h->walkingPerson = walker;
    h->wheelAnims = {wheel1, wheel2};
    h->trafficCar = parked;
    h->cutSceneCam = cam;
    h->pickingSpot = spot;
    h->realInjuredPerson = injured;
    h->walkingDelay = 1;
    // The delays follow each other: the walk begins at 1 s and the hit comes 2 s later, at 3 s.
    // The stop, the cry, the stumble and the halt of the wheels all belong to that moment.
    h->hitDelay = 2;
    Raises objective(PersonHitHandler::ShowLevelObjective);
    auto& tl = w.timeline;
    tl.watch("started", [&] { return h->started(); });
    tl.watch("walks", [&] { return walk->isMoving(); });
    tl.watch("stops", [&] { return tl.seen("walks") && !walk->isMoving(); });
    tl.watch("ouch", [&] { return w.playing(w.sm->ouch); });
    tl.watch("stumble", [&] { return anim->getBool("Stumble"); });
    // Needs both wheels at rest, so a handler that stopped only the first entry of wheelAnims
    // would never satisfy it.
    tl.watch("wheelsStill", [&] { return !wheel1->isPlaying() && !wheel2->isPlaying(); });
    // The parked car is still visible when this watch is registered, and no guard covers that. It
    // works because no frame runs before the activation hides the car; a frame added in between
    // would record the time too early.
    tl.watch("parkedBack", [&] { return parked->activeSelf(); });

    root->setActive(true);
    // Checked without running a frame: the car has to vanish during the activation, or it would be
    // seen in the first picture of the cutscene.
    EXPECT_FALSE(parked->activeSelf()) << "hidden as soon as the script exists";
    EXPECT_TRUE(wheel1->isPlaying());
    w.runFor(11);
    const double t0 = tl.at("started");
    EXPECT_NEAR(tl.at("walks"), t0 + 1, w.tolerance);
    EXPECT_NEAR(tl.at("stops"), t0 + 3, w.tolerance);
    EXPECT_NEAR(tl.at("ouch"), t0 + 3, w.tolerance);
    EXPECT_NEAR(tl.at("stumble"), t0 + 3, w.tolerance);
    EXPECT_NEAR(tl.at("wheelsStill"), t0 + 3, w.tolerance);
    ASSERT_EQ(objective.times.size(), 1u);
    // The cutscene holds for 6 s after the hit at 3 s, which gives 9.
    EXPECT_NEAR(objective.times[0], t0 + 9, w.tolerance);
    EXPECT_NEAR(tl.at("parkedBack"), t0 + 9, w.tolerance) << "shown with the objective, not before";
    EXPECT_TRUE(spot->activeSelf());
    EXPECT_TRUE(injured->activeSelf());
    EXPECT_FALSE(walker->activeSelf());
    EXPECT_FALSE(cam->activeSelf());
}

TEST(RoofTopFireScript, BothRealVehiclesComeWithThePickUpPoint)
{
    ScriptWorld w;
    mf::GameObject* root = w.obj("RoofTopFire", false);
    auto* h = root->addComponent<RoofTopFireHandler>();
    mf::GameObject* cam = w.obj("Cam");
    mf::GameObject* dummyAmb = w.obj("DummyAmbulance");
    mf::GameObject* dummyFire = w.obj("DummyFireCar");
    mf::GameObject* realAmb = w.obj("RealAmbulance", false);
    mf::GameObject* realFire = w.obj("RealFireCar", false);
    mf::GameObject* people = w.obj("Characters", false);
    mf::GameObject* point = w.obj("PickingPoint", false);
    h->cutSceneCam = cam;
    h->dummyAmbulance = dummyAmb;
    h->dummyFireCar = dummyFire;
    h->realAmbulance = realAmb;
    h->realFireCar = realFire;
    h->characters = people;
    h->pickingPoint = point;
    h->delay = 4;
    Raises objective(RoofTopFireHandler::ShowLevelObjective);
    auto& tl = w.timeline;
    tl.watch("started", [&] { return h->started(); });
    tl.watch("ambulance", [&] { return realAmb->activeSelf(); });
    tl.watch("fireCar", [&] { return realFire->activeSelf(); });
    tl.watch("point", [&] { return point->activeSelf(); });
    root->setActive(true);
    // Stops just short of the 4 s delay to show that the dummies are still on stage; the next 0.5
    // s carries the clock over it.
    w.runFor(3.9);
    EXPECT_FALSE(realAmb->activeSelf());
    EXPECT_TRUE(dummyFire->activeSelf());
    w.runFor(0.5);
    const double t0 = tl.at("started");
    EXPECT_NEAR(tl.at("ambulance"), t0 + 4, w.tolerance);
    // Exact equality is meant: watches that come true in the same frame record the same clock
    // value, so a swap spread over two frames would fail.
    EXPECT_DOUBLE_EQ(tl.at("fireCar"), tl.at("ambulance")) << "together";
    EXPECT_DOUBLE_EQ(tl.at("point"), tl.at("ambulance"));
    EXPECT_TRUE(people->activeSelf());
    EXPECT_FALSE(dummyAmb->activeSelf());
    EXPECT_FALSE(dummyFire->activeSelf());
    EXPECT_FALSE(cam->activeSelf());
    ASSERT_EQ(objective.times.size(), 1u);
}

TEST(PetrolPumpScript, BlastsAtOnceAndShowsTheSpotFiveSecondsLater)
{
    ScriptWorld w;
    mf::GameObject* root = w.obj("PetrolPump", false);
    auto* h = root->addComponent<petrolPumpBlastHandler>();
    mf::GameObject* blast = w.obj("Explosion", false);
    mf::GameObject* repaired = w.obj("RepairedCar");
    mf::GameObject* damaged = w.obj("DamagedCar", false);
    mf::GameObject* spot = w.obj("PickingSpot", false);
    mf::GameObject* cam = w.obj("Cam");
    h->explosionParticles = blast;
    h->repairedCar = repaired;
    h->damagedCar = damaged;
    h->pickingSpot = spot;
    h->cutSceneCam = cam;
    Raises objective(petrolPumpBlastHandler::ShowLevelObjective);
    auto& tl = w.timeline;
    tl.watch("started", [&] { return h->started(); });
    tl.watch("spot", [&] { return spot->activeSelf(); });
    root->setActive(true);
    // A single frame is enough for the blast, its sound and the change of cars. The camera must
    // still be on, since it goes only with the later step.
    w.frames(1);
    EXPECT_TRUE(blast->activeSelf());
    EXPECT_TRUE(w.playing(w.sm->blastSound));
    EXPECT_TRUE(damaged->activeSelf());
    EXPECT_FALSE(repaired->activeSelf());
    EXPECT_TRUE(cam->activeSelf());
    // Half a second more than the 5 s wait, so the spot and the objective fall inside the run.
    w.runFor(5.5);
    EXPECT_NEAR(tl.at("spot"), tl.at("started") + 5, w.tolerance);
    EXPECT_FALSE(cam->activeSelf());
    ASSERT_EQ(objective.times.size(), 1u);
}

TEST(OpeningScripts, RunOnceAndStopWithTheirObject)
{
    // A level's content that is switched off mid-opening ends the sequence; switching it on again does not replay
    // the steps of a script that starts on its first frame.
    ScriptWorld w;
    mf::GameObject* root = w.obj("PetrolPump", false);
    auto* h = root->addComponent<petrolPumpBlastHandler>();
    mf::GameObject* spot = w.obj("PickingSpot", false);
    // The spot is the only object wired; its appearance and the objective are the two signs that
    // the sequence reached its end.
    h->pickingSpot = spot;
    Raises objective(petrolPumpBlastHandler::ShowLevelObjective);
    root->setActive(true);
    // Switched off 2 s into the 5 s wait, so the last step is still pending.
    w.runFor(2);
    root->setActive(false);
    w.runFor(1);
    root->setActive(true);
    // Long enough to rule out both a resumed and a restarted wait: the first would need 3 s more
    // and the second the full 5, and either would have raised the objective within these 8 s.
    w.runFor(8);
    EXPECT_TRUE(objective.times.empty());
    EXPECT_FALSE(spot->activeSelf());
}
