#pragma once
// The animation controller of a character or a prop. It plays an AnimationGraph: keeps the graph's parameter
// values, runs every layer's state machine, poses the bone objects below its own object by writing their local
// transforms (which is all the renderer needs), fires clip events, measures root motion and runs the inverse
// kinematics pass. The AnimationSystem updates it once per frame (Normal, UnscaledTime) or once per fixed step
// before physics (AnimatePhysics).
//
// Order of one update: state machines advance and take transitions; the pose is written; clip events are called;
// every behaviour on the object gets onAnimatorMove (root motion is readable there); the animator moves the
// object by the root motion when applyRootMotion is on; then, for each layer with the IK flag, every behaviour
// gets onAnimatorIK(layer), and the goals set there are applied to the pose. A behaviour that moves the object
// itself from onAnimatorMove should leave applyRootMotion off, or the motion is applied twice.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/animation_graph.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace mf {

class GameObject;

enum class AnimatorUpdateMode : int32_t {
    Normal = 0,         ///< every frame, on game time
    AnimatePhysics = 1, ///< every fixed step, before physics
    UnscaledTime = 2,   ///< every frame, on real time (runs on while the game is paused)
};

enum class AnimatorCullingMode : int32_t {
    AlwaysAnimate = 0,        ///< animate whether seen or not
    CullUpdateTransforms = 1, ///< unseen: state machines, events and root motion run, the pose is not written
    CullCompletely = 2,       ///< unseen: nothing runs
};

enum class AvatarIKGoal : int32_t { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

/// What a layer plays: the state's names, tag and progress.
struct AnimatorStateInfo {
    using IsRecord = void; // scripts read it as {"fullName": ..., "tag": ..., "normalizedTime": ...}
    std::string fullName;  ///< "Group.State"
    std::string shortName; ///< "State"
    std::string tag;
    float normalizedTime = 0; ///< 0 at the start, 1 at the end of one pass; keeps growing past 1
    float length = 0;         ///< seconds of one pass at speed 1
    float speed = 1;          ///< the state's own speed (times its speed parameter)
    bool loop = false;
    bool valid = false; ///< false when there is no such state (no graph, no transition)

    /// True for the full name or the short name.
    bool isName(const std::string& name) const { return valid && (name == fullName || name == shortName); }
    bool isTag(const std::string& t) const { return valid && t == tag; }
};

/// The bones inverse kinematics and look-at move. A limb is named by its end bone (foot, hand); the end bone's
/// parent and grandparent form the two-bone chain. Bones look along their own +Z.
struct HumanBones {
    using IsRecord = void;
    Ref<GameObject> hips;
    Ref<GameObject> spine;
    Ref<GameObject> chest;
    Ref<GameObject> head;
    Ref<GameObject> leftFoot;
    Ref<GameObject> rightFoot;
    Ref<GameObject> leftHand;
    Ref<GameObject> rightHand;
};

class Animator : public Component {
public:
    Animator() = default;
    ~Animator() override;

    // Settings (scene fields).
    /// Playback speed of the whole graph.
    float speed = 1;
    /// The animator moves its object by the root motion (through the body-mover hook when one is installed).
    bool applyRootMotion = false;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    /// Keep state and parameters when disabled; otherwise enabling again starts from the entry states.
    bool keepStateOnDisable = false;
    HumanBones skeleton;

    const std::shared_ptr<AnimationGraph>& graph() const { return graph_; }
    /// Swaps the graph: parameters take the new graph's defaults and every layer starts at its entry state.
    void setGraph(std::shared_ptr<AnimationGraph> graph);

    // Parameters. An unknown name (or one of another type) is reported once and otherwise ignored.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setInteger(const std::string& name, int value);
    int getInteger(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    /// Moves the parameter towards `value` like a critically damped follow taking about `dampTime` seconds.
    void setFloat(const std::string& name, float value, float dampTime, float deltaTime);
    float getFloat(const std::string& name) const;
    /// Sets a trigger; the first transition that tests it consumes it.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool hasParameter(const std::string& name) const;

    // Layers.
    int layerCount() const;
    const std::string& getLayerName(int layer) const;
    /// Layer index by name, or -1.
    int getLayerIndex(const std::string& name) const;
    /// Layer 0 always weighs 1.
    float getLayerWeight(int layer) const;
    void setLayerWeight(int layer, float weight);

    // States.
    AnimatorStateInfo getCurrentStateInfo(int layer) const;
    /// The destination of the running transition (invalid when there is none).
    AnimatorStateInfo getNextStateInfo(int layer) const;
    bool isInTransition(int layer) const;
    /// Jumps to a state (full or short name) at a normalised time, cutting any transition.
    void play(const std::string& state, int layer = 0, float normalizedTime = 0);
    /// Blends to a state over `duration` seconds.
    void crossFade(const std::string& state, float duration, int layer = 0);

    // Root motion of the last update: world-space movement and the turn in the object's own frame.
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }
    /// Metres per second, world space.
    Vec3 velocity() const { return velocity_; }
    /// Degrees per second about world axes.
    Vec3 angularVelocity() const { return angularVelocity_; }

    // Inverse kinematics; goals are set in onAnimatorIK and last for that pass.
    void setIKPositionWeight(AvatarIKGoal goal, float weight);
    float getIKPositionWeight(AvatarIKGoal goal) const;
    void setIKPosition(AvatarIKGoal goal, Vec3 position);
    /// The goal set in this pass, or where the limb's end bone is.
    Vec3 getIKPosition(AvatarIKGoal goal) const;
    /// Overall weight; how much the body (spine, chest), the head and the eyes turn; clamp 0 (free) to 1 (fixed).
    void setLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                         float clampWeight = 0.5f);
    void setLookAtPosition(Vec3 position);
    /// World position of the hips as animated (the object's position without hips).
    Vec3 bodyPosition() const;
    /// Moves the hips there after the pass (before the limbs reach their goals).
    void setBodyPosition(Vec3 position);

    /// Advances by `deltaTime` seconds (before `speed`); the AnimationSystem calls it.
    void update(float deltaTime);
    /// Looks the graph's bones up again below the object (after the hierarchy changed).
    void rebind();

    /// Decides whether the object is seen (the renderer installs it; without one everything counts as seen).
    static void setVisibilityProbe(std::function<bool(const GameObject&)> probe);
    /// Moves an object by root motion through its physics body; returns false when it has none, and the animator
    /// then moves the transform itself. The physics module installs it.
    static void setRootMotionMover(std::function<bool(GameObject&, Vec3 deltaPosition, const Quat& deltaRotation)>);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
        AnimatorParameterType type = AnimatorParameterType::Float;
        float velocity = 0;
    };
    struct LayerRun {
        int state = 0;
        float time = 0, prevTime = 0;
        float blend[BlendTree::kMaxChildren] = {};
        int next = -1;
        float nextTime = 0, nextPrevTime = 0;
        float nextBlend[BlendTree::kMaxChildren] = {};
        float elapsed = 0, duration = 0;
        float weight = 1;
    };
    struct Goal {
        float weight = 0;
        Vec3 position;
        bool positionSet = false;
    };

    void resetState();
    void bind();
    void bindIKBones();
    void restoreBindPose();
    int param(const std::string& name, bool wantBool, bool wantInt, bool wantFloat, const char* op) const;
    float number(int p) const;
    bool validLayer(int layer, const char* op) const;
    AnimatorStateInfo stateInfo(int layer, int state, float time, const float* blend) const;
    void computeBlend(const AnimatorStateDef& s, float* out) const;
    float stateSeconds(const AnimatorStateDef& s, const float* blend) const;
    void advance(const AnimatorStateDef& s, float& time, float& prev, const float* blend, float dt) const;
    void stateRootMotion(const AnimatorStateDef& s, float u0, float u1, const float* blend, float weight, Vec3& move,
                         Vec3& turn) const;
    void collectEvents(const AnimatorStateDef& s, float u0, float u1, const float* blend);
    bool exitTimeReached(const StateTransition& t, const AnimatorStateDef& s, float prev, float cur) const;
    bool conditionsHold(const StateTransition& t) const;
    void startTransition(const AnimatorLayerDef& L, LayerRun& run, const StateTransition& t);
    void stepLayer(size_t layer, float dt, Vec3& move, Vec3& turn);
    void accumulate(const AnimatorStateDef& s, float u, const float* blend, float weight, bool additive);
    void accumulateClip(int clip, float t, float weight, bool additive);
    void poseClip(int clip, float t, bool normalize);
    void evaluatePose();
    void writePose();
    bool callBehaviours(int ikLayer, uint64_t generation);
    void runIK(uint64_t generation);
    Transform* boneTransform(const Ref<GameObject>& bone) const;
    Transform* goalBone(AvatarIKGoal goal) const;

    std::shared_ptr<AnimationGraph> graph_;
    uint64_t generation_ = 0; ///< changes with every graph swap, so callbacks can tell
    std::vector<ParamValue> params_;
    std::vector<LayerRun> layers_;

    bool bound_ = false;
    std::vector<Ref<GameObject>> bones_;
    std::vector<GameObject*> boneObjects_; ///< bones_ resolved for the current update
    std::vector<Vec3> bindPos_, posePos_, accPos_;
    std::vector<Quat> bindRot_, poseRot_, accRot_;
    std::vector<float> accPosW_, accRotW_;
    std::vector<uint8_t> animPos_, animRot_; ///< which channels of each bone any clip animates
    struct IKRestore {
        Ref<GameObject> bone;
        Vec3 pos;
        Quat rot;
        bool restorePos = false, restoreRot = false;
    };
    /// Bones the IK pass moves that the graph does not pose, put back before each pass so changes never pile up.
    std::vector<IKRestore> ikRestore_;

    std::vector<const ClipEvent*> pendingEvents_, firing_;
    bool wasEnabled_ = false;

    Vec3 deltaPosition_;
    Quat deltaRotation_;
    Vec3 velocity_, angularVelocity_;

    Goal goals_[4];
    float lookWeight_ = 0, lookBody_ = 0, lookHead_ = 1, lookEyes_ = 0, lookClamp_ = 0.5f;
    Vec3 lookPosition_;
    bool bodySet_ = false;
    Vec3 bodyPosition_;

    friend class AnimationSystem;
    template <class> friend class LiveList;
    int liveIndex_ = -1;
};

} // namespace mf
