#pragma once
// A path-following mover: moves its object through a list of points at a steady speed, facing along the path if
// asked. Traffic cars and scripted walkers use it; scripts start, stop, pause (for a while) and resume it. The
// PathMoverSystem advances every enabled mover, per frame in the animation stage or in each fixed step.
//
// In scene data the path is a list whose entries are object paths (marker objects; the mover heads for where the
// marker is) or [x, y, z] world positions:
//     {"type": "PathMover", "path": ["/Route/P0", [12, 0, 4], "/Route/P2"], "speed": 6, "loop": true}
// A path entry naming an object that does not exist is a load error that names the entry ("path: [2]: ...").

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/event.h"
#include "platform/core/reflect.h"

namespace mf {

/// One point of a path: a marker object, or a fixed world position.
struct PathPoint {
    Ref<GameObject> marker;
    Vec3 position;
    bool isMarker = false;
};

enum class PathUpdateMode : int32_t {
    Frame = 0,     ///< every frame, in the animation stage
    FixedStep = 1, ///< every fixed step, before physics (for movers that carry trigger volumes)
};

class PathMover : public Component {
public:
    PathMover() = default;
    ~PathMover() override;

    // Settings (scene fields).
    std::vector<PathPoint> path;
    /// Metres per second.
    float speed = 2;
    /// Starts along the path whenever the mover is enabled.
    bool startOnEnable = false;
    /// After the last point, go on to the first and round again; otherwise stop at the last point.
    bool loop = false;
    /// Turn the object to face the way it moves.
    bool orientToPath = true;
    /// Degrees per second for facing the path; 0 turns at once.
    float turnSpeed = 0;
    /// Start by jumping to the first point rather than travelling to it from where the object stands.
    bool startFromFirstPoint = false;
    PathUpdateMode updateMode = PathUpdateMode::Frame;
    /// A bindable method called on the object's behaviours when a once-through path ends (empty: none).
    std::string onArrive;

    /// Raised when a once-through path reaches its last point (the mover is idle again by then).
    Event<> arrived;

    /// Sets off from the beginning of the path; resumes a paused mover; does nothing while moving.
    void start();
    /// Back to idle where it stands; the next start begins the path again.
    void stop();
    /// Halts until resume() (a moving mover only).
    void pause();
    /// Halts for `seconds` of game time, then carries on by itself.
    void pauseFor(float seconds);
    /// Carries on after a pause (only a paused mover).
    void resume();
    bool isMoving() const { return state_ == State::Moving; }
    bool isPaused() const { return state_ == State::Paused; }
    /// Index of the point it heads for.
    int targetIndex() const { return next_; }

    /// Moves by `deltaTime` seconds of travel; the PathMoverSystem calls it.
    void advance(float deltaTime);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    enum class State { Idle, Moving, Paused };
    bool pointPosition(size_t index, Vec3& out);
    void arrive();

    State state_ = State::Idle;
    int next_ = 0;
    float pauseLeft_ = 0; ///< > 0 while a timed pause runs

    template <class> friend class LiveList;
    int liveIndex_ = -1;
};

/// Advances every enabled PathMover. Add it to the engine before the physics system.
class PathMoverSystem : public EngineSystem {
public:
    void fixedStep() override;
    void frameAnimation() override;
    /// Advances the per-frame movers (fixed = false) or the fixed-step ones by `deltaTime`.
    static void advanceAll(float deltaTime, bool fixed);
};

/// Path points in data: an object path "/Route/P1" or a position [x, y, z].
template <> struct Codec<PathPoint> {
    struct Compiled {
        CompiledRef ref;
        Vec3 position;
        bool isMarker = false;
    };
    static std::string name() { return "pathpoint"; }
    static bool compile(const Json& j, Compiled& out, CompileContext& ctx, std::string& err)
    {
        if (j.is_string()) {
            out.isMarker = true;
            if (j.get<std::string>().empty()) return err = "an empty object path", false;
            return compileRefPath(j, out.ref, ctx, nullptr, err);
        }
        return parsePosition(j, out.position, err);
    }
    static void apply(const Compiled& c, PathPoint& dst, ApplyContext& ctx)
    {
        dst.isMarker = c.isMarker;
        dst.position = c.position;
        dst.marker = nullptr;
        if (c.isMarker && c.ref.index >= 0 && size_t(c.ref.index) < ctx.objects.size())
            dst.marker = ctx.objects[size_t(c.ref.index)];
    }
    static bool set(const Json& j, PathPoint& dst, ValueContext& ctx, std::string& err)
    {
        if (j.is_string()) {
            Object* o = ctx.resolve(j, err);
            auto* g = dynamic_cast<GameObject*>(o);
            if (!g) return err.empty() ? (err = "not an object", false) : false;
            dst = PathPoint{g, {}, true};
            return true;
        }
        Vec3 p;
        if (!parsePosition(j, p, err)) return false;
        dst = PathPoint{nullptr, p, false};
        return true;
    }
    static Json toJson(const PathPoint& p)
    {
        return p.isMarker ? refToJson(p.marker.get()) : Codec<Vec3>::toJson(p.position);
    }
    static void copy(const PathPoint& src, PathPoint& dst, const CopyContext& ctx)
    {
        dst = src;
        if (GameObject* o = src.marker.get()) dst.marker = static_cast<GameObject*>(ctx.remap(o));
    }
    static Object* deref(const PathPoint& p, int) { return p.isMarker ? p.marker.get() : nullptr; }

private:
    static bool parsePosition(const Json& j, Vec3& out, std::string& err)
    {
        if (!Codec<Vec3>::parse(j, out, err)) {
            err = "expected an object path \"/Route/P1\" or a position [x, y, z], got " + describeJson(j);
            return false;
        }
        return true;
    }
};

} // namespace mf
