// The generated animation content (tools/anim/gen_anim.py): every graph and clip under assets/anim loads, the hero's
// graphs carry the controller's whole contract, every bone a file poses exists on the model it is made for, and the
// graphs behave as the controller and the scripts expect when driven the way they drive them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animation_graph.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/path_mover.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_template.h"
#include "platform/ui/scale_pulse.h"
#include "support/harness.h"

using namespace mf;

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Files

std::vector<std::string> animFiles(const std::string& under)
{
    // Paths come back relative to the asset root with forward slashes, so they can go straight to
    // loadAsset and be compared with prefixes such as "anim/clips/" on every platform.
    std::vector<std::string> out;
    std::filesystem::path root = std::filesystem::path(assetRoot()) / under;
    // The directory iterator throws on a missing folder. An empty list comes back instead, and the
    // caller has to check for it, or its loop would pass without testing a file.
    if (!std::filesystem::is_directory(root)) return out;
    for (auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".json")
            out.push_back(std::filesystem::relative(e.path(), assetRoot()).generic_string());
    // Directory order is unspecified; sorting keeps the order of failures the same on each
    // machine.
    std::sort(out.begin(), out.end());
    return out;
}

// With start position 0, rfind can match only at the very beginning, which makes this a prefix
// test. Whatever is not under this folder is loaded as a graph by the tests below.
bool isClipFile(const std::string& f) { return f.rfind("anim/clips/", 0) == 0; }

std::shared_ptr<AnimationGraph> loadGraph(const std::string& name)
{
    // A failed load is reported here, but the null pointer still goes back to the caller, which
    // decides whether to go on. A fatal ASSERT is not possible in a function that returns a value.
    std::string err;
    auto g = AnimationGraph::loadAsset(name, err);
    EXPECT_TRUE(g) << name << ":\n" << err;
    return g;
}

/// Keeps the warnings written while it lives.
class WarningLines {
public:
    WarningLines()
    {
        // The sink holds this object's address, so the object must stay where it was made until
        // the destructor takes the sink out. Each line is copied into a string, since a view need
        // not outlive the call.
        id_ = Log::addSink([this](LogLevel l, std::string_view line) {
            if (l >= LogLevel::Warning) lines.emplace_back(line);
        });
    }
    ~WarningLines() { Log::removeSink(id_); }
    std::string all() const
    {
        std::string s;
        for (auto& l : lines) s += "\n  " + l;
        return s;
    }
    std::vector<std::string> lines;

private:
    int id_;
};

// The two forms and six graph names combine into the twelve hero files. The forms are also the
// parameters of the HeroGraph suite, so a name added here runs all its tests once more.
const char* const kHeroForms[] = {"robot", "lion"};
const char* const kHeroGraphs[] = {"base", "base_carry", "climb", "swim", "fly", "fly_carry"};

// For example "robot" and "base_carry" give "anim/hero/robot_base_carry.json". modelFor() picks
// the model by the part of the name up to the form's underscore.
std::string heroGraph(const std::string& form, const std::string& which)
{
    return "anim/hero/" + form + "_" + which + ".json";
}

// The controller's side of the contract: parameter types, state full names and tags of layer 0.
const std::map<std::string, AnimatorParameterType> kContractParameters = {
    {"AxisX", AnimatorParameterType::Float},    {"AxisY", AnimatorParameterType::Float},
    {"Grounded", AnimatorParameterType::Bool},  {"Jump", AnimatorParameterType::Bool},
    {"CanLand", AnimatorParameterType::Bool},   {"Walking", AnimatorParameterType::Bool},
    {"Sprinting", AnimatorParameterType::Bool}, {"Sneaking", AnimatorParameterType::Bool},
    {"Balancing", AnimatorParameterType::Bool}, {"Dance", AnimatorParameterType::Bool},
    {"RandomM", AnimatorParameterType::Int},    {"Pull", AnimatorParameterType::Bool},
    {"Push", AnimatorParameterType::Bool},      {"Throw", AnimatorParameterType::Bool},
    {"StandUp", AnimatorParameterType::Bool},   {"Evade_F", AnimatorParameterType::Bool},
    {"Evade_B", AnimatorParameterType::Bool},   {"Evade_L", AnimatorParameterType::Bool},
    {"Evade_R", AnimatorParameterType::Bool},   {"WallRunL", AnimatorParameterType::Bool},
    {"WallRunR", AnimatorParameterType::Bool},  {"WallRunUp", AnimatorParameterType::Bool},
    {"WallLow", AnimatorParameterType::Bool},   {"WallHigh", AnimatorParameterType::Bool},
    {"Attack1", AnimatorParameterType::Bool},   {"Attack2", AnimatorParameterType::Bool},
    {"Sword", AnimatorParameterType::Bool},     {"Bow", AnimatorParameterType::Bool},
    {"Rifle", AnimatorParameterType::Bool},     {"Pistol", AnimatorParameterType::Bool},
    {"Top", AnimatorParameterType::Bool},       {"PickUp", AnimatorParameterType::Bool},
};
// Required on layer 0 of base and base_carry only. These are full names, group first. The text
// after the last dot is not always the state's own name: slash2.5 has a dot in it.
const char* const kContractStates[] = {
    "PunchCombo.Punch1",   "PunchCombo.Punch2",   "KickCombo.Kick1",       "KickCombo.Kick2",
    "SwordCombo_L.slash1", "SwordCombo_L.slash2", "SwordCombo_L.slash2.5", "SwordCombo_R.slash3",
    "SwordCombo_R.slash4", "SwordCombo_R.slash5", "WalkTree.TreeW",        "SprintTree.TreeS",
    "SneakTree.TreeSn",    "WallRun.RunL",        "WallRun.RunR",          "WallRun.RunUp"};
// Each of these must sit on at least one state of layer 0; which state carries it is left open.
const char* const kContractTags[] = {"Jump",       "Land",      "LedgeJump", "Fall",     "Dance",
                                     "Action",     "StandUp",   "Evade",     "WallRun",  "WalkTree",
                                     "SprintTree", "SneakTree", "Shoot",     "MoveTree", "Evade_F"};

// ---------------------------------------------------------------------------------------------------------------
// A stand-in for the hero controller's writes: the one-shot resets it does at the end of each step (a state
// tagged "Jump" clears "Jump", and so on), so the graphs can be driven as the game drives them.

class AnimContentProbe : public Behaviour {
public:
    // Names of the handlers in the order they were called, repeats included, so a test can compare
    // the whole sequence as well as count one name.
    std::vector<std::string> calls;
    // When null, pickupAnimHandler() clears the parameter and leaves the graph as it is.
    std::shared_ptr<AnimationGraph> carryGraph;
    bool resets = true;
    // While one is set, the early blows of its chain leave the attack parameter on, which lets the
    // next blow follow. The last blow of a chain clears the parameter whatever the flag says.
    bool atk1 = false, atk2 = false; ///< the controller's doAtk1 / doAtk2

    void HandleLandingEffect() { calls.push_back("HandleLandingEffect"); }
    void pickupAnimHandler()
    {
        // PickUp is cleared first, while the graph that played the pick-up is still in place. The
        // swap then happens inside the handler call itself, so the animator has to cope with
        // losing its graph at that moment.
        calls.push_back("pickupAnimHandler");
        auto* a = gameObject().getComponent<Animator>();
        a->setBool("PickUp", false);
        if (carryGraph) a->setGraph(carryGraph);
    }
    void HasPickedUp() { calls.push_back("HasPickedUp"); }
    void SwitchPersonInHand() { calls.push_back("SwitchPersonInHand"); }
    void ActiveCollider() { calls.push_back("ActiveCollider"); }
    size_t count(const std::string& c) const { return size_t(std::count(calls.begin(), calls.end(), c)); }

protected:
    void fixedUpdate() override
    {
        // Nothing is reset while layer 0 is in a transition, so a parameter that started one stays
        // set until the new state has taken over. A test must therefore allow for the blend before
        // it expects a parameter to be cleared.
        auto* a = gameObject().getComponent<Animator>();
        if (!resets || !a || !a->graph() || a->isInTransition(0)) return;
        AnimatorStateInfo st = a->getCurrentStateInfo(0);
        // Jump serves as the mark of a hero graph: a graph that lacks it gets none of the writes
        // below.
        if (!a->hasParameter("Jump")) return;
        // The state has a single tag, so one branch at most applies. Sneaking, Balancing and the
        // other modes are missing here on purpose of the chain: they stay as the test set them.
        if (st.isTag("Jump") || st.isTag("LedgeJump"))
            a->setBool("Jump", false);
        else if (st.isTag("Dance"))
            a->setBool("Dance", false);
        else if (st.isTag("Action")) {
            a->setBool("Pull", false);
            a->setBool("Push", false);
            a->setBool("Throw", false);
        } else if (st.isTag("StandUp")) {
            // Written while the hero is still in the tagged state, so the choice of get-up that
            // follows reads 3, whatever value was there before.
            a->setInteger("RandomM", 3);
            a->setBool("StandUp", false);
        }
        // With atk1 off, Punch1 at 0.6 keeps Attack1 and at 0.8 clears it, so no second punch
        // follows. With atk1 on, it stays set at 0.8 and Punch2 can start. Punch2 clears it at
        // once, which keeps the chain from starting over while the flag is still set.
        if ((st.isName("PunchCombo.Punch1") && st.normalizedTime > 0.7f && !atk1) || st.isName("PunchCombo.Punch2"))
            a->setBool("Attack1", false);
        if ((st.isName("KickCombo.Kick1") && st.normalizedTime > 0.7f && !atk2) || st.isName("KickCombo.Kick2"))
            a->setBool("Attack2", false);
        // The sword chains work like the punches but have two blows that can lead on, and decide
        // earlier, past 0.4 of the blow. Attack1 drives the left chain and Attack2 the right one.
        bool slashL = st.isName("SwordCombo_L.slash1") || st.isName("SwordCombo_L.slash2");
        if ((slashL && st.normalizedTime > 0.4f && !atk1) || st.isName("SwordCombo_L.slash2.5"))
            a->setBool("Attack1", false);
        bool slashR = st.isName("SwordCombo_R.slash3") || st.isName("SwordCombo_R.slash4");
        if ((slashR && st.normalizedTime > 0.4f && !atk2) || st.isName("SwordCombo_R.slash5"))
            a->setBool("Attack2", false);
        // All four directions are cleared, not just the one playing, so no other evade is left
        // waiting.
        if (st.isTag("Evade"))
            for (const char* e : {"Evade_F", "Evade_B", "Evade_L", "Evade_R"}) a->setBool(e, false);
        // A wall run keeps its parameter for as long as the hero is in the air. A test that wants
        // one to last must set Grounded to false first, or the parameter is cleared as soon as the
        // state is settled.
        if (st.isTag("WallRun") && a->getBool("Grounded"))
            for (const char* e : {"WallRunL", "WallRunR", "WallRunUp"}) a->setBool(e, false);
    }
};

// Makes the handlers callable by name, which is how animation events reach them. The strings must
// match the method names stored in the content, ActiveCollider for instance.
MF_REGISTER(AnimContentProbe)
{
    t.method("HandleLandingEffect", &AnimContentProbe::HandleLandingEffect);
    t.method("pickupAnimHandler", &AnimContentProbe::pickupAnimHandler);
    t.method("HasPickedUp", &AnimContentProbe::HasPickedUp);
    t.method("SwitchPersonInHand", &AnimContentProbe::SwitchPersonInHand);
    t.method("ActiveCollider", &AnimContentProbe::ActiveCollider);
}

/// The model a graph is made for: prefab and animated object (by path below its root).
std::pair<std::string, std::string> modelFor(const std::string& graph)
{
    // The hero's graphs match by prefix, one model for all six of a form; the others match by
    // their exact name.
    if (graph.find("anim/hero/robot_") == 0) return {"prefabs/characters/robolion.json", ""};
    if (graph.find("anim/hero/lion_") == 0) return {"prefabs/characters/lion.json", ""};
    if (graph == "anim/npc/criminal.json") return {"prefabs/characters/criminal.json", ""};
    if (graph == "anim/npc/criminal_rifle.json") return {"prefabs/characters/criminal_rifle.json", ""};
    if (graph == "anim/npc/enemy_robot.json") return {"prefabs/characters/enemy_robot.json", ""};
    if (graph == "anim/people/walking_person.json") return {"prefabs/people/walking_person.json", ""};
    // An unlisted graph gives two empty strings, so a graph that is to be driven through Rig needs
    // its own entry above.
    return {};
}

/// A world with the systems the generated models use.
void addSystems(mftest::World& w)
{
    // Called before any model is instantiated, so the systems are in place when the components
    // arrive.
    w.engine().addSystem<PathMoverSystem>();
    w.engine().addSystem<AnimationSystem>();
    w.engine().addSystem<PhysicsWorld>();
}

/// A character of the generated content playing a graph on the animator's fixed step, with the probe for the
/// controller's resets; records the states layer 0 passes through and the root motion it delivers.
struct Rig {
    explicit Rig(const std::string& graphName, double frame = 1.0 / 50.0) : world(frame)
    {
        // If the model does not load, the failure is recorded here and object, animator and probe
        // stay null.
        addSystems(world);
        auto [prefab, path] = modelFor(graphName);
        std::vector<std::string> errors;
        tmpl = SceneTemplate::load(prefab, errors);
        EXPECT_TRUE(tmpl) << graphName << ": no model " << prefab;
        if (!tmpl) return;
        // The whole set-up happens inside the callback, before the roots are handed back to the
        // world, so the model is complete when its first frame runs.
        world.build([&](Scene& s) {
            std::vector<GameObject*> roots = tmpl->instantiate(s);
            object = path.empty() ? roots[0] : roots[0]->findPath(path);
            // The graph alone is under test: the model's own game behaviours (the hero controller drives these
            // parameters from its ground probe) stay off, the probe stands in for them.
            for (auto& c : object->components())
                if (c->typeName() == "HeroCtrl" || c->typeName() == "HeroControllerExtension" ||
                    c->typeName() == "HeroCamera")
                    c->setEnabled(false);
            // The body stands where it is put; only the root motion is measured.
            std::vector<RigidBody*> bodies;
            roots[0]->getComponentsInChildren(bodies, true);
            for (RigidBody* b : bodies) b->setKinematic(true);
            animator = object->getComponent<Animator>();
            animator->updateMode = AnimatorUpdateMode::AnimatePhysics;
            // Speeds up the clips and the root motion with them: a clip made for 3.2 m/s moves the
            // body at 3.84 m/s. The tests of enemies and walkers set it back to 1.
            animator->speed = 1.2f; // the controller's animSpeed
            animator->setGraph(loadGraph(graphName));
            probe = object->addComponent<AnimContentProbe>();
            return roots;
        });
    }
    /// Runs for `seconds`, noting every state and summing root motion (in the object's own frame: it never turns).
    void run(double seconds)
    {
        // Part frames round up: 0.15 s at 0.02 s a frame is 7.5, so 8 frames run. The small
        // subtraction guards whole results against rounding: a quotient of 15.0000000001 gives 15
        // frames and not 16.
        long n = long(std::ceil(seconds / world.frameTime() - 1e-6));
        for (long i = 0; i < n; ++i) {
            world.frames(1);
            // Taken once after each frame and added to whatever moved holds already. A test that
            // measures one stretch sets moved to zero first.
            Vec3 d = animator->deltaPosition();
            moved = moved + d;
            AnimatorStateInfo st = animator->getCurrentStateInfo(0);
            // A state is noted only when it differs from the last one. Move, Move, Punch1, Move
            // becomes three entries, so returning to a state shows up but staying in it does not.
            // The look is taken once a frame, after the frame.
            if (seen.empty() || seen.back() != st.fullName) seen.push_back(st.fullName);
            tags.insert(st.tag);
            // The first access creates the entry as 0, so the maximum works from the first frame
            // on.
            maxTime[st.fullName] = std::max(maxTime[st.fullName], st.normalizedTime);
        }
    }
    // Looks at the whole life of the rig, not just the last run(). Tests use it for short states
    // that may be over by the time they look.
    bool passed(const std::string& state) const { return std::find(seen.begin(), seen.end(), state) != seen.end(); }
    std::string path() const
    {
        // Gives text such as "MoveTree.Move > PunchCombo.Punch1" for the failure messages.
        std::string s;
        for (auto& n : seen) s += (s.empty() ? "" : " > ") + n;
        return s;
    }
    AnimatorStateInfo now() const { return animator->getCurrentStateInfo(0); }

    // Declared first, so it is built before the other members and destroyed after them.
    mftest::World world;
    std::shared_ptr<SceneTemplate> tmpl;
    // This pointer and the two after it refer to objects that live in the world's scene; the rig
    // does not own them.
    GameObject* object = nullptr;
    Animator* animator = nullptr;
    AnimContentProbe* probe = nullptr;
    std::vector<std::string> seen;
    // Collected from the first run() on and never emptied, so a check that a tag is absent covers
    // everything the rig has done so far.
    std::set<std::string> tags;
    std::map<std::string, float> maxTime;
    Vec3 moved;
};

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Loading and the contract

TEST(AnimContent, EveryGraphAndClipLoadsWithoutAWord)
{
    std::vector<std::string> files = animFiles("anim");
    ASSERT_FALSE(files.empty()) << "no generated animation content under " << assetRoot() << "/anim";
    // Listens only from here on, so what is caught comes from loading the files. A file that loads
    // but logs a warning still fails the test at the end.
    WarningLines warnings;
    size_t graphs = 0;
    for (const std::string& f : files) {
        std::string err;
        if (isClipFile(f)) {
            EXPECT_TRUE(AnimationClip::loadAsset(f, err)) << f << ":\n" << err;
        } else {
            ++graphs;
            EXPECT_TRUE(AnimationGraph::loadAsset(f, err)) << f << ":\n" << err;
        }
    }
    // Two forms with six graphs each. This counts every graph found, enemies and people included,
    // so it is only a floor; the next test asks for the hero's files by name.
    EXPECT_GE(graphs, 12u) << "the hero's graphs are missing";
    EXPECT_TRUE(warnings.lines.empty()) << warnings.all();
}

TEST(AnimContent, HeroGraphsCarryTheControllersContract)
{
    for (const char* form : kHeroForms) {
        for (const char* which : kHeroGraphs) {
            std::string name = heroGraph(form, which);
            auto g = loadGraph(name);
            // loadGraph() has recorded the failure already; going on lets the other graphs be
            // checked in the same run.
            if (!g) continue;
            for (auto& [param, type] : kContractParameters) {
                int i = g->findParameter(param);
                // Fatal, because the index is used as a subscript on the next line and a missing
                // parameter gives a negative one.
                ASSERT_GE(i, 0) << name << ": no parameter " << param;
                EXPECT_EQ(g->parameters()[size_t(i)].type, type) << name << ": " << param;
            }
            // Layer 1 is the feet, layer 2 the aim look: both with an IK pass, whatever the graph.
            ASSERT_GE(g->layers().size(), 3u) << name;
            EXPECT_TRUE(g->layers()[1].ikPass) << name;
            EXPECT_TRUE(g->layers()[2].ikPass) << name;
            std::string w = which;
            // Climbing, swimming and flying graphs need the parameters and the IK layers but not
            // the states and tags of the on-foot graph.
            if (w != "base" && w != "base_carry") continue;
            const AnimatorLayerDef& L = g->layers()[0];
            for (const char* s : kContractStates) {
                int i = L.findState(s);
                ASSERT_GE(i, 0) << name << ": no state " << s;
                // Shows that the lookup matched the full name, so the group in front of the dot is
                // right as well.
                EXPECT_EQ(L.states[size_t(i)].fullName, s) << name;
            }
            std::set<std::string> tags;
            for (auto& s : L.states) tags.insert(s.tag);
            for (const char* tag : kContractTags) EXPECT_TRUE(tags.count(tag)) << name << ": no state tagged " << tag;
            // For base the index must be 0 or more, so the state has to exist. For base_carry -1
            // passes too, which makes the state optional there.
            EXPECT_GE(L.findState("Action.PickUp"), w == "base" ? 0 : -1) << name;
        }
    }
}

// Every bone path a file poses is found below the object it is made for, on the generated models.
TEST(AnimContent, EveryPosedBoneExistsOnItsModel)
{
    // One row pairs files with a model. The files text is matched as a prefix, so a row may cover
    // a whole folder, and the same file may stand in several rows when several models play it, as
    // lying.json does with four.
    struct Use {
        std::string files;  ///< a folder prefix or one file
        std::string prefab; ///< the model
        std::string object; ///< the animated object, by path below the model's root ("" the root)
    };
    const std::vector<Use> uses = {
        {"anim/hero/robot_", "prefabs/characters/robolion.json", ""},
        {"anim/clips/robot/", "prefabs/characters/robolion.json", ""},
        {"anim/hero/lion_", "prefabs/characters/lion.json", ""},
        {"anim/clips/lion/", "prefabs/characters/lion.json", ""},
        {"anim/npc/criminal.json", "prefabs/characters/criminal.json", ""},
        {"anim/npc/criminal_rifle.json", "prefabs/characters/criminal_rifle.json", ""},
        {"anim/npc/enemy_robot.json", "prefabs/characters/enemy_robot.json", ""},
        {"anim/people/walking_person.json", "prefabs/people/walking_person.json", ""},
        {"anim/clips/people/GotShot.json", "prefabs/people/standing_person.json", ""},
        {"anim/clips/people/GotShot.json", "prefabs/people/officer.json", ""},
        {"anim/clips/people/run.json", "prefabs/characters/criminal.json", ""},
        {"anim/clips/people/driver_idle.json", "prefabs/people/ambulance_driver.json", ""},
        {"anim/people/lying.json", "prefabs/people/injured_person.json", ""},
        {"anim/people/lying.json", "prefabs/people/dying_person.json", ""},
        {"anim/people/lying.json", "prefabs/people/patient.json", ""},
        {"anim/people/lying.json", "prefabs/people/officer_down.json", ""},
        {"anim/people/carried.json", "prefabs/people/person_in_hand.json", ""},
        {"anim/clips/props/gun_open.json", "prefabs/characters/robolion.json", "Hips/Spine/Chest/MiniGun.L"},
        {"anim/clips/props/gun_close.json", "prefabs/characters/robolion.json", "Hips/Spine/Chest/MiniGun.R"},
        {"anim/clips/props/wheel_spin.json", "prefabs/vehicles/sedan.json", "Wheel.FL"},
        {"anim/clips/rigs/transform_lion_to_robot.json", "prefabs/characters/transform_lion_to_robot.json", ""},
        {"anim/clips/rigs/transform_robot_to_lion.json", "prefabs/characters/transform_robot_to_lion.json", ""},
        {"anim/clips/rigs/transform_robot_to_bike.json", "prefabs/characters/transform_robot_to_bike.json", ""},
        {"anim/clips/rigs/transform_bike_to_robot.json", "prefabs/characters/transform_bike_to_robot.json", ""},
        {"anim/clips/rigs/jet_to_robot.json", "prefabs/characters/robot_jet_pair.json", "RoboTransform"},
        {"anim/clips/rigs/robot_to_jet.json", "prefabs/characters/robot_jet_pair.json", "RoboTransform"},
    };
    std::vector<std::string> all = animFiles("anim");
    // One world serves all rows. Each model is taken down at the end of its row before the next
    // one is built.
    mftest::World world;
    addSystems(world);
    for (const Use& u : uses) {
        std::vector<std::string> errors;
        auto t = SceneTemplate::load(u.prefab, errors);
        ASSERT_TRUE(t) << u.prefab;
        std::vector<GameObject*> roots;
        world.build([&](Scene& s) {
            roots = t->instantiate(s);
            return roots;
        });
        ASSERT_FALSE(roots.empty());
        // Paths in the files are relative to the animated object, which for the guns, the wheel
        // and the jet pair is not the root of the model.
        GameObject* obj = u.object.empty() ? roots[0] : roots[0]->findPath(u.object);
        ASSERT_TRUE(obj) << u.prefab << ": no object " << u.object;
        size_t checked = 0;
        for (const std::string& f : all) {
            if (f.rfind(u.files, 0) != 0) continue;
            std::vector<std::string> paths;
            std::string err;
            // A clip names its bones in its tracks, while a graph gives its own list; both end up
            // as paths checked in the same way.
            if (isClipFile(f)) {
                auto c = AnimationClip::loadAsset(f, err);
                ASSERT_TRUE(c) << err;
                for (auto& tr : c->tracks()) paths.push_back(tr.path);
            } else {
                auto g = AnimationGraph::loadAsset(f, err);
                ASSERT_TRUE(g) << err;
                paths = g->bones();
            }
            // An empty path is accepted because it stands for the animated object itself, which
            // has already been found.
            for (auto& p : paths)
                EXPECT_TRUE(p.empty() || obj->findPath(p))
                    << f << " poses \"" << p << "\", which " << u.prefab << " lacks below " << obj->path();
            ++checked;
        }
        // Without this, a row whose files were renamed or moved would match nothing and pass
        // without checking a bone.
        EXPECT_GT(checked, 0u) << "no files for " << u.files;
        // The extra frame gives the world a step to finish the removal before the next model is
        // built.
        for (GameObject* r : roots) world.scene().destroy(r);
        world.frames(1);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Driving the on-foot graph as the controller does

class HeroGraph : public ::testing::TestWithParam<const char*> {
protected:
    // The parameter is "robot" or "lion", so each test below runs on that form's on-foot graph.
    std::string base() const { return heroGraph(GetParam(), "base"); }
};

TEST_P(HeroGraph, LocomotionMovesForwardAtTheTunedSpeeds)
{
    // Clip speeds before the animator's 1.2 and the controller's moveSpeed: run 3.2, walk 1.5, sprint 6, sneak 1.
    struct Case {
        const char* mode;
        const char* state;
        float speed;
    } cases[] = {{nullptr, "MoveTree.Move", 3.2f},
                 {"Walking", "WalkTree.TreeW", 1.5f},
                 {"Sprinting", "SprintTree.TreeS", 6.0f},
                 {"Sneaking", "SneakTree.TreeSn", 1.0f}};
    for (const Case& c : cases) {
        // A fresh rig for each case, so no parameter or state is carried over from the one before.
        // A null mode sets nothing and tests the tree that plays by default.
        Rig r(base());
        if (c.mode) r.animator->setBool(c.mode, true);
        r.animator->setFloat("AxisY", 1);
        // This second lets the blend into the tree finish. Its motion is thrown away below, as it
        // would pull the average down.
        r.run(1.0);
        ASSERT_TRUE(r.now().isName(c.state)) << c.state << ": " << r.path();
        r.moved = {};
        r.run(2.0);
        // The run should cover 3.2 x 1.2 x 2 = 7.68 m in the two seconds, 3.84 m/s, and may be off
        // by 0.05 x 3.2 = 0.16 m/s. The tolerance grows with the speed: for sneaking it is 0.05.
        EXPECT_NEAR(r.moved.z / 2.0f, c.speed * 1.2f, 0.05f * c.speed) << c.state;
        EXPECT_NEAR(r.moved.x, 0, 0.05f) << c.state;
        // Backwards and sideways move the body that way too.
        r.animator->setFloat("AxisY", -1);
        // The direction change also gets time to blend, or the sum would still hold some forward
        // motion.
        r.run(0.6);
        r.moved = {};
        r.run(1.0);
        EXPECT_LT(r.moved.z, -0.5f) << c.state;
        // The forward axis has to go back to zero first, otherwise the motion would be a diagonal.
        r.animator->setFloat("AxisY", 0);
        r.animator->setFloat("AxisX", 1);
        r.run(0.6);
        r.moved = {};
        r.run(1.0);
        EXPECT_GT(r.moved.x, 0.5f) << c.state;
        // Switching the mode back goes home to the run tree.
        if (c.mode) {
            r.animator->setBool(c.mode, false);
            r.run(0.5);
            EXPECT_TRUE(r.now().isTag("MoveTree")) << c.state << ": " << r.path();
        }
    }
}

TEST_P(HeroGraph, JumpPlaysAJumpStateAndLandsOnlyWhenTheLandingTimerAllows)
{
    Rig r(base());
    r.animator->setBool("Jump", true);
    // Five frames are enough to be in a Jump state but perhaps not to have finished the
    // transition, during which the probe resets nothing. That is why the cleared parameter is
    // checked only after the next run.
    r.run(0.1);
    EXPECT_TRUE(r.now().isTag("Jump")) << r.path();
    r.run(0.1);
    EXPECT_FALSE(r.animator->getBool("Jump")) << "the controller clears Jump once a Jump state plays";
    // Airborne: the first 0.2 s CanLand is false; the probe still reaching the ground then must not land it.
    r.animator->setBool("Grounded", true);
    // Both values are written between frames, so the graph never sees Grounded and CanLand true
    // together. The same holds for the swap back below, where Grounded drops before CanLand rises.
    r.animator->setBool("CanLand", false);
    r.run(0.3);
    r.animator->setBool("Grounded", false);
    r.animator->setBool("CanLand", true);
    r.run(0.3);
    // The tags cover all frames since the start, so even a single frame in a landing state would
    // fail this.
    EXPECT_FALSE(r.tags.count("Land")) << r.path();
    r.animator->setBool("Grounded", true);
    r.run(0.1);
    EXPECT_TRUE(r.now().isTag("Land")) << r.path();
    // The count must be exactly one: a landing that missed its event or fired it twice would both
    // fail.
    EXPECT_EQ(r.probe->count("HandleLandingEffect"), 1u);
    r.run(1.0);
    EXPECT_TRUE(r.now().isTag("MoveTree")) << r.path();
    EXPECT_FALSE(r.tags.count("Fall")) << "a plain jump never reaches the ragdoll's fall state: " << r.path();
}

TEST_P(HeroGraph, ALongFallPassesTheRagdollTimeAndAShortOneDoesNot)
{
    // Walking off an edge: the controller's CanLand turns true 0.2 s into the air.
    Rig r(base());
    r.animator->setBool("Grounded", false);
    r.animator->setBool("CanLand", false);
    r.run(0.2);
    r.animator->setBool("CanLand", true);
    r.run(0.5);
    // 0.2 s without CanLand and 0.5 s with it make 0.7 s in the air. After the next run the total
    // is 2.0 s, which is long enough for the fall state and for its clip to pass 0.4.
    EXPECT_FALSE(r.now().isTag("Fall")) << "0.7 s down is no fall yet: " << r.path();
    r.run(1.3);
    ASSERT_TRUE(r.now().isTag("Fall")) << r.path();
    EXPECT_GT(r.now().normalizedTime, 0.4f) << "the controller starts the ragdoll past 0.4";
    // A drop of one storey lands on its feet.
    Rig s(base());
    s.animator->setBool("Grounded", false);
    s.animator->setBool("CanLand", false);
    s.run(0.2);
    s.animator->setBool("CanLand", true);
    s.run(0.5);
    s.animator->setBool("Grounded", true);
    s.run(0.3);
    EXPECT_TRUE(s.now().isTag("Land")) << s.path();
    EXPECT_FALSE(s.tags.count("Fall")) << s.path();
}

TEST_P(HeroGraph, CombatChainsFollowTheAttackParameters)
{
    {
        // One punch press: Attack1 set for the 0.5 s of combat gives the one-two, then back to the run tree.
        Rig r(base());
        // Stops the probe from clearing Attack1 late in Punch1, so the second punch can follow. It
        // is Punch2 that then clears the parameter.
        r.probe->atk1 = true;
        r.animator->setBool("Attack1", true);
        r.run(0.5);
        r.probe->atk1 = false;
        r.run(1.2);
        EXPECT_TRUE(r.passed("PunchCombo.Punch1")) << r.path();
        EXPECT_TRUE(r.passed("PunchCombo.Punch2")) << r.path();
        EXPECT_TRUE(r.now().isTag("MoveTree")) << r.path();
        EXPECT_FALSE(r.animator->getBool("Attack1"));
        // At least one hit event for each of the two punches.
        EXPECT_GE(r.probe->count("ActiveCollider"), 2u);
    }
    {
        // The same press for the kicks: atk2 guards Attack2, and Kick2 clears it. The second kick
        // gets a little longer to finish.
        Rig r(base());
        r.probe->atk2 = true;
        r.animator->setBool("Attack2", true);
        r.run(0.5);
        r.probe->atk2 = false;
        r.run(1.5);
        EXPECT_TRUE(r.passed("KickCombo.Kick1")) << r.path();
        EXPECT_TRUE(r.passed("KickCombo.Kick2")) << r.path();
        EXPECT_TRUE(r.now().isTag("MoveTree")) << r.path();
    }
    // The first pair spells out its type because the element type of the list is deduced from it;
    // the pair after it can then be written as plain braces.
    for (auto [attack, chain] :
         {std::pair<const char*, std::vector<std::string>>{
              "Attack1", {"SwordCombo_L.slash1", "SwordCombo_L.slash2", "SwordCombo_L.slash2.5"}},
          {"Attack2", {"SwordCombo_R.slash3", "SwordCombo_R.slash4", "SwordCombo_R.slash5"}}}) {
        // A sword drawn and the button held: the whole chain, each blow once, then home.
        Rig r(base());
        // With Sword set, the same attack parameters lead to the sword chains and no longer to
        // punches and kicks.
        r.animator->setBool("Sword", true);
        (std::string(attack) == "Attack1" ? r.probe->atk1 : r.probe->atk2) = true;
        r.animator->setBool(attack, true);
        r.run(1.6);
        // The last blow has cleared the parameter by itself; letting go of both flags keeps the
        // probe from holding anything open on the way home.
        r.probe->atk1 = r.probe->atk2 = false;
        r.run(1.5);
        // Keeps only the sword states, in the order they were played. Comparing the whole list
        // fails on a missing blow, a wrong order and a chain that starts again.
        std::vector<std::string> blows;
        for (auto& s : r.seen)
            if (s.find("SwordCombo") == 0) blows.push_back(s);
        EXPECT_EQ(blows, chain) << r.path();
        EXPECT_TRUE(r.now().isTag("MoveTree")) << r.path();
    }
    {
        // A rifle drawn: Attack1 shoots while held, and stops when let go.
        Rig r(base());
        r.animator->setBool("Rifle", true);
        r.animator->setBool("Attack1", true);
        r.run(0.5);
        EXPECT_TRUE(r.now().isTag("Shoot")) << r.path();
        // The test has to do this itself: the probe clears Attack1 only in the punch and left
        // sword states, not while shooting.
        r.animator->setBool("Attack1", false);
        r.run(0.5);
        EXPECT_TRUE(r.now().isTag("MoveTree")) << r.path();
    }
}

TEST_P(HeroGraph, GesturesEvadesAndGettingUpPlayTheirTaggedStates)
{
    // Several parameters may be needed for one state, as with the dances, where Dance starts one
    // and RandomM picks which.
    struct Case {
        std::vector<std::pair<const char*, int>> set; ///< bools (value 1) and ints
        const char* state;
        const char* tag;
        Vec3 direction; ///< of the root motion, or zero
    } cases[] = {
        {{{"Dance", 1}, {"RandomM", 1}}, "Dance.Dance1", "Dance", {}},
        {{{"Dance", 1}, {"RandomM", 2}}, "Dance.Dance2", "Dance", {}},
        {{{"Dance", 1}, {"RandomM", 3}}, "Dance.Dance3", "Dance", {}},
        {{{"Pull", 1}}, "Action.Pull", "Action", {}},
        {{{"Push", 1}}, "Action.Push", "Action", {}},
        {{{"Throw", 1}}, "Action.Throw", "Action", {}},
        {{{"Evade_F", 1}}, "Evade.Forward", "Evade", {0, 0, 1}},
        {{{"Evade_B", 1}}, "Evade.Back", "Evade", {0, 0, -1}},
        {{{"Evade_L", 1}}, "Evade.Left", "Evade", {-1, 0, 0}},
        {{{"Evade_R", 1}}, "Evade.Right", "Evade", {1, 0, 0}},
        {{{"StandUp", 1}}, "StandUp.Lying", "StandUp", {}},
        {{{"Balancing", 1}}, "Balance.Beam", "Balance", {}},
    };
    for (const Case& c : cases) {
        Rig r(base());
        for (auto& [name, v] : c.set) {
            // RandomM is the only integer in the contract, so every other name in the table can be
            // set as a bool.
            if (std::string(name) == "RandomM")
                r.animator->setInteger(name, v);
            else
                r.animator->setBool(name, v != 0);
        }
        r.run(0.4);
        // Asks whether the state was passed and not whether it is playing, since after 0.4 s a
        // short one may have moved on.
        EXPECT_TRUE(r.passed(c.state)) << c.state << ": " << r.path();
        EXPECT_TRUE(r.tags.count(c.tag)) << c.state;
        r.run(4.2);
        // A zero vector means that no direction is checked. Otherwise the body must travel more
        // than 1 m that way: for Evade_L a motion of (-1.5, 0, 0) times (-1, 0, 0) gives 1.5 and
        // passes.
        if (c.direction.sqrLength() > 0) {
            EXPECT_GT(dot(r.moved, c.direction), 1.0f)
                << c.state << " moves the body " << r.moved.x << ", " << r.moved.z;
        }
        // The probe never clears Balancing, so the hero stays on the beam and does not go home.
        if (std::string(c.state) == "Balance.Beam") continue;
        // Each runs once and goes home (dances end after their loops without a stick).
        EXPECT_TRUE(r.now().isTag("MoveTree")) << c.state << ": " << r.path();
    }
    // The forward evade rolls on in a state of its own tag, where the aim look rests.
    Rig r(base());
    r.animator->setBool("Evade_F", true);
    r.run(0.5);
    EXPECT_TRUE(r.passed("Evade.ForwardRoll")) << r.path();
    EXPECT_TRUE(r.tags.count("Evade_F"));
    // The stand-up the controller asks for (RandomM 3) is the plain get-up.
    Rig u(base());
    // RandomM is not set here. The probe writes 3 during the lying state, and that value selects
    // GetUp3.
    u.animator->setBool("StandUp", true);
    u.run(1.0);
    EXPECT_TRUE(u.passed("StandUp.GetUp3")) << u.path();
    EXPECT_FALSE(u.passed("StandUp.KipUp")) << u.path();
}

TEST_P(HeroGraph, WallRunsStartInTheAirAndEndOnTheGround)
{
    for (auto [param, state] : {std::pair<const char*, const char*>{"WallRunL", "WallRun.RunL"},
                                {"WallRunR", "WallRun.RunR"},
                                {"WallRunUp", "WallRun.RunUp"}}) {
        Rig r(base());
        r.animator->setBool("Jump", true);
        r.run(0.15);
        // Has to come with the wall run parameter: while Grounded is true the probe clears that
        // parameter as soon as the WallRun state is settled.
        r.animator->setBool("Grounded", false);
        r.animator->setBool(param, true);
        r.run(0.3);
        EXPECT_TRUE(r.now().isName(state)) << r.path();
        EXPECT_TRUE(r.now().isTag("WallRun"));
        // A jump off the wall is a Jump state; the controller clears the parameter there.
        r.animator->setBool("Jump", true);
        r.run(0.2);
        EXPECT_TRUE(r.now().isTag("Jump")) << r.path();
        // Done by hand, because the probe clears it only in a WallRun state with Grounded true,
        // and the hero has already left the wall by then.
        r.animator->setBool(param, false);
        r.animator->setBool("Grounded", true);
        r.run(1.5);
        EXPECT_TRUE(r.now().isTag("MoveTree")) << r.path();
    }
}

TEST_P(HeroGraph, PickingUpCallsTheExtensionThenSwapsToTheCarryingGraph)
{
    Rig r(base());
    // Loaded before the pick-up starts, since the swap happens in the middle of a run, when the
    // handler is called.
    r.probe->carryGraph = loadGraph(heroGraph(GetParam(), "base_carry"));
    r.animator->setBool("PickUp", true);
    r.run(0.2);
    EXPECT_TRUE(r.now().isTag("PickUp")) << r.path();
    r.run(2.0);
    // The exact list proves both the order and that the pick-up plays once; if PickUp were left
    // set and played again, names would repeat.
    EXPECT_EQ(r.probe->calls, (std::vector<std::string>{"SwitchPersonInHand", "HasPickedUp", "pickupAnimHandler"}));
    // Compares pointers: the animator must hold the very graph the probe was given.
    EXPECT_EQ(r.animator->graph(), r.probe->carryGraph);
    EXPECT_TRUE(r.now().isTag("MoveTree")) << r.path();
    // Carrying, the hero still walks with root motion.
    r.animator->setFloat("AxisY", 1);
    r.run(0.5);
    r.moved = {};
    r.run(1.0);
    // A loose lower bound; the exact speeds are measured in the locomotion test.
    EXPECT_GT(r.moved.z, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Forms, HeroGraph, ::testing::ValuesIn(kHeroForms));

TEST(AnimContent, FlyingSwimmingAndClimbingGraphsRunAndReactToTheController)
{
    for (const char* form : kHeroForms) {
        // Each graph gets its own rig and so its own world; none of them sees what the others did.
        Rig fly(heroGraph(form, "fly"));
        fly.run(1.0);
        // Either state is a valid start here, because the test sets neither Grounded nor an axis.
        EXPECT_TRUE(fly.now().isName("Fly.Hover") || fly.now().isName("Fly.Ground")) << fly.path();
        Rig climb(heroGraph(form, "climb"));
        climb.run(0.6);
        EXPECT_TRUE(climb.now().isName("Climb.Hang")) << climb.path();
        climb.animator->setBool("Top", true);
        climb.run(0.2);
        EXPECT_TRUE(climb.now().isName("Climb.PullUp")) << climb.path();
        Rig swim(heroGraph(form, "swim"));
        // WaterLevel is not in the contract that all hero graphs share, so it is checked here, on
        // the one graph that is asked for it.
        EXPECT_TRUE(swim.animator->hasParameter("WaterLevel"));
        swim.animator->setFloat("AxisY", 1);
        swim.run(1.0);
        EXPECT_TRUE(swim.now().isName("Swim.Move")) << swim.path();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Enemies, people and the tutorial button

TEST(AnimContent, EnemyGraphsWalkAimShootAndDieOnce)
{
    for (const char* name : {"anim/npc/criminal.json", "anim/npc/criminal_rifle.json", "anim/npc/enemy_robot.json"}) {
        Rig r(name);
        // Undoes the hero's 1.2, so that the Speed parameter can be read directly as metres per
        // second: 1.6 must give 1.6 m in the second measured.
        r.animator->speed = 1;
        r.animator->setFloat("Speed", 1.6f);
        r.run(1.0);
        r.moved = {};
        r.run(1.0);
        EXPECT_NEAR(r.moved.z, 1.6f, 0.1f) << name << ": walk root motion matches Speed";
        r.animator->setBool("Aim", true);
        r.animator->setFloat("Speed", 0);
        r.run(0.5);
        EXPECT_TRUE(r.now().isTag("Aim")) << name << ": " << r.path();
        // A trigger, not a bool: the test never takes it back, and the graph still has to return
        // to aiming by itself.
        r.animator->setTrigger("Shoot");
        r.run(0.1);
        EXPECT_TRUE(r.now().isTag("Shoot")) << name << ": " << r.path();
        r.run(0.5);
        EXPECT_TRUE(r.now().isTag("Aim")) << name << ": " << r.path();
        r.animator->setTrigger("Hit");
        r.run(0.1);
        EXPECT_TRUE(r.now().isTag("Hit")) << name;
        // Set while the flinch is still playing, so death has to win over it.
        r.animator->setBool("Dead", true);
        r.run(2.0);
        EXPECT_TRUE(r.now().isName("Death.Die")) << name << ": " << r.path();
        // At 1 or more the clip has run to its end and the state is still the same, so the body
        // stays in its last pose.
        EXPECT_GE(r.now().normalizedTime, 1.0f);
        r.animator->setTrigger("Hit");
        r.run(0.3);
        EXPECT_TRUE(r.now().isName("Death.Die")) << name << ": the dead do not flinch";
    }
}

TEST(AnimContent, TheWalkerStumblesWhenHitAndStaysDown)
{
    Rig r("anim/people/walking_person.json");
    r.animator->speed = 1;
    r.run(1.0);
    EXPECT_TRUE(r.now().isName("Walk.Walk"));
    r.animator->setBool("Stumble", true);
    r.run(0.1);
    EXPECT_TRUE(r.now().isName("Stumble.Hit")) << r.path();
    // Stumble is left set all this time, so this also shows that the hit does not play over and
    // over.
    r.run(3.0);
    EXPECT_TRUE(r.now().isName("Stumble.Down")) << r.path();
}

TEST(AnimContent, EnablingTheButtonsAnimatorStartsItsPulse)
{
    mftest::World world;
    world.engine().addSystem<AnimationSystem>();
    ScalePulse* pulse = nullptr;
    Animator* a = nullptr;
    world.build([&](Scene& s) {
        GameObject* b = s.createObject("TransformButton");
        pulse = b->addComponent<ScalePulse>();
        a = b->addComponent<Animator>();
        a->setGraph(loadGraph("anim/ui/transform_button_pulse.json"));
        // Switched off inside the build callback, so the animator gets no frame in which it could
        // start the pulse early.
        a->setEnabled(false);
        return std::vector<GameObject*>{b};
    });
    world.frames(5);
    EXPECT_FALSE(pulse->isPlaying());
    // Started only now, so that it catches what enabling the animator logs and nothing from the
    // build.
    WarningLines warnings;
    a->setEnabled(true);
    world.frames(2);
    // The test never touches the pulse itself, so it can only have been started through the
    // animator's graph.
    EXPECT_TRUE(pulse->isPlaying());
    EXPECT_TRUE(warnings.lines.empty()) << warnings.all();
}

// ---------------------------------------------------------------------------------------------------------------
// Poses, read on the real models: the silhouettes say what the clips are.

namespace {

/// A model instance whose animated object holds one clip at a chosen moment.
struct Model {
    // Works for models with and without an animator on the animated object: animator stays null if
    // there is none, which the clip player tests accept. pose() needs one.
    Model(const std::string& prefab, const std::string& animated)
    {
        addSystems(world);
        std::vector<std::string> errors;
        tmpl = SceneTemplate::load(prefab, errors);
        EXPECT_TRUE(tmpl) << prefab;
        if (!tmpl) return;
        world.build([&](Scene& s) {
            roots = tmpl->instantiate(s);
            return roots;
        });
        object = animated.empty() ? roots[0] : roots[0]->findPath(animated);
        EXPECT_TRUE(object) << animated;
        if (object) animator = object->getComponent<Animator>();
    }
    void pose(const std::string& clip, float t)
    {
        // This ends pose() only, not the test that called it, which is why the pose tests check
        // the animator themselves before they start.
        ASSERT_TRUE(animator) << "no animator on " << object->path();
        std::string err;
        // Wraps the clip in a graph with one layer and one state, so it plays without blending or
        // other layers. The path is pasted into the JSON as it is and must hold no quotes or
        // backslashes.
        auto g = AnimationGraph::fromString(R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": ")" + clip +
                                                R"("}]}]})",
                                            "pose " + clip, err);
        ASSERT_TRUE(g) << err;
        animator->setGraph(g);
        // At speed 0 the frame below writes the pose but does not move on from t, so the bones are
        // read at exactly the asked moment.
        animator->speed = 0;
        animator->play("S", 0, t);
        world.frames(1);
    }
    /// A bone's position in the animated object's frame (which faces +Z).
    Vec3 at(const std::string& bone) const
    {
        // The bone is looked up by name at any depth. Its world position is turned into the
        // object's frame, so where the model stands does not matter. A missing bone fails the test
        // and gives the origin.
        GameObject* b = object->findDescendant(bone);
        EXPECT_TRUE(b) << bone;
        if (!b) return {};
        return object->transform().inverseTransformPoint(b->transform().position());
    }
    mftest::World world;
    std::shared_ptr<SceneTemplate> tmpl;
    std::vector<GameObject*> roots;
    GameObject* object = nullptr;
    Animator* animator = nullptr;
};

// The moment a blow lands, taken from the clip's first ActiveCollider event and passed on to
// pose(). Retiming a clip therefore moves the checks with it. A clip without such an event is
// looked at in its middle.
float hitTime(const std::string& clip)
{
    std::string err;
    auto c = AnimationClip::loadAsset(clip, err);
    EXPECT_TRUE(c) << err;
    if (c)
        for (auto& e : c->events())
            if (e.method == "ActiveCollider") return e.time;
    return 0.5f;
}

} // namespace

TEST(AnimContentPoses, TheRobotsBlowsReachAndItsFeetStayOnTheGround)
{
    Model m("prefabs/characters/robolion.json", "");
    ASSERT_TRUE(m.animator);
    const std::string c = "anim/clips/robot/";
    m.pose(c + "idle.json", 0);
    // Copied out of the idle pose now, because the next pose() moves the same bones. Later checks
    // compare with these values.
    Vec3 hand = m.at("Hand.R"), foot = m.at("Foot.R"), hips = m.at("Hips");
    float floor = std::min(m.at("Foot.L").y, foot.y);
    m.pose(c + "punch1.json", hitTime(c + "punch1.json"));
    EXPECT_GT(m.at("Hand.R").z, hand.z + 0.6f) << "a straight right reaches forward";
    EXPECT_GT(m.at("Hand.R").y, hips.y + 0.3f) << "at shoulder height";
    m.pose(c + "punch2.json", hitTime(c + "punch2.json"));
    EXPECT_GT(m.at("Hand.L").z, 0.4f) << "the left hook comes round in front";
    m.pose(c + "kick1.json", hitTime(c + "kick1.json"));
    EXPECT_GT(m.at("Foot.R").y, 0.8f) << "a front kick lifts the foot high";
    EXPECT_GT(m.at("Foot.R").z, 0.6f);
    m.pose(c + "kick2.json", hitTime(c + "kick2.json"));
    EXPECT_GT(m.at("Foot.L").y, 0.8f) << "the roundhouse too";
    // A fixed early moment: the wind-up is what is looked at here, before the blade comes down.
    m.pose(c + "slash2.5.json", 0.25f);
    EXPECT_GT(m.at("Hand.R").y, 2.2f) << "the overhead cut winds up above the head";
    // Walking: the feet take turns in front, and the lower one stays on the ground through the cycle.
    m.pose(c + "walk_f.json", 0);
    // Kept from the start of the cycle. Half a cycle later the difference must have changed its
    // sign, which shows that the feet swap.
    float lead = m.at("Foot.L").z - m.at("Foot.R").z;
    m.pose(c + "walk_f.json", 0.5f);
    EXPECT_GT(lead, 0.3f) << "the left foot strikes first";
    EXPECT_LT(m.at("Foot.L").z - m.at("Foot.R").z, -0.3f);
    for (const char* clip : {"walk_f", "run_f", "sneak_f", "idle", "land", "shoot_rifle"})
        for (float t : {0.15f, 0.3f, 0.45f, 0.7f, 0.9f}) {
            m.pose(c + clip + ".json", t);
            // Only the lower foot has to be at floor height; the other may be lifted in a step.
            float low = std::min(m.at("Foot.L").y, m.at("Foot.R").y);
            // A run lifts both feet off the ground for part of each stride, so it gets 0.13. The
            // other clips must keep a foot within 0.03 of the idle height.
            EXPECT_NEAR(low, floor, std::string(clip) == "run_f" ? 0.13f : 0.03f) << clip << " at " << t;
        }
    m.pose(c + "sneak_idle.json", 0);
    EXPECT_LT(m.at("Hips").y, hips.y - 0.2f) << "sneaking crouches";
    m.pose(c + "standup_lying.json", 0);
    EXPECT_LT(m.at("Head").y, 0.8f) << "the stand-up starts lying down";
    m.pose(c + "dance1.json", 0.25f);
    EXPECT_GT(m.at("Hand.L").y, m.at("Head").y) << "the first dance waves the arms above the head";
    m.pose(c + "fly_f.json", 0);
    EXPECT_GT(m.at("Head").z, 0.8f) << "flying forward lies along the flight";
}

TEST(AnimContentPoses, TheAnimalsPawsSwipeAndItsLegsPlantWhileWalking)
{
    Model m("prefabs/characters/lion.json", "");
    ASSERT_TRUE(m.animator);
    const std::string c = "anim/clips/lion/";
    m.pose(c + "idle.json", 0);
    // The lowest of the four feet in the idle pose serves as the ground for the walking checks
    // below.
    float floor = std::min({m.at("FrontFoot.L").y, m.at("FrontFoot.R").y, m.at("HindFoot.L").y, m.at("HindFoot.R").y});
    Vec3 paw = m.at("FrontFoot.R");
    m.pose(c + "punch1.json", hitTime(c + "punch1.json"));
    EXPECT_GT(m.at("FrontFoot.R").y, paw.y + 0.4f) << "a swipe raises the paw";
    m.pose(c + "kick1.json", hitTime(c + "kick1.json"));
    EXPECT_GT(m.at("HindFoot.L").y, 0.4f) << "the buck throws the hind legs up";
    // Forward is +Z, so a foot that is 0.3 below the hips in z is behind them.
    EXPECT_LT(m.at("HindFoot.L").z, m.at("Hips").z - 0.3f) << "and back";
    m.pose(c + "dance1.json", 0);
    EXPECT_GT(m.at("Head").y, 1.7f) << "begging sits up";
    for (const char* clip : {"walk_f", "run_f", "idle"})
        for (float t : {0.0f, 0.3f, 0.6f, 0.85f}) {
            m.pose(c + clip + ".json", t);
            float low =
                std::min({m.at("FrontFoot.L").y, m.at("FrontFoot.R").y, m.at("HindFoot.L").y, m.at("HindFoot.R").y});
            // One planted paw is enough, and all three clips share one tolerance.
            EXPECT_NEAR(low, floor, 0.06f) << clip << " at " << t;
        }
}

// ---------------------------------------------------------------------------------------------------------------
// Clips played by clip players

namespace {

std::shared_ptr<AnimationClip> clipAsset(const std::string& name)
{
    // On failure the null pointer is still returned and ends up in the player's clip list; the
    // recorded failure says which file it was.
    std::string err;
    auto c = AnimationClip::loadAsset(name, err);
    EXPECT_TRUE(c) << name << ":\n" << err;
    return c;
}

} // namespace

TEST(AnimContentPlayers, MinigunBarrelsOpenWellInsideTheFireRoutinesWait)
{
    Model m("prefabs/characters/robolion.json", "");
    for (const char* side : {"MiniGun.L", "MiniGun.R"}) {
        GameObject* gun = m.object->findDescendant(side);
        ASSERT_TRUE(gun);
        GameObject* front = gun->findPath("Turret/FrontRotator");
        ASSERT_TRUE(front);
        ClipPlayer* p = gun->addComponent<ClipPlayer>();
        // Turned off before the gun is made active, so that activation does not start a clip and
        // the first movement comes from play() below.
        p->playAutomatically = false;
        p->clips = {clipAsset("anim/clips/props/gun_open.json"), clipAsset("anim/clips/props/gun_close.json")};
        gun->setActive(true);
        // The resting place is measured on the model and not written down as a number, so both
        // checks hold wherever the barrels sit on the gun.
        float closed = front->transform().localPosition().z;
        ASSERT_TRUE(p->play("gun_open", 5));
        m.world.runFor(0.25); // the fire routine waits 0.7 s
        EXPECT_FALSE(p->isPlaying());
        EXPECT_NEAR(front->transform().localPosition().z, closed + 0.12f, 0.005f) << side;
        ASSERT_TRUE(p->play("gun_close", 5));
        m.world.runFor(0.25);
        // The same place as before opening: the two clips must cancel out, or the barrels would
        // creep with every burst.
        EXPECT_NEAR(front->transform().localPosition().z, closed, 0.005f) << side;
    }
}

TEST(AnimContentPlayers, TransformationsEndWithTheNewFormAssembledAndTheOldOneGone)
{
    // Hides the larger Rig from above inside this test. The file name serves twice, for the prefab
    // and for the clip.
    struct Rig {
        const char* file;
        const char* arriving;
        const char* leaving;
    } rigs[] = {{"transform_lion_to_robot", "RobotForm", "LionForm"},
                {"transform_robot_to_lion", "LionForm", "RobotForm"},
                {"transform_robot_to_bike", "BikeForm", "RobotForm"},
                {"transform_bike_to_robot", "RobotForm", "BikeForm"}};
    for (const Rig& r : rigs) {
        Model m(std::string("prefabs/characters/") + r.file + ".json", "");
        GameObject* root = m.roots[0];
        ClipPlayer* p = root->getComponent<ClipPlayer>();
        ASSERT_TRUE(p) << r.file;
        // Set before the root is made active. No play() is called in this test, so the player has
        // to start the clip by itself once the root is on.
        p->clips = {clipAsset(std::string("anim/clips/rigs/") + r.file + ".json")};
        std::vector<MeshRenderer*> arriving, leaving;
        root->findChild(r.arriving)->getComponentsInChildren(arriving, true);
        root->findChild(r.leaving)->getComponentsInChildren(leaving, true);
        ASSERT_FALSE(arriving.empty());
        std::vector<Vec3> placed;
        // Read before the clip has moved anything, so these are the places of the assembled form
        // as the prefab has them.
        for (MeshRenderer* mr : arriving) placed.push_back(mr->gameObject().transform().localPosition());
        root->setActive(true);
        m.world.runFor(0.3);
        // The clip goes by the name "transform" in all four cases, whatever its file is called.
        EXPECT_TRUE(p->isPlaying("transform")) << r.file;
        // At the start the new form's parts are out of sight below the ground.
        float highest = -100;
        // World height is used, and the highest part decides: if that one is below -1, all are.
        // The start value only has to be lower than any real part.
        for (MeshRenderer* mr : arriving) highest = std::max(highest, mr->gameObject().transform().position().y);
        EXPECT_LT(highest, -1.0f) << r.file;
        m.world.runFor(2.0);
        for (size_t i = 0; i < arriving.size(); ++i) {
            // Compared in local space, as the places were stored, so each part must be back in its
            // own seat relative to its parent.
            Vec3 d = arriving[i]->gameObject().transform().localPosition() - placed[i];
            EXPECT_LT(d.length(), 1e-3f) << r.file << ": " << arriving[i]->gameObject().path();
        }
        // The old form counts as gone when each of its parts has sunk below the ground; it need
        // not be switched off.
        for (MeshRenderer* mr : leaving)
            EXPECT_LT(mr->gameObject().transform().position().y, -1.0f) << r.file << ": " << mr->gameObject().path();
    }
}

TEST(AnimContentPlayers, AShotPersonStaysDownWhileThePlayerHoldsTheLastPose)
{
    Model m("prefabs/people/standing_person.json", "");
    GameObject* person = m.roots[0];
    ClipPlayer* p = person->getComponent<ClipPlayer>();
    ASSERT_TRUE(p);
    // Replaces the clips that came with the prefab, so the names played below come from these
    // three files.
    p->clips = {clipAsset("anim/clips/people/idle.json"), clipAsset("anim/clips/people/GotShot.json"),
                clipAsset("anim/clips/people/run.json")};
    p->defaultClip = "idle";
    // Without a name this plays the default clip, so defaultClip has to be set first.
    p->play();
    m.world.runFor(0.5);
    EXPECT_TRUE(p->isPlaying("idle"));
    GameObject* hips = person->findChild("Hips");
    ASSERT_TRUE(hips);
    // Shows that the person stands before the shot; without it, a model already lying down would
    // pass the last check.
    EXPECT_GT(hips->transform().position().y, 0.8f);
    ASSERT_TRUE(p->play("GotShot"));
    m.world.runFor(3.0);
    EXPECT_LT(hips->transform().position().y, 0.3f) << "down on the back, and staying there";
}
