/*
 * Exercises the reflection layer through one behaviour, Gadget, whose fields and methods are
 * registered under string names. One test pushes JSON through the field accessors and reads it
 * back, one calls methods by name with JSON or object arguments, and one instantiates an object
 * tree and checks where the copied references point. In JSON an object reference is a scene path,
 * so writing a field needs a context that turns the path into an object. Each test builds its own
 * world and its own Gadget.
 */
#include <gtest/gtest.h>

#include "platform/core/clone.h"
#include "platform/core/reflect.h"
#include "support/harness.h"

using namespace mf;

namespace {

// The gap at 2 makes the 3 used below Fly's number and not its position in the list.
enum class Mode : int32_t { Idle = 0, Run = 1, Fly = 3 };

// Holds a reference inside a nested record, so conversion and copying both have to go down one
// level to reach it.
struct Loadout {
    using IsRecord = void;
    Ref<GameObject> sword;
    float weight = 1;
};

// Starts count, speed, armed and label at values other than those the first test writes, so a set
// that did nothing would fail the read-back.
class Gadget : public Behaviour {
public:
    int count = 3;
    float speed = 1.5f;
    bool armed = true;
    std::string label = "gadget";
    Mode mode = Mode::Idle;
    Vec3 offset{};
    Color tint{};
    LayerMask mask = LayerMask::only(9);
    Ref<GameObject> target;
    Ref<Gadget> peer;
    std::vector<Ref<GameObject>> spots;
    Loadout loadout;

    // hits and lastText are not registered. The methods leave their effects here and the tests
    // read them directly.
    int hits = 0;
    std::string lastText;
    void Hit() { ++hits; }
    void AddHits(int n) { hits += n; }
    void SetText(const std::string& s) { lastText = s; }
    void Aim(GameObject* o) { target = o; }
    int Twice(int v) const { return 2 * v; }
    // Adds the hit only after a wait, so the count changes only if the returned routine is really
    // started and game time passes.
    Routine Later()
    {
        co_await wait(0.1);
        ++hits;
    }
};

// These names become the keys of the nested JSON object, as in sword "/Spot" and weight 2.
MF_REGISTER_RECORD(Loadout)
{
    t.field("sword", &Loadout::sword);
    t.field("weight", &Loadout::weight);
}

MF_REGISTER(Gadget)
{
    t.field("count", &Gadget::count);
    t.field("speed", &Gadget::speed);
    t.field("armed", &Gadget::armed);
    t.field("label", &Gadget::label);
    t.field("mode", &Gadget::mode);
    t.field("offset", &Gadget::offset);
    t.field("tint", &Gadget::tint);
    t.field("mask", &Gadget::mask);
    t.field("target", &Gadget::target);
    t.field("peer", &Gadget::peer);
    t.field("spots", &Gadget::spots);
    t.field("loadout", &Gadget::loadout);
    t.method("Hit", &Gadget::Hit);
    t.method("AddHits", &Gadget::AddHits);
    t.method("SetText", &Gadget::SetText);
    t.method("Aim", &Gadget::Aim);
    t.method("Twice", &Gadget::Twice);
    t.method("Later", &Gadget::Later);
}

class PathContext : public ValueContext {
public:
    explicit PathContext(Scene& s) : scene(s) {}
    // A value that is not a string and a path that finds nothing end the same way, with the
    // message set and null returned.
    Object* resolve(const Json& v, std::string& err) override
    {
        if (v.is_string())
            if (GameObject* o = scene.findPath(v.get<std::string>())) return o;
        err = "not found";
        return nullptr;
    }
    Scene& scene;
};

} // namespace

TEST(Reflect, FieldsReadAndWriteAsJson)
{
    mftest::World w;
    GameObject* o = w.scene().createObject("G");
    GameObject* spot = w.scene().createObject("Spot");
    auto* g = o->addComponent<Gadget>();
    const TypeInfo* t = TypeRegistry::find("Gadget");
    ASSERT_NE(t, nullptr);
    // Lookup by instance must give the very same TypeInfo as lookup by name, hence the pointer
    // comparison.
    EXPECT_EQ(TypeRegistry::find(*g), t);
    EXPECT_EQ(g->typeName(), "Gadget");
    PathContext ctx(w.scene());
    std::string err;
    struct Case {
        const char* field;
        Json value;
        Json readBack;
    };
    // The form read back can differ from the form written. In "#ff000080" the alpha byte 0x80 is
    // 128, so it returns as 128/255, and layers 0 and 9 return as the bit mask 1 + 512 = 513.
    std::vector<Case> cases = {
        {"count", 7, 7},
        {"speed", 2.25, 2.25},
        {"armed", false, false},
        {"label", "x", "x"},
        {"mode", 3, 3},
        {"offset", Json::array({1, 2, 3}), Json::array({1.0, 2.0, 3.0})},
        {"tint", "#ff000080", Json::array({1.0, 0.0, 0.0, 128.0f / 255.0f})},
        {"mask", Json::array({0, 9}), 513},
        {"target", "/Spot", "/Spot"},
        {"spots", Json::array({"/Spot", "/G"}), Json::array({"/Spot", "/G"})},
        {"loadout", {{"sword", "/Spot"}, {"weight", 2}}, {{"sword", "/Spot"}, {"weight", 2.0}}},
    };
    for (auto& c : cases) {
        const FieldInfo* f = t->findField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        ASSERT_TRUE(f->access->set(g, c.value, ctx, err)) << c.field << ": " << err;
        EXPECT_EQ(f->access->get(g), c.readBack) << c.field;
    }
    // The table compared paths only, so these two lines check the object pointers behind them.
    // Index 1 of spots was written as "/G", which is o.
    EXPECT_EQ(g->target.get(), spot);
    EXPECT_EQ(t->findField("spots")->access->deref(g, 1), o);
    // Wrong types are refused with a message and leave the field alone.
    EXPECT_FALSE(t->findField("count")->access->set(g, "seven", ctx, err));
    // A fraction is refused for an int field, not cut down to 1.
    EXPECT_FALSE(t->findField("count")->access->set(g, 1.5, ctx, err));
    EXPECT_FALSE(t->findField("offset")->access->set(g, Json::array({1, 2}), ctx, err));
    // 7 is what the first table case wrote, so neither refused write touched the field.
    EXPECT_EQ(g->count, 7);
}

TEST(Reflect, BoundMethodsConvertTheirArguments)
{
    mftest::World w(0.05);
    GameObject* o = w.scene().createObject("G");
    auto* g = o->addComponent<Gadget>();
    const TypeInfo* t = TypeRegistry::of<Gadget>();
    std::string err;
    Json result;
    EXPECT_TRUE(t->findMethod("Hit")->invoke(g, {}, nullptr, err));
    std::vector<Arg> two{{Json(2)}};
    EXPECT_TRUE(t->findMethod("AddHits")->invoke(g, two, nullptr, err));
    std::vector<Arg> text{{Json("hello")}};
    EXPECT_TRUE(t->findMethod("SetText")->invoke(g, text, nullptr, err));
    // An object argument goes in the second slot of Arg and leaves the JSON part empty.
    std::vector<Arg> obj{{Json(), o}};
    EXPECT_TRUE(t->findMethod("Aim")->invoke(g, obj, nullptr, err));
    EXPECT_TRUE(t->findMethod("Twice")->invoke(g, two, &result, err));
    EXPECT_EQ(result, 4);
    // Hit added 1 and AddHits added 2. Twice only returns its result.
    EXPECT_EQ(g->hits, 3);
    EXPECT_EQ(g->lastText, "hello");
    EXPECT_EQ(g->target.get(), o);
    EXPECT_FALSE(t->findMethod("AddHits")->invoke(g, {}, nullptr, err)) << "arity is checked";
    EXPECT_FALSE(t->findMethod("AddHits")->invoke(g, text, nullptr, err)) << "types are checked";
    // A routine method starts as a routine of the behaviour.
    EXPECT_TRUE(TypeRegistry::callOnObject(*o, "Later", {}, err)) << err;
    // The routine waits 0.1 s, so 0.2 s is enough for it to raise hits from 3 to 4.
    w.runFor(0.2);
    EXPECT_EQ(g->hits, 4);
    EXPECT_FALSE(TypeRegistry::callOnObject(*o, "Nope", {}, err));
}

TEST(Reflect, CopiesRedirectInternalReferencesAndKeepExternalOnes)
{
    mftest::World w;
    Scene& s = w.scene();
    GameObject* outside = s.createObject("Outside");
    GameObject* enemy = s.createObject("Enemy");
    enemy->setTag("Enemy");
    enemy->setLayer(8);
    // Aim is a child of Enemy and gets copied with it, while Outside is not part of the copied
    // tree.
    GameObject* aim = s.createObject("Aim", enemy);
    auto* g = enemy->addComponent<Gadget>();
    g->count = 42;
    g->target = aim;
    // A reference to the component itself must end up at the copied component, not at the
    // original.
    g->peer = g;
    g->spots = {outside, aim};
    g->loadout.sword = aim;
    GameObject* copy = instantiate(*enemy, {5, 0, 0}, Quat::euler(0, 90, 0));
    auto* c = copy->getComponent<Gadget>();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count, 42);
    EXPECT_EQ(copy->tag(), "Enemy");
    EXPECT_EQ(copy->layer(), 8);
    // child(0) is the copy's own Aim. A plain member copy would still point at the original one.
    EXPECT_EQ(c->target.get(), copy->child(0));
    EXPECT_EQ(c->peer.get(), c);
    EXPECT_EQ(c->spots[0].get(), outside);
    EXPECT_EQ(c->spots[1].get(), copy->child(0));
    EXPECT_EQ(c->loadout.sword.get(), copy->child(0));
    EXPECT_NEAR(copy->transform().position().x, 5, 1e-5);
    EXPECT_TRUE(c->isActiveAndEnabled());
}
