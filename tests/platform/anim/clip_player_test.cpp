/*
 * Plays clips by name on a ClipPlayer and checks the pose they leave on real objects, the wrap
 * modes, the clip events and access through reflection. Gun is the fixture for the first two
 * tests: its clips move a child barrel between z 0 and 1 in one second, so z reads directly as
 * progress through the clip. Unlike a state entered by an Animator transition, a clip started with
 * play() already advances in the next frame.
 */
#include <gtest/gtest.h>

#include "anim_support.h"
#include "platform/anim/clip_player.h"
#include "platform/core/reflect.h"

using namespace mf;

namespace {

// A parse problem is recorded as a failure and the null clip is still returned, because gtest's
// ASSERT macros cannot be used in a function that returns a value.
std::shared_ptr<AnimationClip> clip(const std::string& json)
{
    std::string err;
    auto c = AnimationClip::fromJson(Json::parse(json), "clip", "test clip", err);
    EXPECT_TRUE(c) << err;
    return c;
}

class ClipEventSink : public Behaviour {
public:
    int halfTurns = 0;
    void OnHalfTurn() { ++halfTurns; }
};
// Registers the method under its name, which is how a clip event can reach it.
MF_REGISTER(ClipEventSink) { t.method("OnHalfTurn", &ClipEventSink::OnHalfTurn); }

// A minigun barrel: "gun_open" slides the barrel out, "gun_close" back in; both 1 s at speed 1.
struct Gun {
    animtest::AnimWorld w{0.05};
    GameObject* gun = nullptr;
    GameObject* barrel = nullptr;
    ClipPlayer* player = nullptr;
    Gun()
    {
        gun = w.world.scene().createObject("Gun");
        barrel = w.world.scene().createObject("Barrel", gun);
        player = gun->addComponent<ClipPlayer>();
        // Keeps the gun still until a test calls play(), so frame counts start from there.
        player->playAutomatically = false;
        player->clips = {
            clip(R"({"name": "gun_open", "length": 1, "bones": {"Barrel": {"pos": [[0, 0, 0, 0], [1, 0, 0, 1]]}}})"),
            clip(R"({"name": "gun_close", "length": 1, "bones": {"Barrel": {"pos": [[0, 0, 0, 1], [1, 0, 0, 0]]}}})"),
        };
    }
    float z() const { return barrel->transform().localPosition().z; }
};

} // namespace

TEST(ClipPlayer, PlaysNamedClipsAtTheirSpeedAndStopsAtTheEnd)
{
    Gun g;
    EXPECT_FALSE(g.player->isPlaying());
    ASSERT_TRUE(g.player->play("gun_open", 5));
    EXPECT_TRUE(g.player->isPlaying("gun_open"));
    EXPECT_FALSE(g.player->isPlaying("gun_close"));
    // Progress is frames x 0.05 x speed: 2 x 0.05 x 5 = 0.5, and two more frames reach the end at
    // 1.
    g.w.world.frames(2); // 0.1 s at speed 5: halfway
    EXPECT_NEAR(g.z(), 0.5f, 1e-4f);
    g.w.world.frames(2);
    EXPECT_NEAR(g.z(), 1, 1e-4f);
    EXPECT_FALSE(g.player->isPlaying()) << "a clip that does not loop ends by itself";
    g.w.world.frames(5);
    EXPECT_NEAR(g.z(), 1, 1e-4f) << "and holds its last pose";

    ASSERT_TRUE(g.player->play("gun_close", 5));
    g.w.world.frames(1);
    EXPECT_NEAR(g.z(), 0.75f, 1e-4f);
    EXPECT_EQ(g.player->currentClip(), "gun_close");
    EXPECT_FLOAT_EQ(g.player->speed(), 5);
    g.player->setSpeed(2.5f);
    // Each frame is now worth 0.05 x 2.5 = 0.125, so z goes from 0.75 to 0.5.
    g.w.world.frames(2);
    EXPECT_NEAR(g.z(), 0.5f, 1e-4f);
    // Playing the clip that already plays carries on; play() after stop() starts over.
    g.player->play("gun_close");
    // One frame moves z by 0.125 again, so play() without a speed has kept 2.5.
    g.w.world.frames(1);
    EXPECT_NEAR(g.z(), 0.375f, 1e-4f);
    g.player->stop();
    EXPECT_FALSE(g.player->isPlaying());
    g.w.world.frames(3);
    EXPECT_NEAR(g.z(), 0.375f, 1e-4f) << "stopping leaves the pose";
    g.player->play("gun_open", 1);
    g.w.world.frames(1);
    EXPECT_NEAR(g.z(), 0.05f, 1e-4f);

    animtest::Warnings warnings;
    EXPECT_FALSE(g.player->play("gun_spin"));
    // A failed play() leaves the running clip alone.
    EXPECT_TRUE(g.player->isPlaying("gun_open"));
    EXPECT_EQ(warnings.count("no clip \"gun_spin\""), 1u);
}

TEST(ClipPlayer, WrapModes)
{
    struct Case {
        WrapMode mode;
        float at13; // barrel z 1.3 s into a 1 s clip
        bool playing;
    };
    for (Case c : {Case{WrapMode::Default, 1, false}, Case{WrapMode::Once, 1, false}, Case{WrapMode::Loop, 0.3f, true},
                   Case{WrapMode::PingPong, 0.7f, true}, Case{WrapMode::ClampForever, 1, true}}) {
        Gun g;
        g.player->wrapMode = c.mode;
        g.player->play("gun_open");
        // 26 frames are 1.3 s. Loop folds that to 0.3 and PingPong runs back to 2 - 1.3 = 0.7.
        // Once and ClampForever both rest at 1 and differ in whether the player still counts as
        // playing.
        g.w.world.frames(26);
        EXPECT_NEAR(g.z(), c.at13, 1e-3f) << int(c.mode);
        EXPECT_EQ(g.player->isPlaying(), c.playing) << int(c.mode);
    }
}

TEST(ClipPlayer, WheelsSpinFromDataAndStopAndPlayAgain)
{
    animtest::AnimWorld w(0.05);
    GameObject* wheel = w.world.scene().createObject("Wheel");
    auto* sink = wheel->addComponent<ClipEventSink>();
    auto* player = wheel->addComponent<ClipPlayer>();
    const TypeInfo* t = TypeRegistry::find("ClipPlayer");
    ASSERT_NE(t, nullptr);
    struct NoRefs : ValueContext {
        Object* resolve(const Json&, std::string& err) override { return err = "no references", nullptr; }
    } ctx;
    std::string err;
    std::string spin = std::string(MF_SOURCE_DIR) + "/tests/platform/anim/fixtures/spin.json";
    Json clips = Json::array({spin, Json{{"name", "wobble"}, {"length", 1}, {"bones", {{"", {{"pos", {0, 1, 0}}}}}}}});
    ASSERT_TRUE(t->findField("clips")->access->set(player, clips, ctx, err)) << err;
    ASSERT_EQ(player->clips.size(), 2u);
    EXPECT_NE(player->findClip("spin"), nullptr);
    EXPECT_NE(player->findClip("wobble"), nullptr);

    // Enabled with playAutomatically: the default (first) clip spins, a full turn about X every 0.5 s.
    wheel->setActive(false);
    wheel->setActive(true);
    EXPECT_TRUE(player->isPlaying("spin"));
    w.world.frames(5); // a quarter second: half a turn
    // Half a turn about X can read back as x = 180, or as x = 0 with y and z at 180. Adding the x
    // and y offsets gives 180 for both.
    EXPECT_NEAR(std::fabs(mathf::deltaAngle(0, wheel->transform().localEulerAngles().x)) +
                    std::fabs(mathf::deltaAngle(0, wheel->transform().localEulerAngles().y)),
                180, 1.0f);
    w.world.frames(15); // to 1 s: two turns, an event at each half turn
    EXPECT_EQ(sink->halfTurns, 2);

    player->stop();
    Quat held = wheel->transform().localRotation();
    w.world.frames(10);
    EXPECT_EQ(wheel->transform().localRotation(), held);
    EXPECT_EQ(sink->halfTurns, 2);
    player->play();
    // 10 frames are 0.5 s, one full turn from the start, which adds one event.
    w.world.frames(10);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(sink->halfTurns, 3);

    std::vector<Arg> args(1);
    args[0].value = "wobble";
    ASSERT_TRUE(t->findMethod("play")->invoke(player, args, nullptr, err)) << err;
    w.world.frames(1);
    EXPECT_EQ(wheel->transform().localPosition(), Vec3(0, 1, 0));
    // A clip loaded from a file reads back as its path, but the inline one as its bare name,
    // without its contents.
    EXPECT_EQ(t->findField("clips")->access->get(player), Json::array({spin, "wobble"}));
}
