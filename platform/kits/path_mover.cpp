/*
 * Moves objects along lists of points by spending a distance budget of speed times time in each
 * update. onEnable() puts a mover on one shared list, onDisable() and the destructor take it off,
 * and advanceAll() walks that list and calls advance() on the movers of the matching mode. The
 * control methods steer advance() through three shared fields: the state, the next point's index
 * and the pause time left. A path that ends without looping goes through arrive(), which returns
 * to idle and then tells listeners.
 */
#include "platform/kits/path_mover.h"

#include <span>

#include "platform/anim/clip_events.h"
#include "platform/anim/live_list.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace mf {

namespace {
LiveList<PathMover>& movers()
{
    static LiveList<PathMover> list;
    return list;
}
} // namespace

PathMover::~PathMover() { movers().remove(liveIndex_); }

void PathMover::onEnable()
{
    movers().add(this, liveIndex_);
    if (startOnEnable) start();
    if (Engine* e = Engine::current(); e && !e->system<PathMoverSystem>() && firstTimeSeen("path-mover-no-system"))
        logWarning(gameObject().path(), ": PathMover enabled but the engine has no PathMoverSystem; nothing moves");
}

void PathMover::onDisable() { movers().remove(liveIndex_); }

void PathMover::start()
{
    if (state_ == State::Moving) return;
    if (state_ == State::Paused) {
        resume();
        return;
    }
    if (path.empty()) {
        if (firstTimeSeen("path-mover-empty:" + gameObject().path()))
            logWarning(gameObject().path(), ": PathMover.start: the path has no points");
        return;
    }
    next_ = 0;
    pauseLeft_ = 0;
    state_ = State::Moving;
    // Without this flag the mover travels to point 0 from where it stands. With it, a one-point
    // path is already used up: next_ becomes 1, equal to the size, so a looping mover aims at 0
    // again and a once-through one arrives inside start().
    if (startFromFirstPoint) {
        Vec3 p;
        if (pointPosition(0, p)) transform().setPosition(p);
        next_ = 1;
        if (next_ >= int(path.size())) {
            if (loop)
                next_ = 0;
            else
                arrive();
        }
    }
}

void PathMover::stop()
{
    state_ = State::Idle;
    pauseLeft_ = 0;
    next_ = 0;
}

void PathMover::pause()
{
    if (state_ == State::Idle) return;
    state_ = State::Paused;
    // Zero left in the Paused state means no time limit, because advance() counts down just values
    // above zero.
    pauseLeft_ = 0;
}

void PathMover::pauseFor(float seconds)
{
    if (state_ == State::Idle) return;
    // A zero or negative time would read as an endless pause, so it resumes instead.
    if (seconds <= 0) {
        resume();
        return;
    }
    state_ = State::Paused;
    pauseLeft_ = seconds;
}

void PathMover::resume()
{
    if (state_ != State::Paused) return;
    state_ = State::Moving;
    pauseLeft_ = 0;
}

bool PathMover::pointPosition(size_t index, Vec3& out)
{
    const PathPoint& p = path[index];
    if (!p.isMarker) {
        out = p.position;
        return true;
    }
    if (GameObject* o = p.marker.get()) {
        out = o->transform().position();
        return true;
    }
    if (firstTimeSeen("path-mover-marker:" + gameObject().path() + ":" + std::to_string(index)))
        logWarning(gameObject().path(), ": PathMover: path point ", index, " names an object that no longer exists;",
                   " it is skipped");
    return false;
}

void PathMover::arrive()
{
    // Idle is set before anyone is told, so a handler that calls start() sets off again and its
    // new state is kept. The handler may also have disabled the mover, hence the check before
    // onArrive is called.
    state_ = State::Idle;
    pauseLeft_ = 0;
    next_ = 0;
    arrived.raise();
    if (!onArrive.empty() && isActiveAndEnabled()) {
        std::string err;
        if (!TypeRegistry::callOnObject(gameObject(), onArrive, {}, err) &&
            firstTimeSeen("path-mover-arrive:" + gameObject().path() + ":" + onArrive))
            logWarning(gameObject().path(), ": PathMover.onArrive \"", onArrive, "\": ", err);
    }
}

void PathMover::advance(float deltaTime)
{
    // With 0.05 s of pause left and a step of 0.2 s, pauseLeft_ falls to -0.15 and the remaining
    // 0.15 s are travelled.
    if (state_ == State::Paused && pauseLeft_ > 0) {
        pauseLeft_ -= deltaTime;
        if (pauseLeft_ > 0) return;
        // The part of the step after the pause ran out is travelled, so timed pauses cost exactly their length.
        deltaTime = -pauseLeft_;
        pauseLeft_ = 0;
        state_ = State::Moving;
    }
    if (state_ != State::Moving || deltaTime <= 0 || speed <= 0) return;
    if (path.empty()) {
        stop();
        return;
    }
    if (next_ >= int(path.size())) next_ = 0;

    Transform& tr = transform();
    Vec3 pos = tr.position();
    Vec3 heading;
    // At speed 6 and 0.5 s the budget is 3: a point 2 away is reached, leaving 1, and a next point
    // 4 further on is approached by a quarter of that leg.
    float left = speed * deltaTime;
    bool arrivedNow = false;
    // Each point is passed at most twice per step, so a path of coincident points cannot spin forever.
    for (size_t guard = 0; left > 0 && guard < path.size() * 2 + 2; ++guard) {
        Vec3 target;
        bool known = pointPosition(size_t(next_), target);
        if (known) {
            Vec3 d = target - pos;
            float len = d.length();
            if (len > left) {
                heading = d;
                pos += d * (left / len);
                left = 0;
                break;
            }
            // A leg of almost no length has no usable direction, so the earlier heading stands.
            if (len > 1e-6f) heading = d;
            pos = target;
            left -= len;
        }
        if (++next_ >= int(path.size())) {
            if (!loop) {
                arrivedNow = true;
                break;
            }
            next_ = 0;
        }
    }
    tr.setPosition(pos);
    if (orientToPath && heading.sqrLength() > 1e-12f) {
        Quat want = Quat::lookRotation(heading);
        tr.setRotation(turnSpeed > 0 ? rotateTowards(tr.rotation(), want, turnSpeed * deltaTime) : want);
    }
    // Arrival comes last, so handlers see the final position and rotation and nothing here
    // overwrites what they change.
    if (arrivedNow) arrive();
}

void PathMoverSystem::advanceAll(float deltaTime, bool fixed)
{
    movers().forEach([&](PathMover& m) {
        if ((m.updateMode == PathUpdateMode::FixedStep) == fixed) m.advance(deltaTime);
    });
}

void PathMoverSystem::fixedStep() { advanceAll(Time::deltaTime(), true); }

void PathMoverSystem::frameAnimation() { advanceAll(Time::deltaTime(), false); }

MF_REGISTER(PathMover)
{
    t.field("path", &PathMover::path);
    t.field("speed", &PathMover::speed);
    t.field("startOnEnable", &PathMover::startOnEnable);
    t.field("loop", &PathMover::loop);
    t.field("orientToPath", &PathMover::orientToPath);
    t.field("turnSpeed", &PathMover::turnSpeed);
    t.field("startFromFirstPoint", &PathMover::startFromFirstPoint);
    t.field("updateMode", &PathMover::updateMode);
    t.field("onArrive", &PathMover::onArrive);
    t.method("start", &PathMover::start);
    t.method("stop", &PathMover::stop);
    t.method("pause", &PathMover::pause);
    t.method("pauseFor", &PathMover::pauseFor);
    t.method("resume", &PathMover::resume);
    t.method("isMoving", &PathMover::isMoving);
    t.method("isPaused", &PathMover::isPaused);
    t.method("targetIndex", &PathMover::targetIndex);
}

} // namespace mf
