/*
 * Turns a JSON description into an animation graph and supplies its lookups by name, its state
 * lengths and its blend-tree weights. Loading runs from asset name to text to JSON to a
 * GraphBuilder, which fills the graph in a fixed order: parameters, the clip table, layers, then
 * the bone table, because later parts refer to earlier ones by name or index. Problems are
 * gathered as the builder goes on, so one attempt can report many of them, and a single one makes
 * the result null. States, transitions and blend children hold indices into the graph's or layer's
 * vectors, with -1 for what could not be resolved. The weight and length code uses those indices
 * unchecked, relying on the builder's checks.
 */
#include "platform/anim/animation_graph.h"

#include <algorithm>
#include <sstream>

#include "platform/core/assets.h"

namespace mf {

// A full name wins as soon as it is met, even after a short-name match. A short name counts only
// if one state has it: with "Gun.Open" and "Door.Open", "Open" gives -1 while "Door.Open" gives 1.
int AnimatorLayerDef::findState(std::string_view name) const
{
    int shortMatch = -1;
    int shortCount = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].fullName == name) return int(i);
        if (states[i].shortName == name) {
            shortMatch = int(i);
            ++shortCount;
        }
    }
    return shortCount == 1 ? shortMatch : -1;
}

// Returns the position in parameters_, or -1 for an unknown name, so callers must test the result
// before indexing.
int AnimationGraph::findParameter(std::string_view name) const
{
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

// `blendWeights` is read only for a state that plays a blend tree without its own length; it must
// then hold one weight per child, in the order weights() writes them.
float AnimationGraph::stateLength(const AnimatorStateDef& s, const float* blendWeights) const
{
    // A length written on the state overrides its motion, and a state with neither clip nor tree
    // has no other source for one.
    if (s.hasOwnLength || (s.clip < 0 && s.blend < 0)) return s.length;
    if (s.clip >= 0) return clips_[size_t(s.clip)]->length();
    const BlendTree& tree = blendTrees_[size_t(s.blend)];
    float len = 0;
    for (size_t i = 0; i < tree.children.size(); ++i) {
        const BlendChild& c = tree.children[i];
        // A child's time scale shortens its share. Clips of 1 s and 2 s at scale 1 with weights
        // 0.25 and 0.75 give 1.75 s; a scale of 2 on the second brings it to 0.25 + 0.75 = 1 s.
        len += blendWeights[i] * clips_[size_t(c.clip)]->length() / std::max(c.timeScale, 1e-4f);
    }
    // The floor keeps a blended length above zero even when all weights are zero.
    return len > 1e-4f ? len : 1e-4f;
}

// `out` must have room for one float per child. It is cleared first, so the branches below write
// only the children that take part.
void BlendTree::weights(float x, float y, float* out) const
{
    size_t n = children.size();
    for (size_t i = 0; i < n; ++i) out[i] = 0;
    if (n == 0) return;
    if (n == 1) {
        out[0] = 1;
        return;
    }
    if (type == BlendTreeType::Simple1D) {
        // Inputs outside the thresholds hold the end child instead of extrapolating. This and the
        // search below need the children in ascending order of threshold, which parseBlend ensures
        // by sorting.
        if (x <= children.front().threshold) {
            out[0] = 1;
            return;
        }
        if (x >= children.back().threshold) {
            out[n - 1] = 1;
            return;
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            float a = children[i].threshold, b = children[i + 1].threshold;
            if (x >= a && x <= b) {
                // With thresholds 0, 1 and 3, x = 2 falls between the last two: f = (2 - 1) / (3 -
                // 1) = 0.5, so the weights are 0, 0.5, 0.5. The test on b > a keeps equal
                // thresholds from dividing by zero.
                float f = b > a ? (x - a) / (b - a) : 1;
                out[i] = 1 - f;
                out[i + 1] = f;
                return;
            }
        }
        return;
    }
    Vec2 p{x, y};
    auto dot2 = [](Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; };
    if (type == BlendTreeType::FreeformCartesian2D) {
        // Gradient bands: each child's influence falls off linearly towards every other child.
        float sum = 0;
        // The step towards the input is projected on the line to each other child, giving 1 at
        // this child and 0 at the other, and the smallest value counts. For children at (0,0),
        // (1,0), (0,1) and input (0.25, 0.25) the raw values are 0.75, 0.25, 0.25; dividing by
        // their sum 1.25 gives 0.6, 0.2, 0.2.
        for (size_t i = 0; i < n; ++i) {
            float h = 1;
            Vec2 pi = children[i].position;
            for (size_t j = 0; j < n && h > 0; ++j) {
                if (j == i) continue;
                Vec2 pij = children[j].position - pi;
                float len2 = dot2(pij, pij);
                // Two children at the same point have no line between them; skipping the pair
                // avoids a division by zero and leaves them with equal influence.
                if (len2 < 1e-12f) continue;
                h = std::min(h, std::clamp(1 - dot2(p - pi, pij) / len2, 0.0f, 1.0f));
            }
            out[i] = h;
            sum += h;
        }
        // Raw values need not add up to 1, hence the division. If no child has any influence, the
        // first one takes the full weight so that the pose does not vanish.
        if (sum > 1e-6f)
            for (size_t i = 0; i < n; ++i) out[i] /= sum;
        else
            out[0] = 1;
        return;
    }
    // Simple directional: the two children whose directions enclose the input, plus a centre child for the rest.
    int centre = -1;
    // A child at the origin has no direction, so it is kept out of the angle search and receives
    // the weight the directional children leave over.
    for (size_t i = 0; i < n; ++i)
        if (dot2(children[i].position, children[i].position) < 1e-8f) centre = int(i);
    // A zero input has no direction either, so the centre child takes it whole. Without a centre
    // child the code goes on with the angle 0 that atan2 returns for it and ends with one
    // directional child at full weight.
    if (dot2(p, p) < 1e-8f) {
        if (centre >= 0) {
            out[centre] = 1;
            return;
        }
    }
    float angleP = std::atan2(p.y, p.x);
    int a = -1, b = -1;
    float bestA = 1e9f, bestB = 1e9f;
    // Finds a, the closest child clockwise from the input, and b, the closest one
    // counter-clockwise. With the input at 30 degrees and children at 0, 90 and 180, a is the
    // child at 0 (30 away) and b the one at 90 (60 away).
    for (size_t i = 0; i < n; ++i) {
        if (int(i) == centre) continue;
        float ang = std::atan2(children[i].position.y, children[i].position.x);
        float ccw = ang - angleP; // angle from p to the child, counter-clockwise, in [0, 2pi)
        while (ccw < 0) ccw += 2 * kPi;
        while (ccw >= 2 * kPi) ccw -= 2 * kPi;
        // A child exactly in the input's direction has distance 0 on the clockwise side and is
        // barred from b by the test ccw > 0, so it cannot be picked for both sides through that
        // match.
        float cw = ccw > 0 ? 2 * kPi - ccw : 0;
        if (cw < bestA) bestA = cw, a = int(i);
        if (ccw > 0 && ccw < bestB) bestB = ccw, b = int(i);
    }
    if (a < 0) {
        out[centre >= 0 ? centre : 0] = 1;
        return;
    }
    // A lone directional child is found from both sides, so a and b can be the same. At half a
    // turn the determinant below would be zero, and beyond it the two directions no longer enclose
    // the input.
    if (b < 0 || b == a || bestA + bestB >= kPi) {
        // One direction, or a gap of half a turn or more: blend along the nearest direction only.
        Vec2 pa = children[size_t(a)].position;
        // The input's projection on the child's direction, as a fraction of the child's distance:
        // for a child at (2, 0) and input (1, 0.5) it is 2 / 4 = 0.5, and the centre child gets
        // the other half. Without a centre child there is nothing to share with, so the child
        // plays in full.
        float wa = std::clamp(dot2(p, pa) / dot2(pa, pa), 0.0f, 1.0f);
        if (centre >= 0) {
            out[a] = wa;
            out[centre] = 1 - wa;
        } else {
            out[a] = 1;
        }
        return;
    }
    Vec2 pa = children[size_t(a)].position, pb = children[size_t(b)].position;
    // Solves p = wa * pa + wb * pb by Cramer's rule. For pa = (1, 0), pb = (0, 1) and p = (0.3,
    // 0.4) the determinant is 1, wa = 0.3 and wb = 0.4, which leaves 0.3 for a centre child.
    float det = pa.x * pb.y - pa.y * pb.x;
    float wa = (p.x * pb.y - p.y * pb.x) / det;
    float wb = (pa.x * p.y - pa.y * p.x) / det;
    // Rounding can push a weight slightly below zero when the input lies along one of the two
    // directions.
    wa = std::max(wa, 0.0f);
    wb = std::max(wb, 0.0f);
    float s = wa + wb;
    // Inside the line between the two children the centre child fills up to 1. On or beyond it, or
    // with no centre child, the pair is scaled to sum to 1: raw weights 1 and 1 become 0.5 and
    // 0.5, so a large input does not exaggerate the pose.
    if (centre >= 0 && s < 1) {
        out[a] = wa;
        out[b] = wb;
        out[centre] = 1 - s;
    } else if (s > 1e-6f) {
        out[a] = wa / s;
        out[b] = wb / s;
    } else {
        out[centre >= 0 ? centre : a] = 1;
    }
}

// ---------------------------------------------------------------------------------------------------------

class GraphBuilder {
public:
    // Keeps a reference, so the graph must outlive the builder. Use one builder per graph: the
    // messages and the clip names build up over its life.
    GraphBuilder(AnimationGraph& g, std::string file) : g_(g), file_(std::move(file)) {}

    // Returns true only when no message was recorded; otherwise `err` gets them all, one per line.
    // On failure the graph may be partly filled and must be thrown away, as fromJson does.
    bool build(const Json& j, std::string& err)
    {
        if (!j.is_object()) {
            err = file_ + ": expected a graph object";
            return false;
        }
        // An unknown key fails the build, so a misspelt section cannot go unnoticed.
        for (auto& [key, value] : j.items())
            if (key != "parameters" && key != "clips" && key != "layers")
                error(file_ + ": unknown key \"" + key + "\" (expected parameters, clips, layers)");
        // Parameters and clips come before layers whatever their order in the JSON, because
        // states, blend trees and conditions look both up while they are parsed.
        if (j.contains("parameters")) parseParameters(j["parameters"]);
        if (j.contains("clips")) parseClipTable(j["clips"]);
        if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
            error(file_ + ": layers: expected a list of at least one layer");
        else
            for (size_t i = 0; i < j["layers"].size(); ++i) parseLayer(j["layers"][i], i);
        // Must come last: states and blend children can still add inline clips or assets to the
        // clip list while the layers are parsed.
        buildBoneTable();
        if (errors_.empty()) return true;
        err.clear();
        for (size_t i = 0; i < errors_.size(); ++i) err += (i ? "\n" : "") + errors_[i];
        return false;
    }

private:
    // Only records the message; it does not stop the caller. Callers returning an index use it as
    // `return error(...), -1`, where the comma operator yields the -1.
    void error(std::string s) { errors_.push_back(std::move(s)); }
    // A value that is not a string becomes an empty one, which the callers' own checks then reject
    // with a message.
    static std::string text(const Json& j) { return j.is_string() ? j.get<std::string>() : std::string(); }

    // A parameter is either a bare type name or an object such as {"type": "float", "default":
    // 1.5}. One with a bad type is left out, so anything that names it is reported as well.
    void parseParameters(const Json& j)
    {
        std::string at = file_ + ": parameters";
        if (!j.is_object()) {
            error(at + ": expected {\"Name\": \"float\" | \"int\" | \"bool\" | \"trigger\"}");
            return;
        }
        for (auto& [name, value] : j.items()) {
            std::string pat = at + ": \"" + name + "\"";
            AnimatorParameter p;
            p.name = name;
            Json type = value;
            Json def;
            if (value.is_object()) {
                type = value.value("type", Json());
                def = value.value("default", Json());
                for (auto& [k, v] : value.items())
                    if (k != "type" && k != "default") error(pat + ": unknown key \"" + k + "\"");
            }
            std::string t = type.is_string() ? type.get<std::string>() : "";
            if (t == "float")
                p.type = AnimatorParameterType::Float;
            else if (t == "int")
                p.type = AnimatorParameterType::Int;
            else if (t == "bool")
                p.type = AnimatorParameterType::Bool;
            else if (t == "trigger")
                p.type = AnimatorParameterType::Trigger;
            else {
                error(pat + ": type must be \"float\", \"int\", \"bool\" or \"trigger\", got " + describeJson(type));
                continue;
            }
            // Defaults are not converted between kinds: a float takes 2 or 2.5, an int takes 2 but
            // not 2.0, and bools and triggers take only true or false.
            if (!def.is_null()) {
                bool isBool = p.type == AnimatorParameterType::Bool || p.type == AnimatorParameterType::Trigger;
                if (isBool && def.is_boolean())
                    p.defaultBool = def.get<bool>();
                else if (p.type == AnimatorParameterType::Int && def.is_number_integer())
                    p.defaultInt = def.get<int>();
                else if (p.type == AnimatorParameterType::Float && def.is_number())
                    p.defaultFloat = def.get<float>();
                else
                    error(pat + ": default " + describeJson(def) + " does not suit a " + t + " parameter");
            }
            // The size before the push is the new parameter's index. The name has to be read here,
            // before the move on the next line empties it.
            g_.parameterIndex_[p.name] = int(g_.parameters_.size());
            g_.parameters_.push_back(std::move(p));
        }
    }

    // Fills named_, which maps table names to clip indices. It has to finish before resolveClip is
    // used, or states would miss the names.
    void parseClipTable(const Json& j)
    {
        std::string at = file_ + ": clips";
        if (!j.is_object()) {
            error(at + ": expected {\"name\": clip object or clip asset name}");
            return;
        }
        for (auto& [name, value] : j.items()) {
            std::string cat = at + ": \"" + name + "\"";
            std::shared_ptr<AnimationClip> clip;
            std::string err;
            if (value.is_string())
                clip = AnimationClip::loadAsset(value.get<std::string>(), err);
            else if (value.is_object())
                clip = AnimationClip::fromJson(value, name, cat, err);
            else
                err = cat + ": expected a clip object or a clip asset name";
            if (!clip) {
                // fromJson was given `cat` and prefixes its own messages with it; loadAsset knows
                // only the asset, so the place in the graph is added here.
                error(value.is_string() ? cat + ": " + err : err);
                named_[name] = -1; // known but broken: states using it add no second message
                continue;
            }
            named_[name] = addClip(clip);
        }
    }

    // Compares pointers, not contents. An asset is loaded once per run, so two table names for the
    // same file share one index, while each inline clip gets its own.
    int addClip(const std::shared_ptr<AnimationClip>& clip)
    {
        for (size_t i = 0; i < g_.clips_.size(); ++i)
            if (g_.clips_[i] == clip) return int(i);
        g_.clips_.push_back(clip);
        return int(g_.clips_.size() - 1);
    }

    // A clip by table name, by asset path, or written inline; -1 (with a message) when it cannot be had.
    int resolveClip(const Json& j, const std::string& at, const std::string& inlineName)
    {
        if (j.is_object()) {
            std::string err;
            auto clip = AnimationClip::fromJson(j, inlineName, at, err);
            // Returns the message as it is, since fromJson has already put `at` in front of it.
            if (!clip) return error(err), -1;
            return addClip(clip);
        }
        if (!j.is_string() || j.get<std::string>().empty()) {
            error(at + ": expected a clip name, a clip asset name or a clip object, got " + describeJson(j));
            return -1;
        }
        std::string name = j.get<std::string>();
        // Table names are tried first and so win over an asset path spelt the same. The index
        // found may be -1 for a clip that failed in the table, which was reported there.
        if (auto it = named_.find(name); it != named_.end()) return it->second;
        // Separates a misspelt table name from a path: "gun_open" is reported as missing from the
        // graph's clips, while "anim/gun_open" or "gun_open.json" is tried as an asset.
        bool looksLikeAsset = name.find('/') != std::string::npos || name.ends_with(".json");
        if (!looksLikeAsset) {
            error(at + ": no clip \"" + name + "\" in the graph's clips");
            return -1;
        }
        std::string err;
        auto clip = AnimationClip::loadAsset(name, err);
        if (!clip) return error(at + ": " + err), -1;
        return addClip(clip);
    }

    // Returns the parameter's index, or -1 after recording why. `numericOnly` is for values used
    // as numbers, such as a speed or a blend input, where a bool or trigger would make no sense.
    int parameterOf(const Json& j, const std::string& at, bool numericOnly)
    {
        if (!j.is_string()) return error(at + ": expected a parameter name, got " + describeJson(j)), -1;
        int p = g_.findParameter(j.get<std::string>());
        if (p < 0) return error(at + ": no parameter \"" + j.get<std::string>() + "\""), -1;
        auto type = g_.parameters_[size_t(p)].type;
        if (numericOnly && type != AnimatorParameterType::Float && type != AnimatorParameterType::Int)
            return error(at + ": parameter \"" + j.get<std::string>() + "\" is not a float or int"), -1;
        return p;
    }

    // True only if the key is there and holds a number; otherwise `out` keeps its value, so
    // defaults set beforehand stand. A missing key is not an error here: callers that require one
    // add that message themselves.
    bool readFloat(const Json& j, const char* key, float& out, const std::string& at)
    {
        if (!j.contains(key)) return false;
        if (!j[key].is_number()) {
            error(at + ": " + key + ": expected a number, got " + describeJson(j[key]));
            return false;
        }
        out = j[key].get<float>();
        return true;
    }

    // Follows the same contract as readFloat. Numbers such as 0 or 1 are refused, not taken as
    // booleans.
    bool readBool(const Json& j, const char* key, bool& out, const std::string& at)
    {
        if (!j.contains(key)) return false;
        if (!j[key].is_boolean()) {
            error(at + ": " + key + ": expected true or false, got " + describeJson(j[key]));
            return false;
        }
        out = j[key].get<bool>();
        return true;
    }

    // Expects an object. Each key outside the list is recorded as an error, but parsing goes on,
    // so other problems in the same object are still found.
    void checkKeys(const Json& j, std::initializer_list<const char*> allowed, const std::string& at)
    {
        for (auto& [key, value] : j.items()) {
            bool ok = false;
            for (const char* a : allowed) ok |= key == a;
            if (!ok) error(at + ": unknown key \"" + key + "\"");
        }
    }

    // States are parsed before the entry and the transitions, since both are looked up by state
    // name. A layer with errors is still added; the recorded messages are what fail the build.
    void parseLayer(const Json& j, size_t index)
    {
        std::string at = file_ + ": layers[" + std::to_string(index) + "]";
        if (!j.is_object()) return error(at + ": expected a layer object");
        AnimatorLayerDef layer;
        if (j.contains("name") && j["name"].is_string())
            layer.name = j["name"].get<std::string>();
        else
            error(at + ": name: expected a layer name");
        at += " \"" + layer.name + "\"";
        checkKeys(j, {"name", "weight", "ik", "blending", "entry", "states", "transitions"}, at);
        readFloat(j, "weight", layer.weight, at);
        // An out-of-range weight is pulled into 0 to 1 without a message: 1.5 becomes 1.
        layer.weight = std::clamp(layer.weight, 0.0f, 1.0f);
        readBool(j, "ik", layer.ikPass, at);
        if (j.contains("blending")) {
            const Json& b = j["blending"];
            if (b == "override")
                layer.blending = LayerBlending::Override;
            else if (b == "additive")
                layer.blending = LayerBlending::Additive;
            else
                error(at + ": blending: expected \"override\" or \"additive\", got " + describeJson(b));
        }
        // Stops here so that the entry and every transition do not add "no state" messages that
        // follow from the same cause.
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
            error(at + ": states: expected a list of at least one state");
            g_.layers_.push_back(std::move(layer));
            return;
        }
        const Json& states = j["states"];
        for (size_t i = 0; i < states.size(); ++i)
            parseState(states[i], layer, at + ": states[" + std::to_string(i) + "]");
        // Without an "entry" key the layer starts in its first state.
        layer.entry = 0;
        if (j.contains("entry")) {
            const Json& e = j["entry"];
            int s = e.is_string() ? layer.findState(e.get<std::string>()) : -1;
            if (s < 0)
                error(at + ": entry: no state " + describeJson(e));
            else
                layer.entry = s;
        }
        if (j.contains("transitions")) {
            const Json& ts = j["transitions"];
            if (!ts.is_array())
                error(at + ": transitions: expected a list");
            else
                for (size_t i = 0; i < ts.size(); ++i)
                    parseTransition(ts[i], layer, at + ": transitions[" + std::to_string(i) + "]");
        }
        g_.layers_.push_back(std::move(layer));
    }

    // `at` is taken by value because the state's name is appended to it. Only a state that is not
    // an object or has no name is dropped; after other errors it is still added, so transitions to
    // it do not report it as missing.
    void parseState(const Json& j, AnimatorLayerDef& layer, std::string at)
    {
        if (!j.is_object()) return error(at + ": expected a state object");
        AnimatorStateDef s;
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
            return error(at + ": name: expected \"Group.State\" or \"State\"");
        std::string name = j["name"].get<std::string>();
        // The group is what comes before the first point; a bare name belongs to the layer's own group.
        if (auto dot = name.find('.'); dot != std::string::npos && dot > 0 && dot + 1 < name.size()) {
            s.fullName = name;
            s.shortName = name.substr(dot + 1);
        } else {
            s.fullName = layer.name + "." + name;
            s.shortName = name;
        }
        at += " \"" + s.fullName + "\"";
        checkKeys(j, {"name", "tag", "clip", "blend", "speed", "speedParam", "loop", "length", "rootMotion"}, at);
        for (auto& other : layer.states)
            if (other.fullName == s.fullName) error(at + ": a state with this name exists already");
        if (j.contains("tag")) {
            if (j["tag"].is_string())
                s.tag = j["tag"].get<std::string>();
            else
                error(at + ": tag: expected a string");
        }
        readFloat(j, "speed", s.speed, at);
        if (j.contains("speedParam")) s.speedParameter = parameterOf(j["speedParam"], at + ": speedParam", true);
        if (j.contains("clip") && j.contains("blend")) error(at + ": give a clip or a blend tree, not both");
        if (j.contains("clip")) {
            s.clip = resolveClip(j["clip"], at + ": clip", s.shortName);
        } else if (j.contains("blend")) {
            s.blend = parseBlend(j["blend"], at + ": blend", s.shortName);
        }
        // A length given here sets the flag that makes stateLength ignore the clip or tree.
        if (readFloat(j, "length", s.length, at)) {
            s.hasOwnLength = true;
            if (s.length <= 0) error(at + ": length: must be above 0");
        }
        // If "loop" is not written, the state takes it from its clip, or from the first child of
        // its tree. A 1D tree is already sorted by then, so that is the child with the lowest
        // threshold, not the first one in the JSON.
        bool loopSet = readBool(j, "loop", s.loop, at);
        if (!loopSet) {
            if (s.clip >= 0)
                s.loop = g_.clips_[size_t(s.clip)]->loop();
            else if (s.blend >= 0 && !g_.blendTrees_[size_t(s.blend)].children.empty())
                s.loop = g_.clips_[size_t(g_.blendTrees_[size_t(s.blend)].children[0].clip)]->loop();
        }
        // Messages go straight into the builder's list, so a bad block fails the build like any
        // other error.
        if (j.contains("rootMotion"))
            s.hasOwnRootMotion = parseRootMotion(j["rootMotion"], s.rootMotion, at + ": rootMotion", errors_);
        layer.states.push_back(std::move(s));
    }

    // Returns the index of the new tree, or -1. A tree is stored only when its parameters and
    // every child resolved, so code that walks stored trees can index clips without checking.
    int parseBlend(const Json& j, const std::string& at, const std::string& stateName)
    {
        if (!j.is_object()) return error(at + ": expected a blend tree object"), -1;
        checkKeys(j, {"type", "param", "params", "children"}, at);
        BlendTree tree;
        // No "type" means a 1D tree, but a type that is not a string turns into an empty one and
        // is refused.
        std::string type = j.contains("type") ? text(j["type"]) : "1d";
        if (type == "1d")
            tree.type = BlendTreeType::Simple1D;
        else if (type == "2d-directional")
            tree.type = BlendTreeType::SimpleDirectional2D;
        else if (type == "2d-cartesian")
            tree.type = BlendTreeType::FreeformCartesian2D;
        else
            return error(at + ": type: expected \"1d\", \"2d-directional\" or \"2d-cartesian\""), -1;
        bool twoD = tree.type != BlendTreeType::Simple1D;
        if (!twoD) {
            if (!j.contains("param")) return error(at + ": param: missing"), -1;
            tree.paramX = parameterOf(j["param"], at + ": param", true);
        } else {
            // value() returns a temporary; binding it to a const reference keeps it alive to the
            // end of the block.
            const Json& ps = j.value("params", Json());
            if (!ps.is_array() || ps.size() != 2) return error(at + ": params: expected [\"X\", \"Y\"]"), -1;
            tree.paramX = parameterOf(ps[0], at + ": params[0]", true);
            tree.paramY = parameterOf(ps[1], at + ": params[1]", true);
        }
        const Json& cs = j.value("children", Json());
        // The upper limit also bounds how many floats weights() writes for a tree.
        if (!cs.is_array() || cs.empty() || cs.size() > BlendTree::kMaxChildren)
            return error(at + ": children: expected a list of 1 to " + std::to_string(BlendTree::kMaxChildren) +
                         " children"),
                   -1;
        // An unresolved parameter already rules the tree out, but the children are still parsed so
        // that their errors show up in the same run.
        bool ok = tree.paramX >= 0 && (!twoD || tree.paramY >= 0);
        for (size_t i = 0; i < cs.size(); ++i) {
            const Json& c = cs[i];
            std::string cat = at + ": children[" + std::to_string(i) + "]";
            if (!c.is_object()) {
                error(cat + ": expected {\"clip\": ..., \"threshold\": t} or {\"clip\": ..., \"position\": [x, y]}");
                ok = false;
                continue;
            }
            checkKeys(c, {"clip", "threshold", "position", "timeScale"}, cat);
            BlendChild child;
            // An inline clip without a name is called after the state and the child's position:
            // child 1 of "Walk" becomes "Walk.1".
            child.clip = c.contains("clip")
                             ? resolveClip(c["clip"], cat + ": clip", stateName + "." + std::to_string(i))
                             : (error(cat + ": clip: missing"), -1);
            ok &= child.clip >= 0;
            if (!twoD) {
                if (!readFloat(c, "threshold", child.threshold, cat)) {
                    error(cat + ": threshold: missing");
                    ok = false;
                }
            } else {
                const Json& p = c.value("position", Json());
                if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
                    error(cat + ": position: expected [x, y]");
                    ok = false;
                } else {
                    child.position = {p[0].get<float>(), p[1].get<float>()};
                }
            }
            readFloat(c, "timeScale", child.timeScale, cat);
            // stateLength divides by the time scale, so zero or a negative value has no meaning
            // there.
            if (child.timeScale <= 0) error(cat + ": timeScale: must be above 0"), ok = false;
            tree.children.push_back(child);
        }
        if (!ok) return -1;
        // weights() finds the pair around the input by walking ascending thresholds. The stable
        // sort keeps children with equal thresholds in their written order; 2D trees are placed by
        // position and need no order.
        if (!twoD)
            std::stable_sort(tree.children.begin(), tree.children.end(),
                             [](const BlendChild& a, const BlendChild& b) { return a.threshold < b.threshold; });
        g_.blendTrees_.push_back(std::move(tree));
        return int(g_.blendTrees_.size() - 1);
    }

    // Words are split at white space, so "AxisY > 0.1" gives name, operator and value, while
    // "AxisY>0.1" is read as one long name and not found. A condition that cannot be read is
    // reported and not added.
    void parseCondition(const Json& j, StateTransition& t, const std::string& at)
    {
        if (!j.is_string()) return error(at + ": expected a condition such as \"Jump\", \"!Jump\", \"AxisY > 0.1\"");
        std::istringstream in(j.get<std::string>());
        std::string name, op, value, extra;
        in >> name >> op >> value >> extra;
        TransitionCondition c;
        // The mark is removed before the lookup, since it is not part of the parameter's name.
        bool negate = !name.empty() && name[0] == '!';
        if (negate) name.erase(0, 1);
        int p = g_.findParameter(name);
        if (p < 0) return error(at + ": no parameter \"" + name + "\"");
        c.parameter = p;
        auto type = g_.parameters_[size_t(p)].type;
        bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
        // A name alone is a test for true, which only bools and triggers can answer; "!Name" tests
        // for false and is open to bools alone.
        if (op.empty()) {
            if (!boolish) return error(at + ": \"" + name + "\" is a number; compare it (\"" + name + " > 0.5\")");
            if (negate && type == AnimatorParameterType::Trigger)
                return error(at + ": a trigger cannot be tested for false");
            c.op = negate ? ConditionOp::IsFalse : ConditionOp::IsTrue;
        } else {
            // Rejects what mixes the two forms or has the wrong number of words: "!Speed > 1",
            // "Jump == 1", "Speed >" and "Speed > 1 2".
            if (negate || boolish || !extra.empty() || value.empty())
                return error(at + ": cannot read " + describeJson(j) +
                             " (bools and triggers: \"Name\" or \"!Name\"; numbers: \"Name > 1\", <, ==, !=)");
            if (op == ">")
                c.op = ConditionOp::Greater;
            else if (op == "<")
                c.op = ConditionOp::Less;
            else if (op == "==")
                c.op = ConditionOp::Equals;
            else if (op == "!=")
                c.op = ConditionOp::NotEqual;
            else
                return error(at + ": unknown comparison \"" + op + "\" (use >, <, ==, !=)");
            char* end = nullptr;
            // strtof stops at the first character it cannot use, so the whole word was a number
            // only if `end` is at its terminator: "0.5x" stops at the x and is refused.
            c.threshold = std::strtof(value.c_str(), &end);
            if (!end || *end) return error(at + ": \"" + value + "\" is not a number");
        }
        t.conditions.push_back(c);
    }

    // Needs the layer's states in place. The transition is stored in the layer, and its index goes
    // to the source state or to the any-state list; one that fails a check marked by `ok` is
    // stored in neither.
    void parseTransition(const Json& j, AnimatorLayerDef& layer, const std::string& at0)
    {
        if (!j.is_object()) return error(at0 + ": expected a transition object");
        std::string from = j.contains("from") ? text(j["from"]) : "";
        std::string to = j.contains("to") ? text(j["to"]) : "";
        std::string at = at0 + " (" + from + " -> " + to + ")";
        checkKeys(
            j, {"from", "to", "when", "exitTime", "hasExitTime", "duration", "normalizedDuration", "offset", "toSelf"},
            at);
        StateTransition t;
        bool ok = true;
        if (from.empty()) {
            error(at + ": from: expected a state name or \"*\" for any state");
            ok = false;
        } else if (from != "*") {
            t.from = layer.findState(from);
            // A failed lookup leaves a negative `from`, which below would mean any state. Clearing
            // `ok` keeps a misspelt name from becoming a transition out of every state.
            if (t.from < 0) error(at + ": from: no state \"" + from + "\" in layer \"" + layer.name + "\""), ok = false;
        }
        t.to = layer.findState(to);
        if (t.to < 0) error(at + ": to: no state \"" + to + "\" in layer \"" + layer.name + "\""), ok = false;
        if (j.contains("when")) {
            const Json& w = j["when"];
            if (w.is_string())
                parseCondition(w, t, at + ": when");
            else if (w.is_array())
                for (size_t i = 0; i < w.size(); ++i) parseCondition(w[i], t, at + ": when[" + std::to_string(i) + "]");
            else
                error(at + ": when: expected a list of conditions");
        }
        // Giving an exit time switches it on. "hasExitTime" is read afterwards so that it has the
        // last word: an exitTime of 0.9 with hasExitTime false keeps the time but leaves the flag
        // off.
        if (readFloat(j, "exitTime", t.exitTime, at)) t.hasExitTime = true;
        readBool(j, "hasExitTime", t.hasExitTime, at);
        readFloat(j, "duration", t.duration, at);
        if (t.duration < 0) error(at + ": duration: must not be negative");
        readBool(j, "normalizedDuration", t.normalizedDuration, at);
        readFloat(j, "offset", t.offset, at);
        readBool(j, "toSelf", t.canTransitionToSelf, at);
        // The presence of "when" is tested as well as the list, so conditions that failed to parse
        // and were reported do not bring up this second message.
        if (!t.hasExitTime && t.conditions.empty() && !j.contains("when"))
            error(at + ": needs conditions (\"when\") or an exit time"), ok = false;
        if (!ok) return;
        // Taken before the push, so it is the place the transition will have. Both index lists
        // keep the order in which transitions are written.
        int index = int(layer.transitions.size());
        if (t.from < 0)
            layer.anyStateTransitions.push_back(index);
        else
            layer.states[size_t(t.from)].transitions.push_back(index);
        layer.transitions.push_back(std::move(t));
    }

    // Merges the track paths of all clips into one bone list, in order of first appearance, and
    // notes for each clip which bone each track drives. With tracks "", "Arm" in one clip and
    // "Arm", "Leg" in the next, the bones are "", "Arm", "Leg" and the rows are 0, 1 and 1, 2.
    void buildBoneTable()
    {
        std::unordered_map<std::string, int> index;
        g_.trackBones_.resize(g_.clips_.size());
        for (size_t c = 0; c < g_.clips_.size(); ++c) {
            for (const BoneTrack& t : g_.clips_[c]->tracks()) {
                // emplace leaves an existing entry alone, so a known path keeps its first index.
                // For a new path the current size is the index it gets from the push that follows.
                auto [it, inserted] = index.emplace(t.path, int(g_.bones_.size()));
                if (inserted) g_.bones_.push_back(t.path);
                g_.trackBones_[c].push_back(it->second);
            }
        }
    }

    AnimationGraph& g_;
    std::string file_;
    std::vector<std::string> errors_;
    // Clip table names to indices in the graph's clips; -1 marks an entry that was reported as
    // broken.
    std::unordered_map<std::string, int> named_;
};

// `name` serves both as the graph's name and as the prefix of messages. On failure the half-built
// graph is released and null returned, with the reasons in `err`.
std::shared_ptr<AnimationGraph> AnimationGraph::fromJson(const Json& j, const std::string& name, std::string& err)
{
    auto g = std::make_shared<AnimationGraph>();
    g->name_ = name;
    GraphBuilder b(*g, name);
    if (!b.build(j, err)) return nullptr;
    return g;
}

std::shared_ptr<AnimationGraph> AnimationGraph::fromString(const std::string& text, const std::string& name,
                                                           std::string& err)
{
    // The last argument turns parse exceptions off; bad text yields a discarded value instead,
    // which is tested next.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        err = name + ": not valid JSON";
        return nullptr;
    }
    return fromJson(j, name, err);
}

// Gives the cache a loader that reads the file and parses it. A null result signals failure, with
// the reason in `e`, and the asset name goes along as the graph's name so that messages point at
// the file.
std::shared_ptr<AnimationGraph> AnimationGraph::loadAsset(const std::string& name, std::string& err)
{
    return AssetCache<AnimationGraph>::get(name, err, [](const std::string& n, std::string& e) {
        std::string text;
        if (!readAssetFile(n, text, e)) return std::shared_ptr<AnimationGraph>();
        return fromString(text, n, e);
    });
}

} // namespace mf
