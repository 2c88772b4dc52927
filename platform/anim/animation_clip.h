#pragma once
// Animation clips: a length, a loop flag, keyed local poses of bones below the animated object, root motion and
// events at normalised times. Every time inside a clip is normalised (0 at the start, 1 at the end), so a clip can
// be retimed by changing its length alone. The JSON form is described in docs/animation.md.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace mf {

/// A piecewise-linear curve of vectors over normalised time; held flat before the first and after the last key.
struct VecCurve {
    std::vector<float> times;
    std::vector<Vec3> values;

    bool empty() const { return values.empty(); }
    Vec3 sample(float t) const;
    /// Area under the curve between normalised times a and b (a <= b, both within [0, 1]).
    Vec3 integrate(float a, float b) const;
};

/// A curve of rotations. Keys are authored as Euler angles and interpolated as if the angles were blended linearly,
/// so a key at 0 and one at 360 degrees spin a full turn.
struct QuatCurve {
    std::vector<float> times;
    std::vector<Quat> values;

    bool empty() const { return values.empty(); }
    Quat sample(float t) const;
    /// The blend of the two neighbouring keys without normalising (for callers that normalise a sum anyway).
    Quat sampleRaw(float t) const;
};

/// The keyed local pose of one bone, addressed by its path below the animated object ("" is the object itself).
struct BoneTrack {
    std::string path;
    VecCurve position;
    QuatCurve rotation;
};

/// A call made when playback passes `time`: the bindable method `method` on the animated object's behaviours.
struct ClipEvent {
    float time = 0;
    std::string method;
    Json arg; ///< null when the call takes no argument; else an int, float or string
};

/// Root motion: velocities in the character's own frame, constant or keyed over normalised time.
struct RootMotion {
    VecCurve velocity;        ///< metres per second at normal playback speed
    VecCurve angularVelocity; ///< degrees per second about the character's own axes

    bool empty() const { return velocity.empty() && angularVelocity.empty(); }
    /// Movement between unwrapped normalised times u0 and u1 of a clip `length` seconds long: `move` in metres
    /// and `turn` as a rotation vector in degrees (axis times angle), both in the character's frame.
    void integrate(float u0, float u1, float length, bool loop, Vec3& move, Vec3& turn) const;
};

/// Parses a root-motion block ({"velocity": ..., "angularVelocity": ...}); `where` prefixes messages.
bool parseRootMotion(const Json& j, RootMotion& out, const std::string& where, std::vector<std::string>& errors);

/// The pose of one track at one frame of a clip's sampling grid.
struct TrackKey {
    Vec3 position;
    Quat rotation; ///< on the same hemisphere as the previous frame's, so frames blend without a sign check
};

class AnimationClip {
public:
    /// Loads (once per run) the clip file `name`, a path under the asset folder.
    static std::shared_ptr<AnimationClip> loadAsset(const std::string& name, std::string& err);
    /// Builds a clip from its JSON object. `defaultName` is used when the object has no "name"; `where` (file and
    /// entry) prefixes every message. All problems are reported, one per line.
    static std::shared_ptr<AnimationClip> fromJson(const Json& j, const std::string& defaultName,
                                                   const std::string& where, std::string& err);

    /// The asset name it was loaded under (empty for clips written inline).
    const std::string& assetName() const { return assetName_; }
    /// The name players and graphs call it by.
    const std::string& name() const { return name_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    const std::vector<BoneTrack>& tracks() const { return tracks_; }
    /// Sorted by time.
    const std::vector<ClipEvent>& events() const { return events_; }
    const RootMotion& rootMotion() const { return rootMotion_; }

    /// Every track resampled on one time grid (the union of all key times, with 0 and 1), so a pose is sampled
    /// with one search per clip and a sequential walk over the tracks.
    const std::vector<float>& frameTimes() const { return frameTimes_; }
    /// The tracks' poses at grid frame i, in track order.
    const TrackKey* frame(size_t i) const { return frames_.data() + i * tracks_.size(); }
    /// The grid frame at or before normalised time t (0 to 1) and the fraction towards the next one.
    size_t locate(float t, float& fraction) const;
    /// Per track: bit 1 when it keys positions, bit 2 when it keys rotations.
    const std::vector<uint8_t>& trackChannels() const { return channels_; }

    /// Normalised time within the clip for an unwrapped time: the fraction for loops, clamped otherwise.
    static float wrap(float u, bool loop)
    {
        if (loop) return u - std::floor(u);
        return std::clamp(u, 0.0f, 1.0f);
    }

private:
    std::string assetName_;
    std::string name_;
    float length_ = 1;
    bool loop_ = false;
    std::vector<BoneTrack> tracks_;
    std::vector<ClipEvent> events_;
    RootMotion rootMotion_;
    std::vector<float> frameTimes_;
    std::vector<TrackKey> frames_;
    std::vector<uint8_t> channels_;

    void bake();
};

/// Calls `fn(time)` for every event time of `events` passed while unwrapped normalised time moves from `u0` to `u1`
/// (forward only; an event at t fires when u0 <= t < u1, once per loop for looped clips).
template <class F> void forEachPassedEvent(const std::vector<ClipEvent>& events, float u0, float u1, bool loop, F&& fn)
{
    if (events.empty() || !(u1 > u0)) return;
    if (!loop) {
        for (const ClipEvent& e : events)
            if (u0 <= e.time && e.time < u1) fn(e);
        return;
    }
    // A very long step still fires each event at most a few times rather than looping without end.
    float first = std::floor(u0);
    float last = std::min(std::floor(u1), first + 4);
    for (float k = first; k <= last; k += 1) {
        for (const ClipEvent& e : events) {
            float t = k + e.time;
            if (u0 <= t && t < u1) fn(e);
        }
    }
}

/// Clips in scene fields are asset names ("anim/clips/gun_open.json") or inline clip objects.
template <> struct Codec<std::shared_ptr<AnimationClip>> {
    using Compiled = std::shared_ptr<AnimationClip>;
    static std::string name() { return "clip"; }
    static bool parse(const Json& j, Compiled& out, std::string& err)
    {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return out.reset(), true;
        if (j.is_string()) {
            out = AnimationClip::loadAsset(j.get<std::string>(), err);
            return out != nullptr;
        }
        if (j.is_object()) {
            out = AnimationClip::fromJson(j, "clip", "inline clip", err);
            return out != nullptr;
        }
        return err = "expected a clip asset name or a clip object, got " + describeJson(j), false;
    }
    static bool compile(const Json& j, Compiled& out, CompileContext&, std::string& err) { return parse(j, out, err); }
    static void apply(const Compiled& c, std::shared_ptr<AnimationClip>& dst, ApplyContext&) { dst = c; }
    static bool set(const Json& j, std::shared_ptr<AnimationClip>& dst, ValueContext&, std::string& err)
    {
        return parse(j, dst, err);
    }
    static Json toJson(const std::shared_ptr<AnimationClip>& v)
    {
        if (!v) return nullptr;
        return v->assetName().empty() ? Json(v->name()) : Json(v->assetName());
    }
    static void copy(const std::shared_ptr<AnimationClip>& src, std::shared_ptr<AnimationClip>& dst, const CopyContext&)
    {
        dst = src;
    }
    static Object* deref(const std::shared_ptr<AnimationClip>&, int) { return nullptr; }
};

} // namespace mf
