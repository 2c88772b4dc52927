/*
 * Checks the order in which the engine calls a behaviour's hooks, when destroyed objects are
 * really freed, how fixed steps follow game time, what scene lookups find, and how transforms
 * combine. For the hooks, recorder components write a line per call into a journal while the test
 * steps whole frames. Clearing the journal between steps limits the next comparison to what
 * happened since, so the position of a line depends on the last clear.
 */
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "support/harness.h"
#include "support/recorder.h"

using namespace mf;
using mftest::Journal;
using mftest::Recorder;

namespace {

// A behaviour that runs a test-supplied action in its frame step.
class Actor : public Behaviour {
public:
    // Called once per frame with the actor itself; left empty, it does nothing.
    std::function<void(Actor&)> onUpdate;
    Journal* journal = nullptr;

protected:
    void update() override
    {
        if (onUpdate) onUpdate(*this);
        // Written after the action, so the line proves that the step ran to its end even when the
        // action destroyed its own object.
        if (journal) journal->add("actor.update.end");
    }
};

} // namespace

TEST(Lifecycle, ObjectsBuiltTogetherAwakeAllBeforeAnyEnableThenStartBeforeFirstStep)
{
    Journal j; // outlives the world, which journals its unload
    mftest::World w;
    w.build([&](Scene& s) {
        GameObject* a = s.createObject("A");
        a->addComponent<Recorder>(&j, "a");
        GameObject* b = s.createObject("B", a);
        b->addComponent<Recorder>(&j, "b");
        GameObject* c = s.createObject("C");
        c->addComponent<Recorder>(&j, "c");
        // Only the roots are returned. B is reached through its parent A, which is why b wakes
        // between a and c.
        return std::vector<GameObject*>{a, c};
    });
    std::vector<std::string> expected = {"a.awake", "b.awake", "c.awake", "a.enable", "b.enable", "c.enable"};
    EXPECT_EQ(j.lines, expected);
    j.clear();
    w.frames(1);
    // Start for all first; then (at 1/60 s) no fixed step is due yet, then frame and late steps.
    std::vector<std::string> frame1 = {"a.start",  "b.start", "c.start", "a.update", "b.update",
                                       "c.update", "a.late",  "b.late",  "c.late"};
    EXPECT_EQ(j.lines, frame1);
}

TEST(Lifecycle, DisabledComponentAwakesButEnablesAndStartsOnlyWhenSwitchedOn)
{
    Journal j; // outlives the world, which journals its unload
    mftest::World w;
    Recorder* r = nullptr;
    w.build([&](Scene& s) {
        GameObject* a = s.createObject("A");
        r = a->addComponent<Recorder>(&j, "r");
        // Switched off inside the build callback, before hooks run, so the component wakes without
        // ever having been enabled.
        r->setEnabled(false);
        return std::vector<GameObject*>{a};
    });
    w.frames(2);
    EXPECT_EQ(j.lines, std::vector<std::string>{"r.awake"});
    r->setEnabled(true);
    w.frames(1);
    // The journal was not cleared, so r.awake still holds position 0 and the new lines follow it.
    EXPECT_EQ(j.indexOf("r.enable"), 1);
    EXPECT_EQ(j.indexOf("r.start"), 2);
    EXPECT_EQ(j.count("r.awake"), 1u);
    j.clear();
    r->setEnabled(false);
    w.frames(1);
    // The frame after the switch-off adds nothing: no update or late line follows the disable.
    EXPECT_EQ(j.lines, std::vector<std::string>{"r.disable"});
}

TEST(Lifecycle, DeactivatingAParentDisablesChildrenAndReactivatingEnablesWithoutNewAwakeOrStart)
{
    Journal j; // outlives the world, which journals its unload
    mftest::World w;
    GameObject *parent = nullptr, *child = nullptr;
    w.build([&](Scene& s) {
        parent = s.createObject("P");
        child = s.createObject("C", parent);
        child->addComponent<Recorder>(&j, "c");
        return std::vector<GameObject*>{parent};
    });
    w.frames(1);
    j.clear();
    parent->setActive(false);
    // The child's own flag is untouched by its parent; only the combined state changes. The
    // disable line is already there before another frame runs.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(j.lines, std::vector<std::string>{"c.disable"});
    w.frames(3);
    EXPECT_EQ(j.lines.size(), 1u) << "no hooks while inactive";
    parent->setActive(true);
    w.frames(1);
    EXPECT_EQ(j.count("c.awake"), 0u);
    EXPECT_EQ(j.count("c.start"), 0u);
    // Position 0 is still the earlier c.disable.
    EXPECT_EQ(j.indexOf("c.enable"), 1);
}

TEST(Lifecycle, ActivatedDuringAFrameStepJoinsFromTheNextStage)
{
    Journal j; // outlives the world, which journals its unload
    mftest::World w;
    GameObject* late = nullptr;
    w.build([&](Scene& s) {
        late = s.createObject("Late");
        late->addComponent<Recorder>(&j, "late");
        // Inactive from the start, so it has not even woken when the actor switches it on.
        late->setActive(false);
        GameObject* a = s.createObject("Actor");
        auto* actor = a->addComponent<Actor>();
        actor->onUpdate = [&](Actor& self) {
            // Frames count from 0, so this acts in the second frame, when the actor itself has
            // long started.
            if (Time::frameCount() == 1) late->setActive(true);
            (void)self;
        };
        return std::vector<GameObject*>{late, a};
    });
    w.frames(1); // frame 0
    w.frames(1); // frame 1: activated inside update
    // There is no late.update because that stage was already running. Start still comes before the
    // first step the object takes part in, here the late one.
    std::vector<std::string> expected = {"late.awake", "late.enable", "late.start", "late.late"};
    EXPECT_EQ(j.lines, expected);
    j.clear();
    w.frames(1);
    // Whether a fixed step falls due in this frame depends on how 1/60 s frames line up with 0.02
    // s steps, which is not the point here, so those lines are dropped.
    std::erase(j.lines, "late.fixed");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"late.update", "late.late"}));
}

TEST(Lifecycle, DestroyNowDisablesAtOnceLetsTheStepFinishAndFreesAtTheEndOfTheFrame)
{
    Journal j; // outlives the world, which journals its unload
    mftest::World w;
    // Does not keep the object alive: it turns false once the object is freed, which the end of
    // the test relies on.
    Ref<GameObject> self;
    w.build([&](Scene& s) {
        GameObject* a = s.createObject("A");
        a->addComponent<Recorder>(&j, "rec");
        auto* actor = a->addComponent<Actor>();
        actor->journal = &j;
        actor->onUpdate = [&](Actor& me) {
            // Waits for the second frame, so that the start lines of the first can be cleared away
            // beforehand.
            if (Time::frameCount() != 1) return;
            me.gameObject().scene().destroy(&me.gameObject());
            EXPECT_TRUE(me.gameObject().isPendingDestroy());
            j.add("after destroy");
        };
        self = a;
        return std::vector<GameObject*>{a};
    });
    w.frames(1);
    j.clear();
    w.frames(1);
    int disabled = j.indexOf("rec.disable"), after = j.indexOf("after destroy"), end = j.indexOf("actor.update.end");
    EXPECT_GE(disabled, 0);
    EXPECT_LT(disabled, after) << "disable runs inside the destroy call";
    EXPECT_LT(after, end) << "the destroying step finishes";
    // The late stage of the same frame already passes over the object, although it is not freed
    // until the frame ends.
    EXPECT_EQ(j.count("rec.late"), 0u);
    EXPECT_EQ(j.count("rec.destroy"), 1u);
    EXPECT_FALSE(self) << "freed at the end of the frame";
    // Path lookups also find inactive objects, so null here means the object is gone and not
    // merely switched off.
    EXPECT_EQ(w.scene().findPath("/A"), nullptr);
}

TEST(Lifecycle, DelayedDestroyWaitsForGameTime)
{
    mftest::World w(0.1);
    Ref<GameObject> obj;
    w.build([&](Scene& s) {
        obj = s.createObject("Shell");
        return std::vector<GameObject*>{obj.get()};
    });
    w.scene().destroy(obj.get(), 0.5f);
    // At 0.1 s per frame this stops short of the 0.5 s delay, and the next run carries game time
    // past it. Neither check sits on the boundary, where rounding could decide the result.
    w.runFor(0.35);
    EXPECT_TRUE(obj);
    w.runFor(0.3);
    EXPECT_FALSE(obj);
}

TEST(Lifecycle, UnloadDisablesEverythingBeforeAnythingIsDestroyed)
{
    Journal j;
    {
        mftest::World w;
        w.build([&](Scene& s) {
            GameObject* a = s.createObject("A");
            a->addComponent<Recorder>(&j, "a");
            GameObject* b = s.createObject("B");
            b->addComponent<Recorder>(&j, "b");
            return std::vector<GameObject*>{a, b};
        });
        w.frames(1);
        j.clear();
        // Unloads explicitly while the world still exists. The lines are compared after the world
        // is gone too, so they also show that its teardown adds no second round of hooks.
        w.scene().unload();
    }
    std::vector<std::string> expected = {"a.disable", "b.disable", "a.destroy", "b.destroy"};
    EXPECT_EQ(j.lines, expected);
}

TEST(Lifecycle, ComponentAddedToALiveObjectWakesAtOnce)
{
    Journal j; // outlives the world, which journals its unload
    mftest::World w;
    // Created directly in the live scene and not through build, so nothing holds the hooks back;
    // only start waits for the next frame.
    GameObject* a = w.scene().createObject("Runtime");
    a->addComponent<Recorder>(&j, "r");
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.awake", "r.enable"}));
    w.frames(1);
    EXPECT_EQ(j.indexOf("r.start"), 2);
}

TEST(Lifecycle, FixedStepsFollowGameTimeWithACap)
{
    Journal j; // outlives the world, which journals its unload
    // Frames of 0.01 s are half a fixed step, so one second gives 100 updates and 50 fixed steps.
    mftest::World w(0.01);
    w.build([&](Scene& s) {
        GameObject* a = s.createObject("A");
        a->addComponent<Recorder>(&j, "r");
        return std::vector<GameObject*>{a};
    });
    w.runFor(1.0);
    EXPECT_EQ(j.count("r.fixed"), 50u) << "0.02 s steps over one second";
    EXPECT_EQ(j.count("r.update"), 100u);
    j.clear();
    // A stall is clamped to the maximum frame time and then capped in steps.
    w.engine().frame(5.0);
    EXPECT_NEAR(Time::unscaledDeltaTime(), Time::maximumDeltaTime(), 1e-6);
    // Only an upper bound, since the clamped frame time may hold fewer steps than the cap allows.
    EXPECT_LE(j.count("r.fixed"), size_t(Time::maxFixedStepsPerFrame()));
    j.clear();
    // Paused: game time crawls at 1e-5 of real time.
    Time::setTimeScale(1e-5f);
    // Kept as a double: near one second, neighbouring floats lie about 1e-7 apart, too coarse for
    // the 1e-9 tolerance below.
    double before = Time::time();
    w.runFor(0.0); // nothing
    for (int i = 0; i < 100; ++i) w.engine().frame(0.01);
    // A hundred frames of 0.01 s are one real second, which the scale turns into 1e-5 s of game
    // time, far less than one fixed step.
    EXPECT_NEAR(Time::time() - before, 1e-5, 1e-9);
    EXPECT_EQ(j.count("r.fixed"), 0u);
}

TEST(Lifecycle, LookupsSkipInactiveAndDestroyedObjects)
{
    mftest::World w;
    GameObject *root = nullptr, *hidden = nullptr, *enemy = nullptr;
    w.build([&](Scene& s) {
        root = s.createObject("City");
        hidden = s.createObject("Hidden", root);
        // Shares the tag with the active enemy and is created first, so a lookup that failed to
        // skip inactive objects would return it or count two.
        hidden->setTag("Enemy");
        hidden->addComponent<Recorder>();
        hidden->setActive(false);
        enemy = s.createObject("Thug", root);
        enemy->setTag("Enemy");
        s.createObject("Door", enemy);
        return std::vector<GameObject*>{root};
    });
    Scene& s = w.scene();
    EXPECT_EQ(s.findWithTag("Enemy"), enemy);
    std::vector<GameObject*> all;
    s.findAllWithTag("Enemy", all);
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(s.find("Thug"), enemy);
    EXPECT_EQ(s.find("Hidden"), nullptr);
    EXPECT_EQ(s.findPath("/City/Hidden"), hidden) << "paths find inactive objects";
    EXPECT_EQ(s.findPath("/City/Thug/Door"), enemy->child(0));
    EXPECT_EQ(root->findDescendant("Door"), enemy->child(0));
    // The only recorder sits on the inactive Hidden, so the search finds it only when inactive
    // objects are asked for.
    EXPECT_EQ(root->getComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->getComponentInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(s.findObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(s.findObjectOfType<Recorder>(true), nullptr);
    EXPECT_EQ(enemy->child(0)->root(), root);
    EXPECT_EQ(enemy->child(0)->path(), "/City/Thug/Door");
    s.destroy(enemy);
    // No frame has run since the destroy, so lookups already pass over an object that is merely
    // waiting to be freed.
    EXPECT_EQ(s.findWithTag("Enemy"), nullptr);
}

TEST(Transform, AxesFollowTheGameConvention)
{
    mftest::World w;
    GameObject* o = w.scene().createObject("O");
    Transform& t = o->transform();
    t.setEulerAngles({0, 90, 0});
    // Positive yaw turns clockwise seen from above: forward (+Z) becomes +X.
    EXPECT_NEAR(t.forward().x, 1, 1e-5);
    EXPECT_NEAR(t.forward().z, 0, 1e-5);
    EXPECT_NEAR(t.right().z, -1, 1e-5);
    t.setEulerAngles({30, 0, 0});
    EXPECT_LT(t.forward().y, 0) << "positive pitch looks down";
    Vec3 e = Quat::euler(10, 200, 30).eulerAngles();
    Quat back = Quat::euler(e);
    // Compares the rotations and not the angles, because different angle triples can describe the
    // same rotation.
    EXPECT_LT(angleBetween(back, Quat::euler(10, 200, 30)), 1e-2);
    t.setPosition({0, 0, 0});
    t.lookAt({0, 0, -5});
    EXPECT_NEAR(t.forward().z, -1, 1e-5);
}

TEST(Transform, WorldAndLocalPosesThroughTheHierarchy)
{
    mftest::World w;
    Scene& s = w.scene();
    GameObject* p = s.createObject("P");
    GameObject* c = s.createObject("C", p);
    p->transform().setPosition({10, 0, 0});
    p->transform().setRotation(Quat::euler(0, 90, 0));
    p->transform().setLocalScale({2, 2, 2});
    c->transform().setLocalPosition({0, 0, 1});
    // The local {0, 0, 1} is doubled by the parent's scale, turned to {2, 0, 0} by its yaw and
    // added to x = 10.
    EXPECT_NEAR(c->transform().position().x, 12, 1e-4);
    EXPECT_NEAR(c->transform().position().z, 0, 1e-4);
    c->transform().setPosition({10, 5, 0});
    // Five units up in the world are 2.5 in a parent scaled by 2.
    EXPECT_NEAR(c->transform().localPosition().y, 2.5f, 1e-4);
    // Re-parenting keeps the world pose.
    Vec3 before = c->transform().position();
    c->setParent(nullptr);
    EXPECT_NEAR(distance(c->transform().position(), before), 0, 1e-4);
    // With no parent left to supply it, the factor of 2 moves into the child's own scale.
    EXPECT_NEAR(c->transform().localScale().x, 2, 1e-4);
    c->transform().translate({0, 0, 1}); // own forward is +X after the parent's yaw
    // The move follows the object's rotation but not its scale: x goes from 10 to 11, not 12.
    EXPECT_NEAR(c->transform().position().x, 11, 1e-4);
}
