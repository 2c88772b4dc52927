#pragma once
// An animation graph: named parameters, layers of states (clips or blend trees) and the transitions between them.
// Graphs are shared assets loaded from JSON (docs/animation.md); every Animator that uses one keeps its own
// parameter values and playback state. A graph is read-only once loaded.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace mf {

enum class AnimatorParameterType : int32_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionOp : int32_t { IsTrue, IsFalse, Greater, Less, Equals, NotEqual };

struct TransitionCondition {
    int parameter = -1;
    ConditionOp op = ConditionOp::IsTrue;
    float threshold = 0;
};

struct StateTransition {
    int from = -1; ///< state index in the layer; -1 for a transition from any state
    int to = -1;
    std::vector<TransitionCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1; ///< normalised time of the source state
    float duration = 0; ///< seconds, or a fraction of the source state's length
    bool normalizedDuration = false;
    float offset = 0;                 ///< normalised time the destination starts at
    bool canTransitionToSelf = false; ///< any-state transitions only
};

enum class BlendTreeType : int32_t { Simple1D = 0, SimpleDirectional2D = 1, FreeformCartesian2D = 2 };

struct BlendChild {
    int clip = -1;
    float threshold = 0; ///< 1D
    Vec2 position;       ///< 2D
    float timeScale = 1;
};

struct BlendTree {
    BlendTreeType type = BlendTreeType::Simple1D;
    int paramX = -1, paramY = -1;
    std::vector<BlendChild> children; ///< 1D: sorted by threshold

    static constexpr size_t kMaxChildren = 16;
    /// Child weights (summing to 1) for the parameter values x and y.
    void weights(float x, float y, float* out) const;
};

struct AnimatorStateDef {
    std::string fullName;  ///< "Group.State"
    std::string shortName; ///< "State"
    std::string tag;
    int clip = -1;  ///< index into the graph's clips, or -1
    int blend = -1; ///< index into the graph's blend trees, or -1
    float speed = 1;
    int speedParameter = -1; ///< a float parameter multiplying the speed, or -1
    bool loop = false;
    float length = 1; ///< seconds at speed 1 (blend trees: see AnimationGraph::stateLength)
    bool hasOwnLength = false;
    bool hasOwnRootMotion = false;
    RootMotion rootMotion;        ///< when hasOwnRootMotion; otherwise the clips' own
    std::vector<int> transitions; ///< indices into the layer's transitions, in file order
};

enum class LayerBlending : int32_t { Override = 0, Additive = 1 };

struct AnimatorLayerDef {
    std::string name;
    float weight = 1;
    bool ikPass = false;
    LayerBlending blending = LayerBlending::Override;
    int entry = 0;
    std::vector<AnimatorStateDef> states;
    std::vector<StateTransition> transitions;
    std::vector<int> anyStateTransitions; ///< indices into transitions, in file order

    /// State by full name, or by short name when that is unique in the layer; -1 when there is none.
    int findState(std::string_view name) const;
};

class AnimationGraph {
public:
    /// Loads (once per run) the graph file `name`, a path under the asset folder.
    static std::shared_ptr<AnimationGraph> loadAsset(const std::string& name, std::string& err);
    /// Builds a graph from JSON text; `name` names it in messages. Every problem is reported, one per line.
    static std::shared_ptr<AnimationGraph> fromJson(const Json& j, const std::string& name, std::string& err);
    static std::shared_ptr<AnimationGraph> fromString(const std::string& text, const std::string& name,
                                                      std::string& err);

    const std::string& assetName() const { return name_; }

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    /// Parameter index by name, or -1.
    int findParameter(std::string_view name) const;
    const std::vector<AnimatorLayerDef>& layers() const { return layers_; }
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return clips_; }
    const std::vector<BlendTree>& blendTrees() const { return blendTrees_; }
    /// Every bone path any clip of the graph animates.
    const std::vector<std::string>& bones() const { return bones_; }
    /// For clip c, the graph bone index of each of its tracks.
    const std::vector<int>& trackBones(int clip) const { return trackBones_[size_t(clip)]; }

    /// Length in seconds at speed 1 of a state; a blend tree's is the weighted mean of its children's.
    float stateLength(const AnimatorStateDef& s, const float* blendWeights) const;

private:
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> parameterIndex_;
    std::vector<AnimatorLayerDef> layers_;
    std::vector<std::shared_ptr<AnimationClip>> clips_;
    std::vector<BlendTree> blendTrees_;
    std::vector<std::string> bones_;
    std::vector<std::vector<int>> trackBones_;

    friend class GraphBuilder;
};

} // namespace mf
