/*
 * Switches single components on and off, and builds delayed calls out of scheduler routines.
 * setEnabled runs hooks only on an active object outside a scene build; otherwise it just stores
 * the flag. A delayed call by method name is resolved first and then goes through the callback
 * version.
 */
#include "platform/core/component.h"

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace mf {

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool enabled)
{
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (destroyed_ || !owner_ || !owner_->activeInHierarchy() || owner_->scene().building()) return;
    if (enabled && !live_) {
        if (!awoken_) {
            awoken_ = true;
            awake();
        }
        // awake may have disabled the component or deactivated its object, so both are checked
        // again.
        if (!enabled_ || !owner_->activeInHierarchy()) return;
        // Set before onEnable, so a setEnabled(false) inside that hook takes the disable branch.
        live_ = true;
        owner_->scene().componentBecameLive(this);
        onEnable();
    } else if (!enabled && live_) {
        live_ = false;
        owner_->scene().componentStoppedLive(this);
        onDisable();
    }
}

const std::string& Component::typeName() const
{
    static const std::string unknown;
    const TypeInfo* t = TypeRegistry::find(*this);
    return t ? t->name : unknown;
}

Behaviour::~Behaviour()
{
    // Normally the scene ended them already; this covers behaviours freed outside a scene's lifecycle.
    if (!routines_.empty()) Scheduler::instance().stopAll(this);
}

void Behaviour::invoke(std::string name, double delay, std::function<void()> fn)
{
    if (!gameObject().activeInHierarchy()) {
        logWarning("invoke \"", name, "\" ignored: ", gameObject().path(), " is inactive");
        return;
    }
    // Delay and callback are parameters, not captures: the coroutine frame keeps parameters, while
    // captures would die with this lambda when invoke returns.
    auto body = [](double d, std::function<void()> f) -> Routine {
        co_await wait(d);
        f();
    };
    // The final true marks a delayed call, the kind cancelInvoke and isInvoking look for.
    Scheduler::instance().start(this, body(delay, std::move(fn)), std::move(name), true);
}

void Behaviour::invoke(std::string name, double delay)
{
    const TypeInfo* t = TypeRegistry::find(*this);
    const MethodInfo* m = t ? t->findMethod(name) : nullptr;
    if (!m) {
        logWarning("invoke: ", typeName(), " has no bindable method \"", name, "\"");
        return;
    }
    invoke(name, delay, [this, m] {
        std::string err;
        m->invoke(this, {}, nullptr, err);
    });
}

void Behaviour::cancelAllInvokes() { Scheduler::instance().stopDelayedCalls(this); }

} // namespace mf
