/*
 * Loads scenes and prefabs from the fixture folder and checks the live objects they produce, as
 * well as the refusal of bad files. Most tests build a Loaded, which redirects the asset folder
 * and gives the engine a SceneLibrary to take templates from. TestHolder is the component the
 * fixtures carry: its registered fields receive values and references, and its lifecycle methods
 * write to a shared static journal from which call order is read. The expected paths and numbers
 * mirror the fixture files, so both must change together.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/assets.h"
#include "platform/core/reflect.h"
#include "platform/scene/prefab.h"
#include "platform/scene/scene_dump.h"
#include "platform/scene/scene_library.h"
#include "support/harness.h"

using namespace mf;

namespace {

// The fields cover the kinds under test: number, text, colour, reference to an object, reference
// to a component and a list of references. Lifecycle calls are recorded as an event name plus the
// object's scene path.
class TestHolder : public Behaviour {
public:
    int count = 0;
    std::string label;
    Color colour{};
    Ref<GameObject> self, aim;
    Ref<TestHolder> peer;
    std::vector<Ref<GameObject>> points;
    // Null turns recording off, which suits tests that do not look at order. The pointer owns
    // nothing, so a test that sets it must clear it before its vector goes away.
    static inline std::vector<std::string>* journal = nullptr;

protected:
    void awake() override
    {
        if (journal) journal->push_back("awake " + gameObject().path());
    }
    void onEnable() override
    {
        if (journal) journal->push_back("enable " + gameObject().path());
    }
    void onDisable() override
    {
        if (journal) journal->push_back("disable " + gameObject().path());
    }
};

// The names given here are also the ones in messages such as "TestHolder.count: expected a number"
// and in the scene dump, so renaming one means changing the fixtures and the expectations too.
MF_REGISTER(TestHolder)
{
    t.field("count", &TestHolder::count);
    t.field("label", &TestHolder::label);
    t.field("colour", &TestHolder::colour);
    t.field("self", &TestHolder::self);
    t.field("aim", &TestHolder::aim);
    t.field("peer", &TestHolder::peer);
    t.field("points", &TestHolder::points);
}

// Points the asset folder at the fixtures for one test.
struct FixtureAssets {
    std::string saved = assetRoot();
    FixtureAssets() { setAssetRoot(std::string(MF_SOURCE_DIR) + "/tests/platform/scene/fixtures"); }
    ~FixtureAssets() { setAssetRoot(saved); }
};

// Member order matters: assets is built first, so the folder is already redirected when the world
// and library appear, and it is destroyed last, so the old folder returns after both are gone.
struct Loaded {
    FixtureAssets assets;
    mftest::World world{0.05};
    SceneLibrary library;
    Loaded() { world.engine().setSceneSource(&library); }
    Scene& scene() { return world.scene(); }
    TestHolder* holder(const char* path) { return scene().findPath(path)->getComponent<TestHolder>(); }
};

} // namespace

TEST(SceneLoading, BuildsObjectsComponentsFieldsAndReferences)
{
    Loaded l;
    ASSERT_TRUE(l.world.engine().loadSceneNow("Town"));
    Scene& s = l.scene();
    GameObject* square = s.findPath("/Square");
    ASSERT_NE(square, nullptr);
    EXPECT_NEAR(square->transform().position().y, 2, 1e-6);
    EXPECT_NEAR(square->transform().eulerAngles().y, 90, 1e-3);
    TestHolder* h = square->getComponent<TestHolder>();
    EXPECT_EQ(h->count, 2);
    EXPECT_EQ(h->label, "square");
    EXPECT_EQ(h->aim.get(), s.findPath("/Square/Fountain"));
    EXPECT_EQ(h->peer.get(), l.holder("/Guards/GuardB"));
    ASSERT_EQ(h->points.size(), 2u);
    EXPECT_EQ(h->points[1].get(), s.findPath("/Guards/GuardA/Aim")) << "a scene path into a prefab instance";
    GameObject* fountain = s.findPath("/Square/Fountain");
    EXPECT_FALSE(fountain->activeSelf());
    EXPECT_FALSE(fountain->getComponent<TestHolder>()->enabled());
}

TEST(SceneLoading, PrefabUsesResolveTheirOwnReferencesAndTakeOverrides)
{
    Loaded l;
    ASSERT_TRUE(l.world.engine().loadSceneNow("Town"));
    TestHolder* a = l.holder("/Guards/GuardA");
    TestHolder* b = l.holder("/Guards/GuardB");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->gameObject().tag(), "Enemy");
    EXPECT_EQ(a->gameObject().layer(), 8);
    EXPECT_NEAR(a->gameObject().transform().position().x, 10, 1e-6);
    // Each copy's internal references point at its own objects.
    EXPECT_EQ(a->self.get(), &a->gameObject());
    EXPECT_EQ(a->aim.get(), l.scene().findPath("/Guards/GuardA/Aim"));
    EXPECT_EQ(b->self.get(), &b->gameObject());
    // The two copies differ in count, 5 and 9, so an override on one must not leak into the other.
    EXPECT_EQ(a->count, 5);
    EXPECT_EQ(b->count, 9) << "field override";
    EXPECT_EQ(b->aim.get(), l.scene().findPath("/Square")) << "an override's path is the using file's";
    EXPECT_FALSE(l.scene().findPath("/Guards/GuardB/Gun")->activeSelf()) << "object override";
    EXPECT_TRUE(l.scene().findPath("/Guards/GuardA/Gun")->activeSelf());
}

TEST(SceneLoading, ValidationReportsEveryProblemWithFileObjectAndField)
{
    FixtureAssets assets;
    std::vector<std::string> errors;
    EXPECT_EQ(SceneTemplate::load("scenes/Broken.json", errors), nullptr);
    std::string all;
    // The messages are joined into one text so the checks depend neither on their order nor on how
    // many others are reported beside them.
    for (auto& e : errors) all += e + "\n";
    const char* expected[] = {
        "prefabs/missing.json: missing asset file",
        "scenes/Broken.json: /A: layer: expected a whole number from 0 to 31",
        "scenes/Broken.json: /A: unknown component type \"NoSuchType\"",
        "scenes/Broken.json: /A: TestHolder.count: expected a number",
        "scenes/Broken.json: /A: TestHolder.colour: expected a list of 3 to 4 numbers",
        "scenes/Broken.json: /A: TestHolder.aim: dangling reference: no object at /Nowhere",
        "scenes/Broken.json: /A: TestHolder.peer: dangling reference: /A/B has no TestHolder",
        "prefabs/loop.json uses itself",
    };
    for (const char* e : expected) EXPECT_NE(all.find(e), std::string::npos) << "missing: " << e << "\nin:\n" << all;
    // Starting from an empty list lets the next check count what the second load alone reports:
    // text that is not JSON gives a single message, as there are no objects left to check.
    errors.clear();
    EXPECT_EQ(SceneTemplate::load("scenes/NotJson.json", errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scenes/NotJson.json: not valid JSON"), std::string::npos) << errors[0];
}

TEST(SceneLoading, ABrokenSceneNeverReplacesAWorkingOne)
{
    Loaded l;
    ASSERT_TRUE(l.world.engine().loadSceneNow("Town"));
    std::string err;
    // The refused load must leave the current scene in place, so its name and an object are
    // checked afterwards. The error argument is optional, as the later call without it shows.
    EXPECT_FALSE(l.world.engine().loadSceneNow("Broken", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(l.scene().name(), "Town");
    EXPECT_NE(l.scene().findPath("/Square"), nullptr);
    EXPECT_FALSE(l.world.engine().loadSceneNow("DoesNotExist"));
    EXPECT_EQ(l.scene().name(), "Town");
}

TEST(SceneLoading, ParsedOnceAndEveryLoadWakesTheWholeSceneInFileOrder)
{
    Loaded l;
    std::vector<std::string> journal;
    TestHolder::journal = &journal;
    std::vector<std::string> errors;
    auto first = l.library.get("Town", errors);
    ASSERT_TRUE(l.world.engine().loadSceneNow("Town"));
    EXPECT_EQ(l.library.get("Town", errors), first) << "the template is compiled once";
    // All awake calls come before the first enable call, with parents before children. The
    // inactive Fountain and GuardB's inactive Gun appear in neither half, which leaves eight
    // entries for four objects.
    std::vector<std::string> expected = {
        "awake /Square",  "awake /Guards/GuardA",  "awake /Guards/GuardA/Gun",  "awake /Guards/GuardB",
        "enable /Square", "enable /Guards/GuardA", "enable /Guards/GuardA/Gun", "enable /Guards/GuardB"};
    EXPECT_EQ(journal, expected);
    journal.clear();
    // A load requested during a frame happens at its end; the old scene is disabled first.
    l.world.engine().loadScene("Town");
    EXPECT_TRUE(journal.empty());
    l.world.frames(1);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "disable /Square");
    EXPECT_EQ(journal.back(), "enable /Guards/GuardB");
    EXPECT_EQ(l.world.engine().sceneLoadCount(), 2u);
    // The vector is declared after l and so dies before the world does; clearing the pointer keeps
    // a later callback from writing to a dead vector.
    TestHolder::journal = nullptr;
}

TEST(SceneLoading, BackgroundLoadSwitchesAtTheEndOfALaterFrame)
{
    Loaded l;
    auto op = l.world.engine().loadSceneAsync("Town");
    EXPECT_FALSE(op->done);
    // The files are parsed on a worker thread; frames go on meanwhile.
    for (int i = 0; i < 2000 && !op->done; ++i) {
        // The loop gives up after 2000 rounds of at least one millisecond, so a load that never
        // finishes fails the checks below instead of hanging the test.
        l.world.frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(op->done);
    EXPECT_FALSE(op->failed);
    EXPECT_EQ(l.scene().name(), "Town");
}

TEST(SceneLoading, PrefabAssetsMakeWakingCopies)
{
    Loaded l;
    std::string err;
    auto prefab = Prefab::loadAsset("prefabs/guard.json", err);
    ASSERT_NE(prefab, nullptr) << err;
    EXPECT_EQ(Prefab::loadAsset("prefabs/guard.json", err), prefab) << "cached by name";
    GameObject* g = prefab->instantiate(l.scene(), {3, 0, 4}, Quat::euler(0, 45, 0));
    ASSERT_NE(g, nullptr);
    auto* h = g->getComponent<TestHolder>();
    EXPECT_TRUE(h->isActiveAndEnabled());
    EXPECT_EQ(h->aim.get(), g->findChild("Aim"));
    // The root stands at height 0 and is turned about the vertical axis, which leaves heights
    // alone, so Aim ends up 1.5 above the ground in world space.
    EXPECT_NEAR(g->findChild("Aim")->transform().position().y, 1.5f, 1e-5);
    EXPECT_EQ(Prefab::loadAsset("prefabs/missing.json", err), nullptr);
    EXPECT_FALSE(err.empty());
}

TEST(SceneLoading, DumpListsEveryObjectAndRegisteredField)
{
    Loaded l;
    ASSERT_TRUE(l.world.engine().loadSceneNow("Town"));
    Json d = dumpScene(l.scene());
    // The two entries are the roots, Square and Guards; objects below them are not counted at this
    // level.
    ASSERT_EQ(d["objects"].size(), 2u);
    const Json& square = d["objects"][0];
    EXPECT_EQ(square["name"], "Square");
    EXPECT_EQ(square["components"][0]["type"], "TestHolder");
    EXPECT_EQ(square["components"][0]["aim"], "/Square/Fountain");
    EXPECT_EQ(square["components"][0]["count"], 2);
    Json types = dumpTypes();
    EXPECT_TRUE(types["types"].contains("TestHolder"));
    EXPECT_EQ(types["types"]["TestHolder"]["fields"]["points"], "list<object>");
    EXPECT_EQ(types["types"]["TestHolder"]["fields"]["peer"], "ref");
}
