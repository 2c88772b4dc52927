/*
 * Turns clip JSON into bone tracks, root motion and events, and evaluates the resulting curves.
 * loadAsset reads a file through the asset cache and hands it to fromJson, which gathers errors
 * from the whole clip before rejecting it. Euler rotation keys become quaternions on the way in,
 * and bake then samples the tracks into one table of shared frames that locate indexes. Key times
 * are normalised to 0 to 1, so the length in seconds enters only when root motion is integrated.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>

#include "platform/core/assets.h"

namespace mf {

namespace {

// Authored rotation keys further apart than this are split, so the blend between neighbouring keys follows the
// authored Euler path and stays close to uniform speed.
constexpr float kMaxKeyStepDegrees = 30.0f;

size_t segmentOf(const std::vector<float>& times, float t)
{
    // Index i such that times[i] <= t < times[i + 1]; callers handle the ends. Most tracks have a handful of keys,
    // where a plain scan beats a binary search.
    size_t n = times.size();
    if (n <= 8) {
        size_t i = 1;
        while (i < n && times[i] <= t) ++i;
        return i - 1;
    }
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return size_t(it - times.begin()) - 1;
}

bool isNumberArray(const Json& j, size_t n)
{
    if (!j.is_array() || j.size() != n) return false;
    for (auto& v : j)
        if (!v.is_number()) return false;
    return true;
}

// Keys are [t, x, y, z] lists, or a single [x, y, z] for a constant.
bool parseKeys(const Json& j, std::vector<float>& times, std::vector<Vec3>& values, const std::string& where,
               std::vector<std::string>& errors)
{
    times.clear();
    values.clear();
    // A list of keys fails this test because its elements are arrays, not numbers. The constant is
    // stored as a single key, which the samplers return for whatever t they are given.
    if (isNumberArray(j, 3)) {
        times.push_back(0);
        values.push_back({j[0].get<float>(), j[1].get<float>(), j[2].get<float>()});
        return true;
    }
    if (!j.is_array() || j.empty()) {
        errors.push_back(where + ": expected [x, y, z] or a list of [t, x, y, z] keys, got " + describeJson(j));
        return false;
    }
    // Starts below the valid range so that a first key at 0 passes. Equal times are accepted
    // further down and express a jump.
    float last = -1;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        if (!isNumberArray(k, 4)) {
            errors.push_back(where + ": key " + std::to_string(i) + ": expected [t, x, y, z], got " + describeJson(k));
            // On failure the keys read so far stay in the lists, so a caller must go by the result
            // or the error list, not by whether the lists are empty.
            return false;
        }
        float t = k[0].get<float>();
        if (t < 0 || t > 1) {
            errors.push_back(where + ": key " + std::to_string(i) + ": time " + describeJson(k[0]) +
                             " is outside 0 to 1 (times are normalised)");
            return false;
        }
        if (t < last) {
            errors.push_back(where + ": key " + std::to_string(i) + ": times must not decrease");
            return false;
        }
        last = t;
        times.push_back(t);
        values.push_back({k[1].get<float>(), k[2].get<float>(), k[3].get<float>()});
    }
    return true;
}

// Needs one time for each Euler value. Splitting also preserves full turns: keys at 0 and 360
// degrees are the same rotation, and without the keys in between the blend would not move at all.
void buildRotationCurve(const std::vector<float>& times, const std::vector<Vec3>& euler, QuatCurve& out)
{
    out.times.clear();
    out.values.clear();
    auto push = [&](float t, Vec3 e) {
        Quat q = Quat::euler(e);
        // Neighbouring keys on the same hemisphere blend the short way, which the splitting makes the authored way.
        if (!out.values.empty() && dot(out.values.back(), q) < 0) q = Quat{-q.x, -q.y, -q.z, -q.w};
        out.times.push_back(t);
        out.values.push_back(q);
    };
    for (size_t i = 0; i < euler.size(); ++i) {
        if (i > 0) {
            Vec3 d = euler[i] - euler[i - 1];
            float step = std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
            // The axis that turns furthest decides the split. A step of 90 degrees gives 3 parts,
            // so keys are added at 30 and 60; a step of 30 or less gives at most 1 part and adds
            // none.
            int parts = int(std::ceil(step / kMaxKeyStepDegrees));
            for (int p = 1; p < parts; ++p) {
                float f = float(p) / float(parts);
                push(times[i - 1] + (times[i] - times[i - 1]) * f, lerpUnclamped(euler[i - 1], euler[i], f));
            }
        }
        push(times[i], euler[i]);
    }
}

// Integral of the linear piece through (t0, v0) and (t1, v1), restricted to [a, b].
Vec3 pieceIntegral(float t0, Vec3 v0, float t1, Vec3 v1, float a, float b)
{
    float lo = std::max(a, t0), hi = std::min(b, t1);
    // Pieces outside the range and pieces of zero length add nothing, so the caller can pass each
    // piece without checking it first.
    if (hi <= lo) return {};
    auto at = [&](float t) { return t1 > t0 ? lerpUnclamped(v0, v1, (t - t0) / (t1 - t0)) : v0; };
    // The mean of the end values times the width is exact for a linear piece. From 0 at time 0 to
    // 2 at time 1, restricted to 0.5 to 1, it gives (1 + 2) * 0.25 = 0.75.
    return (at(lo) + at(hi)) * (0.5f * (hi - lo));
}

} // namespace

// Holds the first value before the first key and the last value after the last one. Handling both
// ends here also guarantees segmentOf a segment with a key on each side.
Vec3 VecCurve::sample(float t) const
{
    if (values.empty()) return {};
    if (values.size() == 1 || t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    size_t i = segmentOf(times, t);
    float span = times[i + 1] - times[i];
    return span > 0 ? lerpUnclamped(values[i], values[i + 1], (t - times[i]) / span) : values[i + 1];
}

// A range that runs backwards yields nothing, so the caller has to swap the ends and negate the
// result, as RootMotion::integrate does.
Vec3 VecCurve::integrate(float a, float b) const
{
    if (values.empty() || b <= a) return {};
    // Unlike the sum below, which counts only the part within 0 to 1, a constant is not limited to
    // that range; callers pass a and b within it.
    if (values.size() == 1) return values[0] * (b - a);
    // The stretch from 0 to the first key is held at the first value, and the stretch from the
    // last key to 1 at the last value, matching what sample returns there.
    Vec3 sum = pieceIntegral(0, values.front(), times.front(), values.front(), a, b);
    for (size_t i = 0; i + 1 < values.size(); ++i)
        sum += pieceIntegral(times[i], values[i], times[i + 1], values[i + 1], a, b);
    sum += pieceIntegral(times.back(), values.back(), 1, values.back(), a, b);
    return sum;
}

Quat QuatCurve::sample(float t) const { return sampleRaw(t).normalized(); }

// Blends component by component without checking signs, relying on buildRotationCurve having put
// neighbouring keys on the same hemisphere.
Quat QuatCurve::sampleRaw(float t) const
{
    if (values.empty()) return {};
    if (values.size() == 1 || t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    size_t i = segmentOf(times, t);
    float span = times[i + 1] - times[i];
    if (span <= 0) return values[i + 1];
    float f = (t - times[i]) / span;
    const Quat& a = values[i];
    const Quat& b = values[i + 1];
    // The result is shorter than a unit quaternion between keys, about 0.991 midway between
    // rotations 30 degrees apart, so it has to be normalised before use as a rotation.
    return Quat{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w + (b.w - a.w) * f};
}

// u0 and u1 are playback positions in clip lengths; in a looping clip they may run past 1, where
// the whole part counts the cycles. Both outputs are reset first, so they hold no old values when
// there is no motion.
void RootMotion::integrate(float u0, float u1, float length, bool loop, Vec3& move, Vec3& turn) const
{
    move = {};
    turn = {};
    if (empty() || u1 == u0) return;
    float sign = 1;
    // Backward playback is integrated forwards and negated, because VecCurve::integrate ignores
    // reversed ranges.
    if (u1 < u0) {
        std::swap(u0, u1);
        sign = -1;
    }
    auto over = [&](const VecCurve& c) -> Vec3 {
        if (c.empty()) return {};
        // A clip that does not loop stands still outside 0 to 1, so clamping both ends drops that
        // part of the range.
        if (!loop) return c.integrate(std::clamp(u0, 0.0f, 1.0f), std::clamp(u1, 0.0f, 1.0f));
        float c0 = std::floor(u0), c1 = std::floor(u1);
        float f0 = u0 - c0, f1 = u1 - c1;
        if (c0 == c1) return c.integrate(f0, f1);
        Vec3 whole = c.integrate(0, 1);
        // Tail of the first cycle, the full cycles between, then the head of the last. From 0.8 to
        // 2.3 that is 0.8 to 1, one whole cycle and 0 to 0.3; for neighbouring cycles the middle
        // count is 0.
        return c.integrate(f0, 1) + whole * (c1 - c0 - 1) + c.integrate(0, f1);
    };
    // The integral runs over normalised time, and the length turns it into seconds: a constant
    // velocity of 2 over half of a 3 second clip moves 2 * 0.5 * 3 = 3.
    move = over(velocity) * (length * sign);
    turn = over(angularVelocity) * (length * sign);
}

bool parseRootMotion(const Json& j, RootMotion& out, const std::string& where, std::vector<std::string>& errors)
{
    out = {};
    if (!j.is_object()) {
        errors.push_back(where + ": expected {\"velocity\": ..., \"angularVelocity\": ...}, got " + describeJson(j));
        return false;
    }
    // Failures are combined with &=, which does not short-circuit, so a bad curve does not keep
    // the next one from being parsed and reported. Either curve may be left out.
    bool ok = true;
    for (auto& [key, value] : j.items()) {
        if (key == "velocity")
            ok &= parseKeys(value, out.velocity.times, out.velocity.values, where + ".velocity", errors);
        else if (key == "angularVelocity")
            ok &= parseKeys(value, out.angularVelocity.times, out.angularVelocity.values, where + ".angularVelocity",
                            errors);
        else {
            errors.push_back(where + ": unknown key \"" + key + "\"");
            ok = false;
        }
    }
    return ok;
}

// Resamples the tracks at the union of their key times, so that one index and one fraction from
// locate serve all bones. Has to run again whenever tracks_ changes.
void AnimationClip::bake()
{
    // Seeding 0 and 1 makes the table span the whole clip even when the tracks have keys only in
    // the middle.
    frameTimes_ = {0, 1};
    for (const BoneTrack& t : tracks_) {
        frameTimes_.insert(frameTimes_.end(), t.position.times.begin(), t.position.times.end());
        frameTimes_.insert(frameTimes_.end(), t.rotation.times.begin(), t.rotation.times.end());
    }
    std::sort(frameTimes_.begin(), frameTimes_.end());
    // Nearly equal times from different tracks merge into one frame. This also keeps frames apart,
    // which matters because locate divides by the gap between neighbours.
    frameTimes_.erase(
        std::unique(frameTimes_.begin(), frameTimes_.end(), [](float a, float b) { return b - a < 1e-6f; }),
        frameTimes_.end());
    frames_.resize(frameTimes_.size() * tracks_.size());
    // Bit 1 marks a position curve and bit 2 a rotation curve, so 3 means both. Sampling an empty
    // curve still fills the table with a default, and these bits tell that filler from authored
    // data.
    channels_.clear();
    for (const BoneTrack& t : tracks_)
        channels_.push_back(uint8_t((t.position.empty() ? 0 : 1) | (t.rotation.empty() ? 0 : 2)));
    for (size_t f = 0; f < frameTimes_.size(); ++f) {
        for (size_t k = 0; k < tracks_.size(); ++k) {
            // The table is laid out frame by frame: with 3 tracks, track 1 of frame 2 is at 2 * 3
            // + 1 = 7.
            TrackKey& key = frames_[f * tracks_.size() + k];
            key.position = tracks_[k].position.sample(frameTimes_[f]);
            key.rotation = tracks_[k].rotation.sample(frameTimes_[f]);
            // A quaternion and its negative are the same rotation, so flipping changes no pose but
            // lets neighbouring frames blend the short way. Frames must be filled in order, since
            // each is compared with the already flipped one before it.
            if (f > 0 && dot(frames_[(f - 1) * tracks_.size() + k].rotation, key.rotation) < 0)
                key.rotation = Quat{-key.rotation.x, -key.rotation.y, -key.rotation.z, -key.rotation.w};
        }
    }
}

size_t AnimationClip::locate(float t, float& fraction) const
{
    size_t n = frameTimes_.size();
    if (t <= 0 || n < 2) {
        fraction = 0;
        return 0;
    }
    if (t >= 1) {
        fraction = 0;
        return n - 1;
    }
    size_t i = segmentOf(frameTimes_, t);
    fraction = (t - frameTimes_[i]) / (frameTimes_[i + 1] - frameTimes_[i]);
    return i;
}

// Returns null if anything was wrong, with one error per line in err; on success err is left as it
// was. Parsing goes on after an error so that an author sees the problems together, and the
// half-filled clip is then dropped.
std::shared_ptr<AnimationClip> AnimationClip::fromJson(const Json& j, const std::string& defaultName,
                                                       const std::string& where, std::string& err)
{
    std::vector<std::string> errors;
    auto clip = std::make_shared<AnimationClip>();
    clip->name_ = defaultName;
    if (!j.is_object()) {
        err = where + ": expected a clip object, got " + describeJson(j);
        return nullptr;
    }
    for (auto& [key, value] : j.items()) {
        std::string at = where + ": " + key;
        if (key == "name") {
            if (value.is_string() && !value.get<std::string>().empty())
                clip->name_ = value.get<std::string>();
            else
                errors.push_back(at + ": expected a non-empty string");
        } else if (key == "length") {
            if (value.is_number() && value.get<float>() > 0)
                clip->length_ = value.get<float>();
            else
                errors.push_back(at + ": expected a number of seconds above 0, got " + describeJson(value));
        } else if (key == "loop") {
            if (value.is_boolean())
                clip->loop_ = value.get<bool>();
            else
                errors.push_back(at + ": expected true or false, got " + describeJson(value));
        } else if (key == "rootMotion") {
            // The result can be ignored, because a failure also adds to errors and that alone
            // decides whether the clip is rejected.
            parseRootMotion(value, clip->rootMotion_, at, errors);
        } else if (key == "events") {
            if (!value.is_array()) {
                errors.push_back(at + ": expected a list of {\"time\", \"call\", \"arg\"}");
                continue;
            }
            for (size_t i = 0; i < value.size(); ++i) {
                const Json& e = value[i];
                std::string eat = at + "[" + std::to_string(i) + "]";
                if (!e.is_object()) {
                    errors.push_back(eat + ": expected {\"time\": t, \"call\": \"Method\"}");
                    continue;
                }
                ClipEvent ev;
                bool good = true;
                for (auto& [ek, ev_value] : e.items()) {
                    if (ek == "time") {
                        if (ev_value.is_number() && ev_value.get<float>() >= 0 && ev_value.get<float>() <= 1)
                            ev.time = ev_value.get<float>();
                        else
                            errors.push_back(eat + ": time: expected a normalised time from 0 to 1"), good = false;
                    } else if (ek == "call") {
                        if (ev_value.is_string() && !ev_value.get<std::string>().empty())
                            ev.method = ev_value.get<std::string>();
                        else
                            errors.push_back(eat + ": call: expected a method name"), good = false;
                    } else if (ek == "arg") {
                        if (ev_value.is_number() || ev_value.is_string() || ev_value.is_null())
                            ev.arg = ev_value;
                        else
                            errors.push_back(eat + ": arg: expected an int, a float or a string"), good = false;
                    } else {
                        errors.push_back(eat + ": unknown key \"" + ek + "\""), good = false;
                    }
                }
                // Reported only when the event has no other error, so a malformed call is not
                // listed as missing too.
                if (ev.method.empty() && good) errors.push_back(eat + ": call: missing"), good = false;
                if (good) clip->events_.push_back(std::move(ev));
            }
        } else if (key == "bones") {
            if (!value.is_object()) {
                errors.push_back(at + ": expected {\"Bone/Path\": {\"pos\": ..., \"rot\": ...}}");
                continue;
            }
            for (auto& [path, tj] : value.items()) {
                std::string tat = at + ": \"" + path + "\"";
                if (!tj.is_object()) {
                    errors.push_back(tat + ": expected {\"pos\": keys, \"rot\": keys}");
                    continue;
                }
                BoneTrack track;
                track.path = path;
                for (auto& [tk, tv] : tj.items()) {
                    if (tk == "pos") {
                        parseKeys(tv, track.position.times, track.position.values, tat + ".pos", errors);
                    } else if (tk == "rot") {
                        // Euler keys go through temporary lists because the track stores
                        // quaternions, and the curve is built only from keys that parsed
                        // completely.
                        std::vector<float> times;
                        std::vector<Vec3> euler;
                        if (parseKeys(tv, times, euler, tat + ".rot", errors))
                            buildRotationCurve(times, euler, track.rotation);
                    } else {
                        errors.push_back(tat + ": unknown key \"" + tk + "\" (use \"pos\" and \"rot\")");
                    }
                }
                // A bone with neither curve gets no track, which keeps empty columns out of the
                // baked table.
                if (!track.position.empty() || !track.rotation.empty()) clip->tracks_.push_back(std::move(track));
            }
        } else {
            errors.push_back(where + ": unknown key \"" + key + "\"");
        }
    }
    // The stable sort keeps events that share a time in the order the file lists them.
    std::stable_sort(clip->events_.begin(), clip->events_.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    // Comes after the loop because the frame times depend on the complete set of tracks, whatever
    // the order of the keys in the file.
    clip->bake();
    if (!errors.empty()) {
        err.clear();
        for (size_t i = 0; i < errors.size(); ++i) err += (i ? "\n" : "") + errors[i];
        return nullptr;
    }
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::loadAsset(const std::string& name, std::string& err)
{
    return AssetCache<AnimationClip>::get(name, err, [](const std::string& n, std::string& e) {
        std::string text;
        if (!readAssetFile(n, text, e)) return std::shared_ptr<AnimationClip>();
        // Exceptions are switched off here, so malformed text comes back as a discarded value
        // instead of throwing.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) {
            e = n + ": not valid JSON";
            return std::shared_ptr<AnimationClip>();
        }
        // A file's clip is called by its file name unless it names itself.
        std::string stem = n.substr(n.find_last_of('/') + 1);
        // Only the last extension is cut: "anims/run.fast.json" becomes "run.fast". A name without
        // a slash is taken whole, since npos + 1 wraps to 0.
        if (auto dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
        auto clip = fromJson(j, stem, n, e);
        if (clip) clip->assetName_ = n;
        return clip;
    });
}

} // namespace mf
