/*
 * Steps animators frame by frame and compares bones, root motion and IK with figures worked out by
 * hand. The tests build small skeletons from child objects, because clips name their bones by the
 * path below the animator's object, then set a graph from inline JSON and run the world before
 * reading a pose. Root motion and IK also reach behaviours through callbacks during the frame. The
 * body mover and the visibility probe belong to the Animator class and not to one animator, so
 * each test that installs one sets it back to null.
 */
#include <gtest/gtest.h>

#include "anim_support.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

using namespace mf;
using animtest::AnimWorld;
using animtest::graph;

namespace {

// Gives the yaw as a signed angle around 0, so a bone turned by 270 degrees reads as -90. The
// expected values below are written that way.
float yawOf(const Transform& t) { return mathf::deltaAngle(0, t.localRotation().eulerAngles().y); }

// Two states move an "Arm" bone: Rest holds it at x 0, Reach slides it to x 1 over its length and turns it.
const char* kArmGraph = R"({
  "parameters": {"Go": "bool", "Blend": "float"},
  "clips": {
    "rest":  {"length": 1, "loop": true, "bones": {"Arm": {"pos": [0, 1, 0], "rot": [0, 0, 0]}}},
    "reach": {"length": 1, "bones": {"Arm": {"pos": [[0, 0, 1, 0], [1, 1, 1, 0]], "rot": [[0, 0, 0, 0], [1, 0, 90, 0]]},
                                     "Arm/Hand": {"rot": [0, 0, 45]}}}
  },
  "layers": [{"name": "Base", "states": [
      {"name": "Rest", "clip": "rest"},
      {"name": "Reach", "clip": "reach"}],
    "transitions": [{"from": "Rest", "to": "Reach", "when": ["Go"], "duration": 0.5}]}]
})";

// A robot with the two bones that the graphs here animate: "Arm" directly below the animator's
// object and "Arm/Hand" below that.
struct Rig {
    AnimWorld w;
    Animator* a = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    explicit Rig(const char* json, double frame = 0.05) : w(frame)
    {
        GameObject* root = w.world.scene().createObject("Robot");
        arm = w.world.scene().createObject("Arm", root);
        hand = w.world.scene().createObject("Hand", arm);
        // A position that no clip here produces, so a bone the animator left alone is easy to tell
        // from a posed one. The culling test depends on it.
        arm->transform().setLocalPosition({5, 5, 5});
        a = root->addComponent<Animator>();
        a->setGraph(graph(json));
    }
};

} // namespace

TEST(AnimatorPose, ClipsPoseBonesByPathAndTransitionsBlendThem)
{
    Rig r(kArmGraph);
    r.w.world.frames(1);
    EXPECT_EQ(r.arm->transform().localPosition(), Vec3(0, 1, 0));
    EXPECT_NEAR(yawOf(r.hand->transform()), 0, 1e-3f) << "the hand is at its bind pose";

    r.a->setBool("Go", true);
    // The transition begins at the end of the first frame; four frames later it is 0.2 s (40 %) into its 0.5 s,
    // and Reach is at 0.2 of its clip.
    r.w.world.frames(5);
    Vec3 p = r.arm->transform().localPosition();
    // The transition's share times Reach's own x: 0.4 * 0.2 = 0.08, since Rest holds x at 0.
    EXPECT_NEAR(p.x, 0.4f * 0.2f, 1e-3f);
    // Both clips keep y at 1, so any mix of them must too.
    EXPECT_NEAR(p.y, 1, 1e-4f);
    // Reach has turned 0.2 of its 90 degrees, which is 18, and the transition lets 40 % of that
    // through: 7.2 degrees.
    EXPECT_NEAR(yawOf(r.arm->transform()), 0.4f * 18.0f, 0.2f);
    // The hand is keyed by Reach only: it turns from its bind pose by the transition's share.
    EXPECT_NEAR(r.hand->transform().localRotation().eulerAngles().z, 0.4f * 45.0f, 0.2f);

    // Reach has now run 0.2 + 0.85 = 1.05 s, just past its length of 1 s, and the 0.5 s transition
    // is long over.
    r.w.world.frames(17); // Reach alone, at its end (it does not loop)
    EXPECT_NEAR(r.arm->transform().localPosition().x, 1, 1e-4f);
    EXPECT_NEAR(yawOf(r.arm->transform()), 90, 0.1f);
    r.w.world.frames(10);
    EXPECT_NEAR(r.arm->transform().localPosition().x, 1, 1e-4f) << "a one-shot clip holds its last pose";
}

TEST(AnimatorPose, RotationKeysSpinTheWayTheyAreWritten)
{
    // The two keys describe the same orientation. Blending them as rotations would leave the arm
    // still, so the angles themselves have to be interpolated.
    Rig r(R"({"layers": [{"name": "L", "states": [{"name": "Spin", "loop": true, "clip": {"length": 1,
      "bones": {"Arm": {"rot": [[0, 0, 0, 0], [1, 0, 360, 0]]}}}}]}]})");
    struct Case {
        int frames;
        float yaw;
    };
    // 0.05 s frames on a 1 s clip: a full turn in 20 frames, through every quarter.
    int done = 0;
    // Frames are counted from the start of the test, and only the difference to the last case is
    // run. Frame 15 is at 270 degrees, written as -90; frame 25 is a quarter into the second loop,
    // so 90 again.
    for (Case c : {Case{5, 90}, Case{10, 180}, Case{15, -90}, Case{25, 90}}) {
        r.w.world.frames(c.frames - done);
        done = c.frames;
        // Compares by the shortest angle between the two, so that 180 and -180 count as equal.
        EXPECT_NEAR(mathf::deltaAngle(c.yaw, yawOf(r.arm->transform())), 0, 0.5f) << c.frames;
    }
}

TEST(AnimatorPose, LayerWeightsBlendOverridingAndAdditiveLayers)
{
    // "wave" keys no position, so the Upper layer must leave the arm's y to the layers around it.
    // "nudge" starts from zero, which makes its last key its whole delta.
    const char* json = R"({"clips": {
        "base":  {"bones": {"Arm": {"rot": [0, 0, 0], "pos": [0, 0, 0]}}},
        "wave":  {"bones": {"Arm": {"rot": [0, 90, 0]}}},
        "nudge": {"bones": {"Arm": {"rot": [[0, 0, 0, 0], [1, 0, 30, 0]], "pos": [[0, 0, 0, 0], [1, 0, 2, 0]]}}}},
      "layers": [
        {"name": "Base", "states": [{"name": "Stand", "clip": "base", "loop": true}]},
        {"name": "Upper", "weight": 0, "states": [{"name": "Wave", "clip": "wave", "loop": true}]},
        {"name": "Extra", "weight": 0, "blending": "additive", "states": [{"name": "Nudge", "clip": "nudge"}]}]})";
    Rig r(json);
    EXPECT_EQ(r.a->layerCount(), 3);
    EXPECT_EQ(r.a->getLayerIndex("Upper"), 1);
    struct Case {
        float upper, extra, yaw, y;
    };
    // An overriding layer pulls towards its own pose, an additive one adds its share on top. With
    // both at 1 the yaw is 90 + 30 = 120 and y is 2; with Extra alone at 0.5 they are 15 and 1.
    for (Case c :
         {Case{0, 0, 0, 0}, Case{0.5f, 0, 45, 0}, Case{1, 0, 90, 0}, Case{1, 1, 120, 2}, Case{0, 0.5f, 15, 1}}) {
        r.a->setLayerWeight(1, c.upper);
        r.a->setLayerWeight(2, c.extra);
        // The clip does not loop, so any time past 1 holds the last key, and the frame run
        // afterwards cannot shift it.
        r.a->play("Nudge", 2, 2.0f); // the additive clip at its end: its full delta
        r.w.world.frames(1);
        EXPECT_NEAR(yawOf(r.arm->transform()), c.yaw, 0.3f) << c.upper << " " << c.extra;
        EXPECT_NEAR(r.arm->transform().localPosition().y, c.y, 1e-3f) << c.upper << " " << c.extra;
    }
    r.a->setLayerWeight(0, 0);
    EXPECT_FLOAT_EQ(r.a->getLayerWeight(0), 1) << "the base layer always counts fully";
    // Weights above 1 are cut to 1.
    r.a->setLayerWeight(1, 3);
    EXPECT_FLOAT_EQ(r.a->getLayerWeight(1), 1);
}

TEST(AnimatorPose, BlendTreesWeighTheirChildrenByParameters)
{
    // The children are listed with the higher threshold first, so the weights must follow the
    // thresholds and not the order in the list.
    const char* json = R"({"parameters": {"V": "float", "X": "float", "Y": "float"},
      "clips": {"slow": {"length": 1, "loop": true, "bones": {"Arm": {"pos": [0, 0, 1]}}},
                "fast": {"length": 0.5, "loop": true, "bones": {"Arm": {"pos": [0, 0, 3]}}}},
      "layers": [{"name": "L", "states": [
        {"name": "Move", "blend": {"type": "1d", "param": "V", "children": [
          {"clip": "fast", "threshold": 1}, {"clip": "slow", "threshold": 0}]}}]}]})";
    Rig r(json);
    struct Case {
        float v, z, length;
    };
    // At V 0.25 slow weighs 0.75 and fast 0.25: z is 0.75 * 1 + 0.25 * 3 = 1.5 and the length 0.75
    // * 1 + 0.25 * 0.5 = 0.875. Values outside 0 to 1 play the nearest child alone.
    for (Case c : {Case{-1, 1, 1}, Case{0, 1, 1}, Case{0.25f, 1.5f, 0.875f}, Case{0.5f, 2, 0.75f}, Case{2, 3, 0.5f}}) {
        r.a->setFloat("V", c.v);
        r.w.world.frames(1);
        EXPECT_NEAR(r.arm->transform().localPosition().z, c.z, 1e-4f) << c.v;
        EXPECT_NEAR(r.a->getCurrentStateInfo(0).length, c.length, 1e-4f) << c.v;
    }

    // The 2D weightings, checked directly.
    BlendTree dir;
    dir.type = BlendTreeType::SimpleDirectional2D;
    // The order is centre, up, right, down, left; the expected weights below are listed in the
    // same order.
    for (Vec2 p : {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 0}, Vec2{0, -1}, Vec2{-1, 0}}) dir.children.push_back({0, 0, p, 1});
    struct Case2 {
        Vec2 in;
        std::vector<float> w;
    };
    // (0.5, 0) is halfway from the centre to the right child, so those two share it. (1, 1) lies
    // outside between up and right, and (-0.5, -0.5) on the line between down and left, so the
    // centre gets nothing in either case.
    std::vector<Case2> cases = {
        {{0, 0}, {1, 0, 0, 0, 0}},
        {{0, 1}, {0, 1, 0, 0, 0}},
        {{0.5f, 0}, {0.5f, 0, 0.5f, 0, 0}},
        {{1, 1}, {0, 0.5f, 0.5f, 0, 0}},
        {{-0.5f, -0.5f}, {0, 0, 0, 0.5f, 0.5f}},
    };
    for (auto& c : cases) {
        // weights() fills a buffer supplied by the caller, sized here for the largest tree allowed
        // rather than for these five children.
        float w[BlendTree::kMaxChildren];
        dir.weights(c.in.x, c.in.y, w);
        for (size_t i = 0; i < c.w.size(); ++i)
            EXPECT_NEAR(w[i], c.w[i], 1e-4f) << "directional (" << c.in.x << ", " << c.in.y << ") child " << i;
    }
    // Takes over the same five points, so only the way of weighing them differs.
    BlendTree cart = dir;
    cart.type = BlendTreeType::FreeformCartesian2D;
    for (size_t k = 0; k < cart.children.size(); ++k) {
        float w[BlendTree::kMaxChildren];
        Vec2 at = cart.children[k].position;
        cart.weights(at.x, at.y, w);
        float sum = 0;
        for (size_t i = 0; i < cart.children.size(); ++i) sum += w[i];
        EXPECT_NEAR(sum, 1, 1e-5f);
        EXPECT_NEAR(w[k], 1, 1e-4f) << "on a child's own point, that child alone plays";
    }
}

TEST(AnimatorPose, RootMotionAccumulatesInTheCharactersFrame)
{
    struct Case {
        const char* name;
        const char* motion;
        float seconds;
        float speed;
        // At yaw 90 the object's forward is world +X and its right is world -Z. That is why a
        // velocity of (1, 0.5, 0) ends at (0, 0.5, -1) after a second.
        Vec3 moved;   // from a start facing +X (yaw 90)
        float turned; // yaw change
    };
    // The keyed ramp climbs from 0 to 2 m/s within each loop, 1 m/s on average, so two loops cover
    // 2 m. This also shows that motion carries on across the loop's seam.
    std::vector<Case> cases = {
        {"constant", R"({"velocity": [0, 0, 2]})", 1.0f, 1, {2, 0, 0}, 0},
        {"double speed", R"({"velocity": [0, 0, 2]})", 1.0f, 2, {4, 0, 0}, 0},
        {"keyed ramp, two loops", R"({"velocity": [[0, 0, 0, 0], [1, 0, 0, 2]]})", 2.0f, 1, {2, 0, 0}, 0},
        {"sideways and up", R"({"velocity": [1, 0.5, 0]})", 1.0f, 1, {0, 0.5f, -1}, 0},
        {"turn", R"({"angularVelocity": [0, 90, 0]})", 1.0f, 1, {0, 0, 0}, 90},
        // Walking forward at 1 m/s while turning 90 degrees a second closes a circle in 4 s.
        {"circle", R"({"velocity": [0, 0, 1], "angularVelocity": [0, 90, 0]})", 4.0f, 1, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        // Short frames keep the steps close to the true curve: the circle is walked in 200 steps
        // of 1.8 degrees, and has to close to within 0.02 m.
        AnimWorld w(0.02);
        Animator* a = w.make(graph(std::string(R"({"layers": [{"name": "L", "states": [
            {"name": "Go", "length": 1, "loop": true, "rootMotion": )") +
                                   c.motion + "}]}]}"));
        a->applyRootMotion = true;
        a->speed = c.speed;
        w.object->transform().setRotation(Quat::euler(0, 90, 0));
        w.world.runFor(c.seconds);
        Vec3 p = w.object->transform().position();
        EXPECT_NEAR(p.x, c.moved.x, 0.02f) << c.name;
        EXPECT_NEAR(p.y, c.moved.y, 0.02f) << c.name;
        EXPECT_NEAR(p.z, c.moved.z, 0.02f) << c.name;
        // Measured from the starting yaw and wrapped, so the circle's full 360 degrees count as no
        // turn.
        float yaw = mathf::deltaAngle(90, w.object->transform().eulerAngles().y);
        EXPECT_NEAR(yaw, c.turned, 0.2f) << c.name;
    }
}

TEST(AnimatorPose, RootMotionIsDeliveredToBehavioursWhetherOrNotTheAnimatorAppliesIt)
{
    // Sums the motion it is handed each frame, to be compared with what the transform did or did
    // not do.
    struct Mover : Behaviour {
        Animator* a = nullptr;
        int calls = 0;
        Vec3 sum;
        Vec3 lastVelocity;
        void onAnimatorMove() override
        {
            ++calls;
            sum += a->deltaPosition();
            lastVelocity = a->velocity();
        }
    };
    AnimWorld w(0.05);
    Animator* a = w.make(graph(R"({"layers": [{"name": "L", "states": [
      {"name": "Walk", "loop": true, "clip": {"length": 1, "rootMotion": {"velocity": [0, 0, 1.5]}}}]}]})"));
    auto* m = w.object->addComponent<Mover>();
    // Must be set before the first frame, because onAnimatorMove reads through this pointer.
    m->a = a;
    // 20 frames of 0.05 s are one second, so 1.5 m/s gives a sum of 1.5 m from 20 calls.
    w.world.frames(20);
    EXPECT_EQ(m->calls, 20);
    EXPECT_NEAR(m->sum.z, 1.5f, 1e-3f);
    EXPECT_NEAR(m->lastVelocity.z, 1.5f, 1e-3f);
    EXPECT_EQ(w.object->transform().position(), Vec3(0, 0, 0)) << "applyRootMotion is off";
    a->applyRootMotion = true;
    w.world.frames(20);
    EXPECT_NEAR(w.object->transform().position().z, 1.5f, 1e-3f);

    // An installed body mover takes the motion instead of the transform.
    Vec3 viaBody;
    // Returning true tells the animator that the motion has been taken, so it leaves the transform
    // at the 1.5 m reached before.
    Animator::setRootMotionMover([&](GameObject&, Vec3 d, const Quat&) {
        viaBody += d;
        return true;
    });
    w.world.frames(20);
    // The mover is shared by all animators and captures viaBody by reference, so leaving it
    // installed would let later tests write to a variable that is gone.
    Animator::setRootMotionMover(nullptr);
    EXPECT_NEAR(viaBody.z, 1.5f, 1e-3f);
    EXPECT_NEAR(w.object->transform().position().z, 1.5f, 1e-3f);
}

TEST(AnimatorPose, CullingModesWhenUnseen)
{
    const char* json = R"({"layers": [{"name": "L", "states": [{"name": "Spin", "loop": true,
      "clip": {"length": 1, "bones": {"Arm": {"pos": [[0, 0, 0, 0], [1, 1, 0, 0]]}},
               "rootMotion": {"velocity": [0, 0, 1]}}}]}]})";
    struct Case {
        AnimatorCullingMode mode;
        bool advances, poses, moves;
    };
    // The middle mode is the one to watch: time and root motion go on, so the character still
    // travels, and only the writing of bones is skipped.
    for (Case c : {Case{AnimatorCullingMode::AlwaysAnimate, true, true, true},
                   Case{AnimatorCullingMode::CullUpdateTransforms, true, false, true},
                   Case{AnimatorCullingMode::CullCompletely, false, false, false}}) {
        Rig r(json);
        r.a->cullingMode = c.mode;
        r.a->applyRootMotion = true;
        // Reports every object as unseen, which leaves the culling mode as the one thing that
        // differs between the cases.
        Animator::setVisibilityProbe([](const GameObject&) { return false; });
        r.w.world.frames(5);
        Animator::setVisibilityProbe(nullptr);
        int mode = int(c.mode);
        // Five frames bring both the clip time and the distance to 0.25 when they run, and the
        // limits of 0.2 leave room below that.
        EXPECT_EQ(r.a->getCurrentStateInfo(0).normalizedTime > 0.2f, c.advances) << mode;
        EXPECT_EQ(r.arm->transform().localPosition().x < 1.5f, c.poses) << mode; // the scene put it at x 5
        EXPECT_EQ(r.a->gameObject().transform().position().z > 0.2f, c.moves) << mode;
        r.w.world.frames(1); // seen again: everything runs
        EXPECT_LT(r.arm->transform().localPosition().x, 1.5f) << mode;
    }
}

TEST(AnimatorPose, SwappingGraphsPutsBonesTheOldGraphMovedBack)
{
    Rig r(kArmGraph);
    // Starts Reach at its end, where the hand is turned by 45 degrees and the arm by 90.
    r.a->play("Reach", 0, 1.0f);
    r.w.world.frames(1);
    // Stops the test if the hand was never turned, since the check for its return would then pass
    // without meaning anything.
    ASSERT_NEAR(r.hand->transform().localRotation().eulerAngles().z, 45, 0.1f);
    // The new graph keys only the arm's position. Both the hand's and the arm's rotation are left
    // without a key and must go back to the scene's pose instead of staying as Reach left them.
    r.a->setGraph(graph(R"({"layers": [{"name": "L", "states": [{"name": "Only",
      "clip": {"bones": {"Arm": {"pos": [0, 2, 0]}}}}]}]})"));
    r.w.world.frames(1);
    EXPECT_EQ(r.arm->transform().localPosition(), Vec3(0, 2, 0));
    EXPECT_NEAR(r.hand->transform().localRotation().eulerAngles().z, 0, 0.1f) << "back to its pose from the scene";
    EXPECT_NEAR(yawOf(r.arm->transform()), 0, 0.1f);
}

TEST(AnimatorPose, MissingBonesAreReportedOnceAndSkipped)
{
    animtest::Warnings warnings;
    AnimWorld w;
    Animator* a = w.make(graph(R"({"layers": [{"name": "L", "states": [{"name": "S", "loop": true,
      "clip": {"bones": {"Tail/Tip": {"pos": [0, 1, 0]}, "": {"rot": [0, 45, 0]}}}}]}]})",
                               "tail_graph"),
                         "Tailless");
    // Several frames, so that a warning repeated on each of them would be counted.
    w.world.frames(3);
    EXPECT_EQ(warnings.count("\"Tail/Tip\""), 1u);
    EXPECT_NEAR(a->transform().eulerAngles().y, 45, 0.1f) << "the empty path is the object itself";
}

namespace {

// A leg of three half-metre bones below the hips, slightly bent forward at the knee, and a head on a spine.
struct Body {
    AnimWorld w{0.05};
    Animator* a = nullptr;
    GameObject *hips, *upLeg, *leg, *foot, *spine, *head;
    // Called from inside the IK pass with the layer's index. Tests replace it between frames, and
    // an empty function means that no goals are set.
    std::function<void(Animator&, int)> ik;

    struct IKHook : Behaviour {
        // Points back to the owning Body, which passes its own address in the constructor. A Body
        // must therefore stay where it was built and not be copied.
        Body* body = nullptr;
        std::vector<int> layers;
        void onAnimatorIK(int layer) override
        {
            layers.push_back(layer);
            if (body->ik) body->ik(*body->a, layer);
        }
    };
    IKHook* hook = nullptr;

    Body()
    {
        Scene& s = w.world.scene();
        GameObject* root = s.createObject("Robot");
        hips = s.createObject("Hips", root);
        hips->transform().setLocalPosition({0, 1.5f, 0});
        upLeg = s.createObject("UpLeg", hips);
        leg = s.createObject("Leg", upLeg);
        // The 0.05 m forward offset gives the knee a side to bend to. It makes each leg bone
        // sqrt(0.5² + 0.05²) = 0.5025 m long, the length that the foot test checks.
        leg->transform().setLocalPosition({0, -0.5f, 0.05f});
        foot = s.createObject("Foot", leg);
        foot->transform().setLocalPosition({0, -0.5f, -0.05f});
        spine = s.createObject("Spine", hips);
        spine->transform().setLocalPosition({0, 0.3f, 0});
        head = s.createObject("Head", spine);
        head->transform().setLocalPosition({0, 0.4f, 0});
        a = root->addComponent<Animator>();
        a->skeleton.hips = hips;
        // Only the foot is named here, not the two leg bones above it.
        a->skeleton.leftFoot = foot;
        a->skeleton.spine = spine;
        a->skeleton.head = head;
        // No state has a clip, so the bones rest in the scene's pose and whatever moves them comes
        // from IK. Layer 1 alone asks for the IK pass.
        a->setGraph(graph(R"({"layers": [
          {"name": "Base", "states": [{"name": "Idle", "loop": true}]},
          {"name": "Feet", "ik": true, "states": [{"name": "Plant", "loop": true}]},
          {"name": "Arms", "states": [{"name": "Hang", "loop": true}]}]})"));
        hook = root->addComponent<IKHook>();
        hook->body = this;
    }
};

} // namespace

TEST(AnimatorIK, TheFootReachesItsGoal)
{
    Body b;
    // Taken before any frame, as the upper end of the leg for the direction check further down.
    Vec3 hipsAt = b.hips->transform().position();
    b.w.world.frames(1);
    EXPECT_EQ(b.hook->layers, std::vector<int>{1}) << "only layers with the IK flag get the pass";
    EXPECT_NEAR(distance(b.a->getIKPosition(AvatarIKGoal::LeftFoot), b.foot->transform().position()), 0, 1e-5f)
        << "with no goal set, the goal reads where the foot is";

    struct Case {
        Vec3 goal;
        float weight;
        Vec3 expect;
    };
    // The resting foot is at (0, 0.5, 0), so half weight towards (0, 0.7, 0.3) should end at (0,
    // 0.6, 0.15). That holds only if each frame starts from the resting pose and not from the last
    // solved one.
    Vec3 footAt = b.foot->transform().position();
    std::vector<Case> cases = {
        {{0, 0.9f, 0.3f}, 1, {0, 0.9f, 0.3f}},
        {{0.2f, 0.8f, 0.1f}, 1, {0.2f, 0.8f, 0.1f}},
        {{0, 0.7f, 0.3f}, 0.5f, (footAt + Vec3(0, 0.7f, 0.3f)) * 0.5f},
    };
    for (const Case& c : cases) {
        // The lambda refers to the loop's case, which works because the frame that calls it runs
        // within the same round.
        b.ik = [&](Animator& a, int) {
            a.setIKPositionWeight(AvatarIKGoal::LeftFoot, c.weight);
            a.setIKPosition(AvatarIKGoal::LeftFoot, c.goal);
        };
        b.w.world.frames(1);
        EXPECT_LT(distance(b.foot->transform().position(), c.expect), 2e-3f)
            << c.goal.x << " " << c.goal.y << " " << c.goal.z;
        EXPECT_NEAR(distance(b.upLeg->transform().position(), b.leg->transform().position()), 0.5025f, 1e-3f)
            << "bones keep their lengths";
    }
    // Out of reach: the leg points straight at the goal.
    b.ik = [&](Animator& a, int) {
        // The stretched leg measures about 1.005 m, while this goal is 6.5 m below the hips. The
        // solver must cope with a distance it cannot cover.
        a.setIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
        a.setIKPosition(AvatarIKGoal::LeftFoot, {0, -5, 0});
    };
    b.w.world.frames(1);
    Vec3 down = (b.foot->transform().position() - hipsAt).normalized();
    EXPECT_NEAR(down.y, -1, 1e-3f);
    // Lowering the body moves the hips; the feet still reach their goals.
    b.ik = [&](Animator& a, int) {
        // The hips drop from 1.5 to 1.4. The goal is then about 0.82 m away, within the leg's
        // length, so the knee has to bend further to keep the foot on it.
        a.setBodyPosition(a.bodyPosition() - Vec3(0, 0.1f, 0));
        a.setIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
        a.setIKPosition(AvatarIKGoal::LeftFoot, {0, 0.6f, 0.2f});
    };
    b.w.world.frames(1);
    EXPECT_NEAR(b.hips->transform().position().y, 1.4f, 1e-4f);
    EXPECT_LT(distance(b.foot->transform().position(), Vec3(0, 0.6f, 0.2f)), 2e-3f);
    // Goals last one pass.
    b.ik = nullptr;
    // Nothing sets a goal in this pass, so a weight left over from the previous one would show
    // here.
    b.w.world.frames(1);
    EXPECT_EQ(b.a->getIKPositionWeight(AvatarIKGoal::LeftFoot), 0);
}

TEST(AnimatorIK, LookAtTurnsHeadAndBodyWithinTheClamp)
{
    Body b;
    struct Case {
        Vec3 target;
        float body, head, clamp;
        float headYaw; // of the head's forward, world
    };
    // The head sits at 1.5 + 0.3 + 0.4 = 2.2 m, the height of every target, so the turns are pure
    // yaw and can be compared by one angle.
    std::vector<Case> cases = {
        {{10, 2.2f, 0}, 0, 1, 0, 90},       // to the right, free
        {{10, 2.2f, 0}, 0, 0.5f, 0, 45},    // half the head weight, half the way
        {{0, 2.2f, -10}, 0, 1, 0.5f, 90},   // behind, clamped to 90 degrees
        {{-10, 2.2f, 10}, 0.5f, 1, 0, -45}, // spine takes part, the head finishes the turn
    };
    for (const Case& c : cases) {
        b.ik = [&](Animator& a, int) {
            a.setLookAtWeight(1, c.body, c.head, 0, c.clamp);
            a.setLookAtPosition(c.target);
        };
        b.w.world.frames(1);
        Vec3 f = b.head->transform().forward();
        // Yaw counted from +Z towards +X, which makes a target on the right positive and one on
        // the left negative.
        float yaw = std::atan2(f.x, f.z) * kRad2Deg;
        EXPECT_NEAR(std::fabs(mathf::deltaAngle(c.headYaw, yaw)), 0, 1.0f) << c.target.x << " " << c.target.z;
        // Every case starts from the pose in the scene again: the turns of the frame before do not pile up.
        float spineYaw = std::fabs(mathf::deltaAngle(0, b.spine->transform().eulerAngles().y));
        // How much of the turn the spine takes is left open; it must plainly take part when it has
        // weight and stay still when it has none.
        if (c.body > 0)
            EXPECT_GT(spineYaw, 5);
        else
            EXPECT_LT(spineYaw, 0.01f);
    }
}
