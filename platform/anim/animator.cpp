/*
 * Plays an AnimationGraph on a game object: it steps a small state machine per layer, mixes the
 * clips into one local pose and applies root motion, events and IK. update() drives this in a
 * fixed order: bind bones, step layers, write the pose, fire clip events, call the move hooks,
 * move the object, then run IK. Parameters set from outside feed the blend weights and transition
 * conditions. Event handlers and hooks may swap the graph or disable the animator in the middle of
 * an update, and generation_ is how the running update notices a swap.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/anim/animation_system.h"
#include "platform/anim/clip_events.h"
#include "platform/anim/pose_ik.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace mf {

namespace {

// One probe is shared by every animator. While it is empty, update() treats all objects as
// visible.
std::function<bool(const GameObject&)>& visibilityProbe()
{
    static std::function<bool(const GameObject&)> probe;
    return probe;
}

std::function<bool(GameObject&, Vec3, const Quat&)>& rootMotionMover()
{
    static std::function<bool(GameObject&, Vec3, const Quat&)> mover;
    return mover;
}

// A quaternion with almost no length has no direction left to keep, so it becomes the default
// rotation instead of being divided by a value near zero.
Quat unit(const Quat& q)
{
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n < 1e-12f) return {};
    float inv = 1.0f / std::sqrt(n);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

// Blends along the shorter arc. q and -q are the same rotation, so b is negated when it lies on
// the far side of a; otherwise the blend would swing the long way round.
Quat nlerp(const Quat& a, Quat b, float t)
{
    if (dot(a, b) < 0) b = Quat{-b.x, -b.y, -b.z, -b.w};
    return unit(Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

// Adds q to a running weighted sum, flipped to the side the sum already lies on so that equal
// rotations with opposite signs do not cancel. The first one meets a zero sum, its dot product is
// 0 and it goes in unchanged. The sum is left unnormalised.
void addWeighted(Quat& acc, Quat q, float w)
{
    if (dot(acc, q) < 0) q = Quat{-q.x, -q.y, -q.z, -q.w};
    acc.x += q.x * w;
    acc.y += q.y * w;
    acc.z += q.z * w;
    acc.w += q.w * w;
}

const char* parameterTypeName(AnimatorParameterType t)
{
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

} // namespace

Animator::~Animator() { AnimationSystem::animators().remove(liveIndex_); }

void Animator::setVisibilityProbe(std::function<bool(const GameObject&)> probe)
{
    visibilityProbe() = std::move(probe);
}

void Animator::setRootMotionMover(std::function<bool(GameObject&, Vec3, const Quat&)> mover)
{
    rootMotionMover() = std::move(mover);
}

void Animator::onEnable()
{
    AnimationSystem::animators().add(this, liveIndex_);
    // The first enable skips the reset, so parameters and states set before it survive. Later ones
    // start the graph afresh unless keepStateOnDisable is set.
    if (wasEnabled_ && !keepStateOnDisable) resetState();
    wasEnabled_ = true;
    if (Engine* e = Engine::current(); e && !e->system<AnimationSystem>() && firstTimeSeen("anim-no-system"))
        logWarning(gameObject().path(), ": Animator enabled but the engine has no AnimationSystem; nothing animates");
}

void Animator::onDisable() { AnimationSystem::animators().remove(liveIndex_); }

// Setting the same graph again changes nothing, so playback goes on. For a new one the bones
// return to their bind pose first, because the next bind() records whatever local pose it finds as
// the new bind pose; a half-played animation would otherwise become the rest pose. Raising
// generation_ stops an update that is still running further up the call stack.
void Animator::setGraph(std::shared_ptr<AnimationGraph> graph)
{
    if (graph == graph_) return;
    if (bound_) restoreBindPose();
    bound_ = false;
    graph_ = std::move(graph);
    ++generation_;
    resetState();
}

// Puts parameters and layers back to the graph's defaults. Parameters are filled first because
// computeBlend() reads them. Without a graph both lists stay empty, which makes validLayer()
// refuse any index.
void Animator::resetState()
{
    params_.clear();
    layers_.clear();
    deltaPosition_ = velocity_ = angularVelocity_ = {};
    deltaRotation_ = {};
    if (!graph_) return;
    for (const AnimatorParameter& p : graph_->parameters()) {
        ParamValue v;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        v.type = p.type;
        params_.push_back(v);
    }
    layers_.resize(graph_->layers().size());
    for (size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayerDef& L = graph_->layers()[i];
        LayerRun& r = layers_[i];
        r.state = L.entry;
        r.weight = i == 0 ? 1.0f : L.weight;
        computeBlend(L.states[size_t(r.state)], r.blend);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Bones

void Animator::bind()
{
    // update() calls this on the first update after a graph change or rebind(). The arrays below
    // share the graph's bone index, so they are sized together, and a missing bone keeps its slot
    // with an empty reference.
    bound_ = true;
    const auto& paths = graph_->bones();
    size_t n = paths.size();
    bones_.assign(n, Ref<GameObject>());
    boneObjects_.assign(n, nullptr);
    bindPos_.assign(n, {});
    bindRot_.assign(n, {});
    posePos_.assign(n, {});
    poseRot_.assign(n, {});
    accPos_.assign(n, {});
    accRot_.assign(n, {});
    accPosW_.assign(n, 0);
    accRotW_.assign(n, 0);
    animPos_.assign(n, 0);
    animRot_.assign(n, 0);
    // Marks the channels that at least one clip drives for each bone, going from the clip's track
    // index to the graph's bone index.
    for (size_t c = 0; c < graph_->clips().size(); ++c) {
        const auto& tracks = graph_->clips()[c]->tracks();
        const auto& map = graph_->trackBones(int(c));
        for (size_t k = 0; k < tracks.size(); ++k) {
            animPos_[size_t(map[k])] |= !tracks[k].position.empty();
            animRot_[size_t(map[k])] |= !tracks[k].rotation.empty();
        }
    }
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = paths[i].empty() ? &gameObject() : gameObject().findPath(paths[i]);
        if (!o) {
            if (firstTimeSeen("anim-bone:" + gameObject().path() + ":" + graph_->assetName() + ":" + paths[i]))
                logWarning(gameObject().path(), ": Animator: graph \"", graph_->assetName(), "\" animates bone \"",
                           paths[i], "\", which is not below the object; that track is skipped");
            continue;
        }
        bones_[i] = o;
        // The local pose found here fills in for whatever the clips leave out, and is what
        // restoreBindPose() returns to.
        bindPos_[i] = o->transform().localPosition();
        bindRot_[i] = o->transform().localRotation();
    }
    bindIKBones();
}

void Animator::bindIKBones()
{
    // Lists the bones IK may change whose channels the clips do not rewrite. runIK() puts these
    // back before each pass; otherwise the last IK result would be the start of the next one and
    // the offsets would pile up. It needs bones_ and the channel flags, so bind() calls it last.
    ikRestore_.clear();
    bool any = false;
    for (const AnimatorLayerDef& L : graph_->layers()) any |= L.ikPass;
    if (!any) return;
    std::vector<GameObject*> moved;
    auto add = [&](GameObject* o) {
        // Only bones strictly below the animator: its own object is moved by root motion, not posed.
        if (o && o->isDescendantOf(&gameObject()) && std::find(moved.begin(), moved.end(), o) == moved.end())
            moved.push_back(o);
    };
    add(skeleton.hips.get());
    add(skeleton.spine.get());
    add(skeleton.chest.get());
    add(skeleton.head.get());
    // A limb is named by its end bone alone. The two bones above it are found through the parents,
    // the same chain that runIK() solves.
    for (const Ref<GameObject>* limb :
         {&skeleton.leftFoot, &skeleton.rightFoot, &skeleton.leftHand, &skeleton.rightHand}) {
        GameObject* end = limb->get();
        GameObject* lower = end ? end->parent() : nullptr;
        add(end);
        add(lower);
        add(lower ? lower->parent() : nullptr);
    }
    for (GameObject* o : moved) {
        IKRestore r;
        r.bone = o;
        r.pos = o->transform().localPosition();
        r.rot = o->transform().localRotation();
        // Both channels are restored for a bone no clip names. One with rotation keys but no
        // position keys ends up with restorePos true and restoreRot false.
        r.restorePos = r.restoreRot = true;
        for (size_t i = 0; i < bones_.size(); ++i) {
            if (bones_[i].get() != o) continue;
            r.restorePos = !animPos_[i];
            r.restoreRot = !animRot_[i];
        }
        if (r.restorePos || r.restoreRot) ikRestore_.push_back(r);
    }
}

void Animator::restoreBindPose()
{
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (GameObject* o = bones_[i].get()) {
            o->transform().setLocalPosition(bindPos_[i]);
            o->transform().setLocalRotation(bindRot_[i]);
        }
    }
}

// Makes the next update look the bones up again, for when the hierarchy or skeleton has changed.
// The pose is undone first so that bind() does not record an animated one.
void Animator::rebind()
{
    if (bound_) restoreBindPose();
    bound_ = false;
}

Transform* Animator::boneTransform(const Ref<GameObject>& bone) const
{
    GameObject* o = bone.get();
    return o ? &o->transform() : nullptr;
}

Transform* Animator::goalBone(AvatarIKGoal goal) const
{
    switch (goal) {
    case AvatarIKGoal::LeftFoot:
        return boneTransform(skeleton.leftFoot);
    case AvatarIKGoal::RightFoot:
        return boneTransform(skeleton.rightFoot);
    case AvatarIKGoal::LeftHand:
        return boneTransform(skeleton.leftHand);
    case AvatarIKGoal::RightHand:
        return boneTransform(skeleton.rightHand);
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Parameters

int Animator::param(const std::string& name, bool wantBool, bool wantInt, bool wantFloat, const char* op) const
{
    // Resolves a parameter name for the accessors and checks its type. Any failure gives -1, which
    // makes setters do nothing and getters return false or 0. The want flags say which types the
    // caller accepts; bools and triggers count as the same kind.
    if (!graph_) {
        if (firstTimeSeen("anim-no-graph:" + gameObject().path()))
            logWarning(gameObject().path(), ": Animator.", op, "(\"", name, "\"): the animator has no graph");
        return -1;
    }
    int p = graph_->findParameter(name);
    if (p < 0) {
        if (firstTimeSeen("anim-param:" + graph_->assetName() + ":" + name))
            logWarning(gameObject().path(), ": Animator.", op, ": graph \"", graph_->assetName(),
                       "\" has no parameter \"", name, "\"");
        return -1;
    }
    AnimatorParameterType t = graph_->parameters()[size_t(p)].type;
    bool isBool = t == AnimatorParameterType::Bool || t == AnimatorParameterType::Trigger;
    bool ok = (wantBool && isBool) || (wantInt && t == AnimatorParameterType::Int) ||
              (wantFloat && t == AnimatorParameterType::Float);
    if (!ok) {
        if (firstTimeSeen("anim-param-type:" + graph_->assetName() + ":" + name + ":" + op))
            logWarning(gameObject().path(), ": Animator.", op, ": parameter \"", name, "\" of graph \"",
                       graph_->assetName(), "\" is a ", parameterTypeName(t));
        return -1;
    }
    return p;
}

// Reads a parameter as a float whatever its type, so ints and bools can drive blend trees, speeds
// and numeric conditions; true gives 1 and false 0. p must be a valid index.
float Animator::number(int p) const
{
    const ParamValue& v = params_[size_t(p)];
    switch (v.type) {
    case AnimatorParameterType::Float:
        return v.f;
    case AnimatorParameterType::Int:
        return float(v.i);
    default:
        return v.b ? 1.0f : 0.0f;
    }
}

void Animator::setBool(const std::string& name, bool value)
{
    if (int p = param(name, true, false, false, "setBool"); p >= 0) params_[size_t(p)].b = value;
}

bool Animator::getBool(const std::string& name) const
{
    int p = param(name, true, false, false, "getBool");
    return p >= 0 && params_[size_t(p)].b;
}

void Animator::setInteger(const std::string& name, int value)
{
    if (int p = param(name, false, true, false, "setInteger"); p >= 0) params_[size_t(p)].i = value;
}

int Animator::getInteger(const std::string& name) const
{
    int p = param(name, false, true, false, "getInteger");
    return p >= 0 ? params_[size_t(p)].i : 0;
}

// A direct set also clears the damping velocity, so a later damped call starts from rest instead
// of carrying on an old movement.
void Animator::setFloat(const std::string& name, float value)
{
    if (int p = param(name, false, false, true, "setFloat"); p >= 0) {
        params_[size_t(p)].f = value;
        params_[size_t(p)].velocity = 0;
    }
}

// Moves towards value instead of jumping to it. The velocity lives in the parameter between calls,
// and one call makes one step of deltaTime, so the caller has to repeat it in each update until
// the target is reached.
void Animator::setFloat(const std::string& name, float value, float dampTime, float deltaTime)
{
    int p = param(name, false, false, true, "setFloat");
    if (p < 0) return;
    ParamValue& v = params_[size_t(p)];
    if (dampTime <= 0) {
        v.f = value;
        v.velocity = 0;
        return;
    }
    v.f = mathf::smoothDamp(v.f, value, v.velocity, dampTime, deltaTime);
}

float Animator::getFloat(const std::string& name) const
{
    int p = param(name, false, false, true, "getFloat");
    return p >= 0 ? params_[size_t(p)].f : 0.0f;
}

// A trigger stays set until stepLayer() takes a transition with a condition on it or
// resetTrigger() clears it, so one raised early can still fire much later.
void Animator::setTrigger(const std::string& name)
{
    if (int p = param(name, true, false, false, "setTrigger"); p >= 0) params_[size_t(p)].b = true;
}

void Animator::resetTrigger(const std::string& name)
{
    if (int p = param(name, true, false, false, "resetTrigger"); p >= 0) params_[size_t(p)].b = false;
}

bool Animator::hasParameter(const std::string& name) const { return graph_ && graph_->findParameter(name) >= 0; }

// ---------------------------------------------------------------------------------------------------------
// Layers and states

bool Animator::validLayer(int layer, const char* op) const
{
    // layers_ is empty while there is no graph, so a true result also means that graph_ may be
    // dereferenced.
    if (layer >= 0 && size_t(layer) < layers_.size()) return true;
    if (firstTimeSeen("anim-layer:" + gameObject().path() + ":" + std::to_string(layer) + ":" + op))
        logWarning(gameObject().path(), ": Animator.", op, ": no layer ", layer, " (the graph has ", layers_.size(),
                   ")");
    return false;
}

int Animator::layerCount() const { return int(layers_.size()); }

const std::string& Animator::getLayerName(int layer) const
{
    static const std::string none;
    return validLayer(layer, "getLayerName") ? graph_->layers()[size_t(layer)].name : none;
}

int Animator::getLayerIndex(const std::string& name) const
{
    for (size_t i = 0; i < layers_.size(); ++i)
        if (graph_->layers()[i].name == name) return int(i);
    return -1;
}

float Animator::getLayerWeight(int layer) const
{
    return validLayer(layer, "getLayerWeight") ? layers_[size_t(layer)].weight : 0.0f;
}

void Animator::setLayerWeight(int layer, float weight)
{
    // The base layer is the pose everything else blends over; it always counts fully.
    if (validLayer(layer, "setLayerWeight") && layer > 0) layers_[size_t(layer)].weight = mathf::clamp01(weight);
}

float Animator::stateSeconds(const AnimatorStateDef& s, const float* blend) const
{
    return graph_->stateLength(s, blend);
}

// time is passed on unwrapped, so 2.25 on a looped state means a quarter into the third pass. The
// speed includes the state's speed parameter but not the animator's own speed field.
AnimatorStateInfo Animator::stateInfo(int layer, int state, float time, const float* blend) const
{
    AnimatorStateInfo info;
    const AnimatorStateDef& s = graph_->layers()[size_t(layer)].states[size_t(state)];
    info.fullName = s.fullName;
    info.shortName = s.shortName;
    info.tag = s.tag;
    info.normalizedTime = time;
    info.length = stateSeconds(s, blend);
    info.speed = s.speed * (s.speedParameter >= 0 ? number(s.speedParameter) : 1.0f);
    info.loop = s.loop;
    info.valid = true;
    return info;
}

AnimatorStateInfo Animator::getCurrentStateInfo(int layer) const
{
    if (!validLayer(layer, "getCurrentStateInfo")) return {};
    const LayerRun& r = layers_[size_t(layer)];
    return stateInfo(layer, r.state, r.time, r.blend);
}

AnimatorStateInfo Animator::getNextStateInfo(int layer) const
{
    if (!validLayer(layer, "getNextStateInfo")) return {};
    const LayerRun& r = layers_[size_t(layer)];
    if (r.next < 0) return {};
    return stateInfo(layer, r.next, r.nextTime, r.nextBlend);
}

bool Animator::isInTransition(int layer) const
{
    return validLayer(layer, "isInTransition") && layers_[size_t(layer)].next >= 0;
}

// Jumps straight to a state and drops any fade in progress. time and prevTime start equal, so no
// events or root motion are counted for the stretch before normalizedTime.
void Animator::play(const std::string& state, int layer, float normalizedTime)
{
    if (!validLayer(layer, "play")) return;
    const AnimatorLayerDef& L = graph_->layers()[size_t(layer)];
    int s = L.findState(state);
    if (s < 0) {
        if (firstTimeSeen("anim-play:" + graph_->assetName() + ":" + state))
            logWarning(gameObject().path(), ": Animator.play: layer \"", L.name, "\" of graph \"", graph_->assetName(),
                       "\" has no state \"", state, "\"");
        return;
    }
    LayerRun& r = layers_[size_t(layer)];
    r.state = s;
    r.time = r.prevTime = normalizedTime;
    r.next = -1;
    computeBlend(L.states[size_t(s)], r.blend);
}

void Animator::crossFade(const std::string& state, float duration, int layer)
{
    if (!validLayer(layer, "crossFade")) return;
    const AnimatorLayerDef& L = graph_->layers()[size_t(layer)];
    int s = L.findState(state);
    if (s < 0) {
        if (firstTimeSeen("anim-play:" + graph_->assetName() + ":" + state))
            logWarning(gameObject().path(), ": Animator.crossFade: layer \"", L.name, "\" of graph \"",
                       graph_->assetName(), "\" has no state \"", state, "\"");
        return;
    }
    LayerRun& r = layers_[size_t(layer)];
    if (r.next >= 0) {
        // A fade during a fade starts from where the first one was heading.
        r.state = r.next;
        r.time = r.nextTime;
        r.prevTime = r.nextPrevTime;
        std::copy(std::begin(r.nextBlend), std::end(r.nextBlend), std::begin(r.blend));
        r.next = -1;
    }
    // A temporary transition without conditions lets startTransition() treat this like one from
    // the graph. A duration of 0, or a negative one raised to 0, switches at once.
    StateTransition t;
    t.to = s;
    t.duration = std::max(0.0f, duration);
    startTransition(L, r, t);
}

// ---------------------------------------------------------------------------------------------------------
// Stepping

void Animator::computeBlend(const AnimatorStateDef& s, float* out) const
{
    // A state without a blend tree leaves out as it was. A tree may lack paramY, which then reads
    // as 0, but it must have a paramX.
    if (s.blend < 0) return;
    const BlendTree& tree = graph_->blendTrees()[size_t(s.blend)];
    tree.weights(number(tree.paramX), tree.paramY >= 0 ? number(tree.paramY) : 0.0f, out);
}

// Time is counted in state lengths: with a length of 2 s, a speed of 1.5 and a dt of 0.1 it grows
// by 0.1 * 1.5 / 2 = 0.075. It is not wrapped here, because events, exit times and root motion
// need the whole span from prev to time. The lower bound on the length avoids a division by zero.
void Animator::advance(const AnimatorStateDef& s, float& time, float& prev, const float* blend, float dt) const
{
    float len = stateSeconds(s, blend);
    float sp = s.speed * (s.speedParameter >= 0 ? number(s.speedParameter) : 1.0f);
    prev = time;
    time += dt * sp / std::max(len, 1e-4f);
}

// Adds the root motion between normalised times u0 and u1, scaled by weight, to move and turn. The
// state's own root motion wins over the clip's, and a blend tree sums its children's by blend
// weight. turn is a rotation vector, axis times angle, so its parts can be scaled and added like
// the move.
void Animator::stateRootMotion(const AnimatorStateDef& s, float u0, float u1, const float* blend, float weight,
                               Vec3& move, Vec3& turn) const
{
    if (weight <= 0) return;
    Vec3 m, t;
    if (s.hasOwnRootMotion) {
        s.rootMotion.integrate(u0, u1, stateSeconds(s, blend), s.loop, m, t);
    } else if (s.clip >= 0) {
        const AnimationClip& c = *graph_->clips()[size_t(s.clip)];
        c.rootMotion().integrate(u0, u1, s.hasOwnLength ? s.length : c.length(), s.loop, m, t);
    } else if (s.blend >= 0) {
        const BlendTree& tree = graph_->blendTrees()[size_t(s.blend)];
        for (size_t i = 0; i < tree.children.size(); ++i) {
            if (blend[i] <= 0) continue;
            const AnimationClip& c = *graph_->clips()[size_t(tree.children[i].clip)];
            Vec3 cm, ct;
            // The time scale shortens the child's length: a 1 s clip at timeScale 2 counts as 0.5
            // s.
            c.rootMotion().integrate(u0, u1, c.length() / tree.children[i].timeScale, s.loop, cm, ct);
            m += cm * blend[i];
            t += ct * blend[i];
        }
    }
    move += m * weight;
    turn += t * weight;
}

// Queues events without calling them, since handlers may change the graph or the layers that
// stepLayer() is still working on. update() fires them after the pose is written. The queue holds
// pointers into the clips' event lists.
void Animator::collectEvents(const AnimatorStateDef& s, float u0, float u1, const float* blend)
{
    int clip = s.clip;
    if (s.blend >= 0) {
        // Only the child that counts most calls its events, so two blended walk cycles give one set of footsteps.
        const BlendTree& tree = graph_->blendTrees()[size_t(s.blend)];
        float best = -1;
        // The comparison is strict, so of two children at 0.5 each the first one wins.
        for (size_t i = 0; i < tree.children.size(); ++i)
            if (blend[i] > best) best = blend[i], clip = tree.children[i].clip;
    }
    if (clip < 0) return;
    forEachPassedEvent(graph_->clips()[size_t(clip)]->events(), u0, u1, s.loop,
                       [&](const ClipEvent& e) { pendingEvents_.push_back(&e); });
}

bool Animator::exitTimeReached(const StateTransition& t, const AnimatorStateDef& s, float prev, float cur) const
{
    float e = t.exitTime;
    // An unlooped state, or an exit time of a full length or more, has a single exit point. Once
    // time has passed it the test goes on holding, so the conditions may come true later.
    if (!s.loop || e >= 1) return cur >= e;
    // On a looped state the exit point comes round once per loop; it counts in the update that passes it.
    float k = std::floor(cur - e);
    // With e = 0.75, a step from 1.70 to 1.80 gives k = floor(1.05) = 1 and 1.75 > 1.70, so it
    // counts. The next step, from 1.80 to 1.90, finds 1.75 below prev and does not. k >= 0 rules
    // out times before the point is first reached.
    return k >= 0 && k + e > prev;
}

// All conditions must hold. An empty list holds too, so a transition with nothing but an exit time
// is taken when that is reached. The parameter indices are used unchecked and must be valid.
bool Animator::conditionsHold(const StateTransition& t) const
{
    for (const TransitionCondition& c : t.conditions) {
        const ParamValue& v = params_[size_t(c.parameter)];
        bool ok = false;
        switch (c.op) {
        case ConditionOp::IsTrue:
            ok = v.b;
            break;
        case ConditionOp::IsFalse:
            ok = !v.b;
            break;
        case ConditionOp::Greater:
            ok = number(c.parameter) > c.threshold;
            break;
        case ConditionOp::Less:
            ok = number(c.parameter) < c.threshold;
            break;
        case ConditionOp::Equals:
            ok = number(c.parameter) == c.threshold;
            break;
        case ConditionOp::NotEqual:
            ok = number(c.parameter) != c.threshold;
            break;
        }
        if (!ok) return false;
    }
    return true;
}

// Starts a fade to t.to, or switches at once when there is no duration. A running fade is marked
// by r.next >= 0, and r.duration is then above zero, so elapsed can be divided by it.
void Animator::startTransition(const AnimatorLayerDef& L, LayerRun& r, const StateTransition& t)
{
    const AnimatorStateDef& src = L.states[size_t(r.state)];
    const AnimatorStateDef& dst = L.states[size_t(t.to)];
    float duration = t.duration;
    if (t.normalizedDuration) {
        // Turns a fraction of the source state into seconds at its playing speed: 0.25 of a 2 s
        // state at speed 2 is 0.25 * 2 / 2 = 0.25 s. The sign is dropped because a state played
        // backwards still takes positive time.
        float sp = std::fabs(src.speed * (src.speedParameter >= 0 ? number(src.speedParameter) : 1.0f));
        duration = t.duration * stateSeconds(src, r.blend) / std::max(sp, 1e-4f);
    }
    if (duration <= 0) {
        r.state = t.to;
        r.time = r.prevTime = t.offset;
        r.next = -1;
        computeBlend(dst, r.blend);
        return;
    }
    r.next = t.to;
    r.nextTime = r.nextPrevTime = t.offset;
    r.elapsed = 0;
    r.duration = duration;
    computeBlend(dst, r.nextBlend);
}

void Animator::stepLayer(size_t li, float dt, Vec3& move, Vec3& turn)
{
    // Weights come before time, since the length of a blend tree depends on them. Only layer 0
    // gives root motion. While a fade runs both states advance and no transition is looked for, so
    // the next one can start in the update after the fade ends at the earliest.
    const AnimatorLayerDef& L = graph_->layers()[li];
    LayerRun& r = layers_[li];
    const AnimatorStateDef& cur = L.states[size_t(r.state)];
    bool root = li == 0;
    computeBlend(cur, r.blend);
    advance(cur, r.time, r.prevTime, r.blend, dt);
    collectEvents(cur, r.prevTime, r.time, r.blend);

    if (r.next >= 0) {
        const AnimatorStateDef& nx = L.states[size_t(r.next)];
        computeBlend(nx, r.nextBlend);
        advance(nx, r.nextTime, r.nextPrevTime, r.nextBlend, dt);
        collectEvents(nx, r.nextPrevTime, r.nextTime, r.nextBlend);
        // The absolute value lets a fade finish even when the animator runs at a negative speed.
        r.elapsed += std::fabs(dt);
        float w = mathf::clamp01(r.elapsed / r.duration);
        // After 0.1 s of a 0.4 s fade w is 0.25, so the object moves by 75% of the old state's
        // motion and 25% of the new one's.
        if (root) {
            stateRootMotion(cur, r.prevTime, r.time, r.blend, 1 - w, move, turn);
            stateRootMotion(nx, r.nextPrevTime, r.nextTime, r.nextBlend, w, move, turn);
        }
        // The small slack ends a fade whose summed steps fall just short of the duration through
        // rounding. The new state keeps the time it reached while fading in, so the pose does not
        // jump.
        if (r.elapsed >= r.duration - 1e-5f) {
            r.state = r.next;
            r.time = r.nextTime;
            r.prevTime = r.nextPrevTime;
            std::copy(std::begin(r.nextBlend), std::end(r.nextBlend), std::begin(r.blend));
            r.next = -1;
        }
        return;
    }
    if (root) stateRootMotion(cur, r.prevTime, r.time, r.blend, 1, move, turn);

    // Any-state transitions come first, then the state's own, each in file order; one per update.
    auto tryTake = [&](int index) {
        const StateTransition& t = L.transitions[size_t(index)];
        // Without this, an any-state transition whose conditions go on holding would restart its
        // own target state over and over.
        if (t.from < 0 && t.to == r.state && !t.canTransitionToSelf) return false;
        if (t.hasExitTime && !exitTimeReached(t, cur, r.prevTime, r.time)) return false;
        if (!conditionsHold(t)) return false;
        // Triggers are used up by a transition that is really taken. Clearing them while testing
        // would lose a trigger whenever a later condition fails.
        for (const TransitionCondition& c : t.conditions)
            if (params_[size_t(c.parameter)].type == AnimatorParameterType::Trigger)
                params_[size_t(c.parameter)].b = false;
        startTransition(L, r, t);
        return true;
    };
    for (int index : L.anyStateTransitions)
        if (tryTake(index)) return;
    for (int index : cur.transitions)
        if (tryTake(index)) return;
}

// ---------------------------------------------------------------------------------------------------------
// Pose

void Animator::accumulateClip(int clip, float t, float weight, bool additive)
{
    // Adds one clip, sampled at t, to the weighted sums of its bones. The weight sums tell
    // evaluatePose() how much of the blend animates a bone at all. In the channel mask, value 1
    // stands for position and value 2 for rotation.
    const AnimationClip& c = *graph_->clips()[size_t(clip)];
    const int* map = graph_->trackBones(clip).data();
    const uint8_t* channels = c.trackChannels().data();
    size_t n = c.tracks().size();
    if (n == 0) return;
    float f;
    size_t i = c.locate(t, f);
    const TrackKey* a = c.frame(i);
    // f is the fraction towards the following frame. When it is 0 one frame serves as both ends,
    // so a time on the last frame asks for nothing beyond it.
    const TrackKey* b = f > 0 ? c.frame(i + 1) : a;
    const TrackKey* first = c.frame(0);
    for (size_t k = 0; k < n; ++k) {
        size_t bone = size_t(map[k]);
        if (channels[k] & 1) {
            Vec3 p = lerpUnclamped(a[k].position, b[k].position, f);
            if (additive) p -= first[k].position;
            accPos_[bone] += p * weight;
            accPosW_[bone] += weight;
        }
        if (channels[k] & 2) {
            const Quat& qa = a[k].rotation;
            const Quat& qb = b[k].rotation;
            // A plain mix of components with no sign check, so neighbouring keys need matching
            // signs to take the short way round. The additive path normalises it, because there it
            // is multiplied as a rotation relative to the clip's first frame.
            Quat q{qa.x + (qb.x - qa.x) * f, qa.y + (qb.y - qa.y) * f, qa.z + (qb.z - qa.z) * f,
                   qa.w + (qb.w - qa.w) * f};
            if (additive) q = first[k].rotation.inverse() * unit(q);
            addWeighted(accRot_[bone], q, weight);
            accRotW_[bone] += weight;
        }
    }
}

void Animator::poseClip(int clip, float t, bool normalize)
{
    // Samples like accumulateClip() but writes straight into the pose. Bones without keys keep
    // what the lower layers or the bind pose gave them. normalize may be false when no later layer
    // reads the rotations.
    const AnimationClip& c = *graph_->clips()[size_t(clip)];
    const int* map = graph_->trackBones(clip).data();
    const uint8_t* channels = c.trackChannels().data();
    size_t n = c.tracks().size();
    if (n == 0) return;
    float f;
    size_t i = c.locate(t, f);
    const TrackKey* a = c.frame(i);
    const TrackKey* b = f > 0 ? c.frame(i + 1) : a;
    for (size_t k = 0; k < n; ++k) {
        size_t bone = size_t(map[k]);
        if (channels[k] & 1) posePos_[bone] = lerpUnclamped(a[k].position, b[k].position, f);
        if (channels[k] & 2) {
            const Quat& qa = a[k].rotation;
            const Quat& qb = b[k].rotation;
            Quat q{qa.x + (qb.x - qa.x) * f, qa.y + (qb.y - qa.y) * f, qa.z + (qb.z - qa.z) * f,
                   qa.w + (qb.w - qa.w) * f};
            poseRot_[bone] = normalize ? unit(q) : q;
        }
    }
}

// The children of a blend tree share one normalised time, so a walk and a run of different lengths
// stay in phase.
void Animator::accumulate(const AnimatorStateDef& s, float u, const float* blend, float weight, bool additive)
{
    if (weight <= 0) return;
    float t = AnimationClip::wrap(u, s.loop);
    if (s.clip >= 0) {
        accumulateClip(s.clip, t, weight, additive);
    } else if (s.blend >= 0) {
        const BlendTree& tree = graph_->blendTrees()[size_t(s.blend)];
        for (size_t i = 0; i < tree.children.size(); ++i)
            if (blend[i] > 0) accumulateClip(tree.children[i].clip, t, weight * blend[i], additive);
    }
}

// Builds the pose from the bind pose upwards: an override layer blends over the result so far and
// an additive one adds to it. The scene is not touched until writePose().
void Animator::evaluatePose()
{
    size_t n = bones_.size();
    std::copy(bindPos_.begin(), bindPos_.end(), posePos_.begin());
    std::copy(bindRot_.begin(), bindRot_.end(), poseRot_.begin());
    // The topmost layer with any weight. No later layer reads the rotations it produces, so an
    // override layer there can skip normalising them.
    size_t lastActive = 0;
    for (size_t li = 1; li < layers_.size(); ++li)
        if (layers_[li].weight > 0) lastActive = li;
    for (size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorLayerDef& L = graph_->layers()[li];
        const LayerRun& r = layers_[li];
        float lw = li == 0 ? 1.0f : r.weight;
        if (lw <= 0) continue;
        bool additive = li > 0 && L.blending == LayerBlending::Additive;
        const AnimatorStateDef& st = L.states[size_t(r.state)];
        if (!additive && lw >= 1 && r.next < 0 && st.clip >= 0) {
            // One clip at full weight (the usual case): its keys are the pose, no blending needed.
            poseClip(st.clip, AnimationClip::wrap(r.time, st.loop), li != lastActive);
            continue;
        }
        std::fill(accPos_.begin(), accPos_.end(), Vec3{});
        std::fill(accRot_.begin(), accRot_.end(), Quat{0, 0, 0, 0});
        std::fill(accPosW_.begin(), accPosW_.end(), 0.0f);
        std::fill(accRotW_.begin(), accRotW_.end(), 0.0f);
        float w = r.next >= 0 ? mathf::clamp01(r.elapsed / r.duration) : 0.0f;
        accumulate(L.states[size_t(r.state)], r.time, r.blend, 1 - w, additive);
        if (r.next >= 0) accumulate(L.states[size_t(r.next)], r.nextTime, r.nextBlend, w, additive);
        for (size_t b = 0; b < n; ++b) {
            // A bone only some of the blended states animate blends from the pose below by their share.
            if (float pw = accPosW_[b]; pw > 0) {
                // In a fade at w = 0.25 from a state that moves this bone to one that does not, pw
                // is 0.75. At full layer weight the clip's position, divided by 0.75 to get its
                // true value back, is then mixed 75% over the pose below.
                float t = std::min(pw, 1.0f) * lw;
                // Additive sums are not divided by pw: a state without keys for the bone counts as
                // no change, so the weighted sum already is the right offset.
                if (additive)
                    posePos_[b] += accPos_[b] * lw;
                else if (t >= 1.0f)
                    posePos_[b] = accPos_[b] * (1.0f / pw);
                else
                    posePos_[b] = lerpUnclamped(posePos_[b], accPos_[b] * (1.0f / pw), t);
            }
            if (float rw = accRotW_[b]; rw > 0) {
                float t = std::min(rw, 1.0f) * lw;
                if (t >= 1.0f && li == lastActive && !additive) {
                    // Nothing blends over it any more, and writing the pose normalises it.
                    poseRot_[b] = accRot_[b];
                    continue;
                }
                Quat q = unit(accRot_[b]);
                // Fading from the default rotation to q by t scales the offset. It is then applied
                // on the right, relative to the bone's pose so far.
                if (additive)
                    poseRot_[b] = unit(poseRot_[b] * nlerp(Quat{}, q, t));
                else if (t >= 1.0f)
                    poseRot_[b] = q;
                else
                    poseRot_[b] = nlerp(poseRot_[b], q, t);
            }
        }
    }
}

// Writes just the channels marked in bind(). For the others the pose arrays hold no more than the
// bind pose, which would overwrite whatever other code has set on those bones.
void Animator::writePose()
{
    // The bone objects were looked up at the start of this update; nothing can have freed them since.
    for (size_t b = 0; b < bones_.size(); ++b) {
        GameObject* o = boneObjects_[b];
        if (!o) continue;
        if (animPos_[b]) o->transform().setLocalPosition(posePos_[b]);
        if (animRot_[b]) o->transform().setLocalRotation(poseRot_[b]);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Update

bool Animator::callBehaviours(int ikLayer, uint64_t generation)
{
    // Calls one hook on the object's other behaviours: the move hook when ikLayer is negative,
    // otherwise the IK hook for that layer. On false the caller must stop, since the layers and
    // bones it was using may have been replaced.
    GameObject& obj = gameObject();
    // Indexed, with the size read again in each round, because a hook may add or remove
    // components.
    for (size_t i = 0; i < obj.components().size(); ++i) {
        Component* c = obj.components()[i].get();
        if (c == this) continue;
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b || !b->isActiveAndEnabled() || !b->started()) continue;
        if (ikLayer < 0)
            BehaviourHooks::animatorMove(*b);
        else
            BehaviourHooks::animatorIK(*b, ikLayer);
        // The hook may have swapped the graph or switched the animator off; then this update is over.
        if (generation != generation_ || !isActiveAndEnabled()) return false;
    }
    return true;
}

void Animator::update(float deltaTime)
{
    if (!graph_) return;
    if (!bound_) bind();
    bool seen = !visibilityProbe() || visibilityProbe()(gameObject());
    // A fully culled animator stands still: state times, fades and events stop where they are. The
    // deltas are zeroed so that readers do not see the motion of the last visible update.
    if (!seen && cullingMode == AnimatorCullingMode::CullCompletely) {
        deltaPosition_ = velocity_ = angularVelocity_ = {};
        deltaRotation_ = {};
        return;
    }
    // Without a pose the states, events and root motion still run, so a character out of view
    // keeps moving; the bone writes and IK are left out.
    bool posed = seen || cullingMode == AnimatorCullingMode::AlwaysAnimate;
    if (posed) {
        // Bone objects live all over the heap; asking for them now lets the fetches overlap with the sampling
        // below instead of stalling the writes one bone at a time.
        for (size_t b = 0; b < bones_.size(); ++b) {
            GameObject* o = bones_[b].get();
            boneObjects_[b] = o;
            if (!o) continue;
            const char* t = reinterpret_cast<const char*>(&o->transform());
            // A pose write touches the local pose at the front and the dirty flag at the back.
            __builtin_prefetch(t, 1);
            __builtin_prefetch(t + sizeof(Transform) - 1, 1);
        }
    }
    float dt = deltaTime * speed;
    pendingEvents_.clear();
    Vec3 move, turn;
    for (size_t li = 0; li < layers_.size(); ++li) stepLayer(li, dt, move, turn);

    if (posed) {
        evaluatePose();
        writePose();
    }

    Transform& tr = transform();
    float angle = turn.length();
    deltaRotation_ = angle > 1e-6f ? Quat::angleAxis(angle, turn / angle) : Quat{};
    // A character at the top of the scene needs no world-matrix refresh to know which way it faces.
    Quat rot = tr.parent() ? tr.rotation() : tr.localRotation();
    // The move is spread over the turn, so walking in a circle stays on the circle.
    deltaPosition_ = (rot * slerp(Quat{}, deltaRotation_, 0.5f)) * move;
    // Divides by deltaTime and not by dt, so this is the speed the object really moves at: a move
    // of 0.1 in 0.02 s gives 5, whatever the animator's speed field. A zero step gives zero.
    velocity_ = deltaTime > 0 ? deltaPosition_ / deltaTime : Vec3{};
    angularVelocity_ = deltaTime > 0 ? (rot * turn) / deltaTime : Vec3{};

    uint64_t generation = generation_;
    if (!pendingEvents_.empty()) {
        // The graph stays alive while its events run, even if a handler swaps it.
        std::shared_ptr<AnimationGraph> keep = graph_;
        firing_.swap(pendingEvents_);
        for (const ClipEvent* e : firing_) {
            callClipEvent(gameObject(), *e, keep->assetName());
            // Ends the update early: the remaining events, the hooks, root motion and IK are all
            // dropped.
            if (generation != generation_ || !isActiveAndEnabled()) {
                firing_.clear();
                return;
            }
        }
        firing_.clear();
    }
    // The move hooks run before the object is moved, so they can read this update's deltas while
    // it still stands at its old place.
    if (!callBehaviours(-1, generation)) return;
    if (applyRootMotion && (move.sqrLength() > 0 || angle > 0)) {
        if (!rootMotionMover() || !rootMotionMover()(gameObject(), deltaPosition_, deltaRotation_)) {
            // deltaPosition_ is in world space, so an object under a parent is moved through its
            // world position and rotation. At the top of the scene local and world are the same,
            // and the local setters do.
            if (tr.parent()) {
                tr.setPositionAndRotation(tr.position() + deltaPosition_, tr.rotation() * deltaRotation_);
            } else {
                tr.setLocalPosition(tr.localPosition() + deltaPosition_);
                tr.setLocalRotation(tr.localRotation() * deltaRotation_);
            }
        }
    }
    // IK comes last because its goals are world positions, and the object has by now reached its
    // place for this update.
    if (posed) runIK(generation);
}

void Animator::runIK(uint64_t generation)
{
    bool any = false;
    for (const AnimatorLayerDef& L : graph_->layers()) any |= L.ikPass;
    if (!any) return;
    // Goals, look weight and body position last for one pass. The IK hooks have to set them again
    // in each update, or the limbs fall back to the animation.
    for (Goal& g : goals_) g = Goal{};
    lookWeight_ = 0;
    bodySet_ = false;
    // Done before the hooks, which may read bone positions through getIKPosition() and
    // bodyPosition().
    for (const IKRestore& r : ikRestore_) {
        if (GameObject* o = r.bone.get()) {
            if (r.restorePos) o->transform().setLocalPosition(r.pos);
            if (r.restoreRot) o->transform().setLocalRotation(r.rot);
        }
    }
    for (size_t li = 0; li < layers_.size(); ++li)
        if (graph_->layers()[li].ikPass && !callBehaviours(int(li), generation)) return;

    // The hips go first because moving them carries the limbs along, and the limbs have to be
    // solved from where they end up.
    if (bodySet_)
        if (Transform* hips = boneTransform(skeleton.hips)) hips->setPosition(bodyPosition_);
    // A goal needs both a weight and a position; with a weight alone the limb would be pulled to a
    // place nobody chose. The chain is the end bone and the two above it, and a shorter one is
    // skipped.
    for (int g = 0; g < 4; ++g) {
        const Goal& goal = goals_[g];
        if (goal.weight <= 0 || !goal.positionSet) continue;
        Transform* end = goalBone(AvatarIKGoal(g));
        Transform* lower = end ? end->parent() : nullptr;
        Transform* upper = lower ? lower->parent() : nullptr;
        if (upper) solveTwoBoneIK(*upper, *lower, *end, goal.position, goal.weight);
    }
    if (lookWeight_ > 0) {
        // A clamp of 0 allows 180 degrees, 0.5 allows 90 and 1 allows none.
        float maxDegrees = (1 - mathf::clamp01(lookClamp_)) * 180.0f;
        Transform* body[2] = {boneTransform(skeleton.spine), boneTransform(skeleton.chest)};
        int count = (body[0] ? 1 : 0) + (body[1] ? 1 : 0);
        // The body's share is split evenly over the bones that exist: weight 1 and body 0.6 give
        // spine and chest 0.3 each, or a lone chest 0.6. With neither bone count is 0, but then
        // nothing divides by it.
        for (Transform* b : body)
            if (b) turnBoneTowards(*b, lookPosition_, lookWeight_ * lookBody_ / float(count), maxDegrees);
        if (Transform* head = boneTransform(skeleton.head))
            turnBoneTowards(*head, lookPosition_, lookWeight_ * lookHead_, maxDegrees);
    }
}

// ---------------------------------------------------------------------------------------------------------
// IK goals

void Animator::setIKPositionWeight(AvatarIKGoal goal, float weight)
{
    // The mask keeps the index inside the four goal slots, whatever value was cast to the enum.
    goals_[int(goal) & 3].weight = mathf::clamp01(weight);
}

float Animator::getIKPositionWeight(AvatarIKGoal goal) const { return goals_[int(goal) & 3].weight; }

void Animator::setIKPosition(AvatarIKGoal goal, Vec3 position)
{
    goals_[int(goal) & 3].position = position;
    goals_[int(goal) & 3].positionSet = true;
}

Vec3 Animator::getIKPosition(AvatarIKGoal goal) const
{
    // In an IK hook the goals have just been cleared, so until one sets a position this gives the
    // bone's animated place, a starting point for small corrections. Without that bone it falls
    // back to the animator's own object.
    const Goal& g = goals_[int(goal) & 3];
    if (g.positionSet) return g.position;
    if (Transform* t = goalBone(goal)) return t->position();
    return transform().position();
}

void Animator::setLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    lookWeight_ = mathf::clamp01(weight);
    lookBody_ = mathf::clamp01(bodyWeight);
    lookHead_ = mathf::clamp01(headWeight);
    lookEyes_ = mathf::clamp01(eyesWeight);
    lookClamp_ = mathf::clamp01(clampWeight);
}

// Unlike the weight, the position is kept from one update to the next; it has no effect until a
// weight is set.
void Animator::setLookAtPosition(Vec3 position) { lookPosition_ = position; }

Vec3 Animator::bodyPosition() const
{
    // A position that was set stays visible after the update, until the next IK pass clears it.
    if (bodySet_) return bodyPosition_;
    if (Transform* hips = boneTransform(skeleton.hips)) return hips->position();
    return transform().position();
}

// Just records the position. runIK() moves the hips after the hooks of all layers have run, so the
// last call wins.
void Animator::setBodyPosition(Vec3 position)
{
    bodyPosition_ = position;
    bodySet_ = true;
}

// ---------------------------------------------------------------------------------------------------------

MF_REGISTER_RECORD(HumanBones)
{
    // The field names are strings apart from the members, so renaming a member leaves its
    // registered name as it was.
    t.field("hips", &HumanBones::hips);
    t.field("spine", &HumanBones::spine);
    t.field("chest", &HumanBones::chest);
    t.field("head", &HumanBones::head);
    t.field("leftFoot", &HumanBones::leftFoot);
    t.field("rightFoot", &HumanBones::rightFoot);
    t.field("leftHand", &HumanBones::leftHand);
    t.field("rightHand", &HumanBones::rightHand);
}

MF_REGISTER_RECORD(AnimatorStateInfo)
{
    t.field("fullName", &AnimatorStateInfo::fullName);
    t.field("shortName", &AnimatorStateInfo::shortName);
    t.field("tag", &AnimatorStateInfo::tag);
    t.field("normalizedTime", &AnimatorStateInfo::normalizedTime);
    t.field("length", &AnimatorStateInfo::length);
    t.field("speed", &AnimatorStateInfo::speed);
    t.field("loop", &AnimatorStateInfo::loop);
    t.field("valid", &AnimatorStateInfo::valid);
}

MF_REGISTER(Animator)
{
    // A property and not a plain field, so that assigning a graph goes through setGraph() with its
    // bone restore and state reset.
    t.property<std::shared_ptr<AnimationGraph>>(
        "graph", [](const Animator& a) { return a.graph(); },
        [](Animator& a, const std::shared_ptr<AnimationGraph>& g) { a.setGraph(g); });
    t.field("speed", &Animator::speed);
    t.field("applyRootMotion", &Animator::applyRootMotion);
    t.field("updateMode", &Animator::updateMode);
    t.field("cullingMode", &Animator::cullingMode);
    t.field("keepStateOnDisable", &Animator::keepStateOnDisable);
    t.field("skeleton", &Animator::skeleton);
    t.method("setBool", &Animator::setBool);
    t.method("getBool", &Animator::getBool);
    t.method("setInteger", &Animator::setInteger);
    t.method("getInteger", &Animator::getInteger);
    // setFloat is overloaded, so a cast picks each version, and the damped one is registered under
    // a name of its own.
    t.method("setFloat", static_cast<void (Animator::*)(const std::string&, float)>(&Animator::setFloat));
    t.method("setFloatDamped",
             static_cast<void (Animator::*)(const std::string&, float, float, float)>(&Animator::setFloat));
    t.method("getFloat", &Animator::getFloat);
    t.method("setTrigger", &Animator::setTrigger);
    t.method("resetTrigger", &Animator::resetTrigger);
    t.method("layerCount", &Animator::layerCount);
    t.method("getLayerWeight", &Animator::getLayerWeight);
    t.method("setLayerWeight", &Animator::setLayerWeight);
    t.method("isInTransition", &Animator::isInTransition);
    t.method("hasParameter", &Animator::hasParameter);
    t.method("getLayerName", &Animator::getLayerName);
    t.method("getLayerIndex", &Animator::getLayerIndex);
    t.method("getCurrentStateInfo", &Animator::getCurrentStateInfo);
    t.method("getNextStateInfo", &Animator::getNextStateInfo);
    t.method("play", &Animator::play);
    t.method("crossFade", &Animator::crossFade);
    t.method("deltaPosition", &Animator::deltaPosition);
    t.method("deltaRotation", &Animator::deltaRotation);
    t.method("velocity", &Animator::velocity);
    t.method("angularVelocity", &Animator::angularVelocity);
    t.method("setIKPositionWeight", &Animator::setIKPositionWeight);
    t.method("getIKPositionWeight", &Animator::getIKPositionWeight);
    t.method("setIKPosition", &Animator::setIKPosition);
    t.method("getIKPosition", &Animator::getIKPosition);
    t.method("setLookAtWeight", &Animator::setLookAtWeight);
    t.method("setLookAtPosition", &Animator::setLookAtPosition);
    t.method("bodyPosition", &Animator::bodyPosition);
    t.method("setBodyPosition", &Animator::setBodyPosition);
    t.method("rebind", &Animator::rebind);
}

} // namespace mf
