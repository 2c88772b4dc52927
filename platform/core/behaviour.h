#pragma once
// The one base of every game behaviour. Besides the component lifecycle it gets:
//   start        once, before its first frame step (after every awake and enable of the load that created it)
//   fixedUpdate  every fixed step (0.02 s of game time by default)
//   update       every frame
//   lateUpdate   every frame, after animation
// and contact, animation and application hooks. Frame, fixed and late hooks run only while the behaviour is
// active and enabled, and only after its start.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace mf {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    /// Starts a routine owned by this behaviour; it runs at once until its first wait.
    RoutineHandle startRoutine(Routine r) { return Scheduler::instance().start(this, std::move(r)); }
    /// Starts a routine under a name, so it can be stopped by that name.
    RoutineHandle startRoutine(std::string name, Routine r)
    {
        return Scheduler::instance().start(this, std::move(r), std::move(name));
    }
    void stopRoutine(RoutineHandle h) { Scheduler::instance().stop(h); }
    void stopRoutine(std::string_view name) { Scheduler::instance().stopNamed(this, name, false); }
    void stopAllRoutines() { Scheduler::instance().stopAll(this); }
    bool isRoutineRunning(std::string_view name) const { return Scheduler::instance().hasNamed(this, name, false); }

    /// Calls `fn` after `delay` seconds of game time, under a name that `cancelInvoke` can cancel.
    void invoke(std::string name, double delay, std::function<void()> fn);
    /// Calls this behaviour's bindable method `name` (no arguments) after `delay` seconds.
    void invoke(std::string name, double delay);
    void cancelInvoke(std::string_view name) { Scheduler::instance().stopNamed(this, name, true); }
    void cancelAllInvokes();
    bool isInvoking(std::string_view name) const { return Scheduler::instance().hasNamed(this, name, true); }

    bool started() const { return started_; }

protected:
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}

    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    /// Root motion of the object's animator is ready to be applied (instead of the animator applying it).
    virtual void onAnimatorMove() {}
    /// The inverse-kinematics pass of an animator layer that has it enabled.
    virtual void onAnimatorIK(int layer) { (void)layer; }

    virtual void onApplicationQuit() {}
    virtual void onApplicationPause(bool paused) { (void)paused; }

private:
    friend class Scene;
    friend class Scheduler;
    friend class BehaviourHooks;
    std::vector<RoutineHandle> routines_;
    size_t runIndex_ = size_t(-1);
    bool started_ = false;
};

/// Lets engine systems (physics, animation, the engine itself) call the protected hooks.
class BehaviourHooks {
public:
    static void triggerEnter(Behaviour& b, Collider& c) { b.onTriggerEnter(c); }
    static void triggerStay(Behaviour& b, Collider& c) { b.onTriggerStay(c); }
    static void triggerExit(Behaviour& b, Collider& c) { b.onTriggerExit(c); }
    static void collisionEnter(Behaviour& b, const Collision& c) { b.onCollisionEnter(c); }
    static void animatorMove(Behaviour& b) { b.onAnimatorMove(); }
    static void animatorIK(Behaviour& b, int layer) { b.onAnimatorIK(layer); }
    static void applicationQuit(Behaviour& b) { b.onApplicationQuit(); }
    static void applicationPause(Behaviour& b, bool paused) { b.onApplicationPause(paused); }
};

} // namespace mf
