/*
 * Delivers a clip event by finding its method through reflection and calling it on the first
 * active, enabled component that has it, logging each distinct failure once.
 */
#include "platform/anim/clip_events.h"

#include <span>
#include <unordered_set>

#include "platform/anim/animation_clip.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace mf {

bool firstTimeSeen(const std::string& key)
{
    // Shared by all callers for the whole run, so keys start with a prefix such as "event-call:"
    // to keep different messages apart.
    static std::unordered_set<std::string> seen;
    return seen.insert(key).second;
}

void callClipEvent(GameObject& obj, const ClipEvent& e, const std::string& source)
{
    Arg arg;
    arg.value = e.arg;
    // Index loop: a handler may add components to the object.
    for (size_t i = 0; i < obj.components().size(); ++i) {
        Component* c = obj.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        const TypeInfo* t = TypeRegistry::find(*c);
        const MethodInfo* m = t ? t->findMethod(e.method) : nullptr;
        if (!m) continue;
        std::span<const Arg> args;
        // A method without parameters may receive an event that carries an argument, as a plain notification.
        if (!e.arg.is_null() && !m->params.empty()) args = std::span<const Arg>(&arg, 1);
        std::string err;
        // The key holds the error text, so the same method failing for a new reason is logged
        // again.
        if (!m->invoke(c, args, nullptr, err) && firstTimeSeen("event-call:" + source + ":" + e.method + ":" + err))
            logWarning(obj.path(), ": clip event \"", e.method, "\" from ", source, ": ", err);
        // One component takes the event, even if its call failed.
        return;
    }
    // Here the key holds the object's path, so each path gets its own warning.
    if (firstTimeSeen("event-missing:" + source + ":" + e.method + ":" + obj.path()))
        logWarning(obj.path(), ": clip event \"", e.method, "\" from ", source,
                   ": no enabled behaviour on the object has this bindable method");
}

} // namespace mf
