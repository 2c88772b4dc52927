/*
 * Turns the names stored in a UiBinding into a live component and method and makes the call. Both
 * check and invoke go through resolve, which looks everything up anew each time and keeps nothing,
 * so a binding follows components that come and go. The two list functions at the end run these
 * over a widget's bindings and log the reason that a failed step left as text.
 */
#include "platform/ui/ui_binding.h"

#include "platform/core/log.h"

namespace mf {

namespace {

struct Resolved {
    Component* component = nullptr;
    const MethodInfo* method = nullptr;
};

// Walks the target's components in order and stops at the first that has the method. On failure
// `out` is untouched; the form `return err = ..., false` sets the reason and yields false in one
// statement.
bool resolve(const UiBinding& b, Resolved& out, std::string& err)
{
    GameObject* target = b.target.get();
    if (!target) return err = "no target object", false;
    if (b.method.empty()) return err = "no method named", false;
    const TypeInfo* wanted = nullptr;
    if (!b.component.empty()) {
        wanted = TypeRegistry::find(b.component);
        if (!wanted) return err = "unknown component type \"" + b.component + "\"", false;
    }
    bool sawType = false;
    for (auto& c : target->components()) {
        const TypeInfo* t = TypeRegistry::find(*c);
        if (!t) continue;
        if (wanted && !t->isA(wanted)) continue;
        sawType = true;
        if (const MethodInfo* m = t->findMethod(b.method)) {
            out = {c.get(), m};
            return true;
        }
        // With a named type the first match decides, so a second component of that type is not
        // tried; without one the search goes on.
        if (wanted) break;
    }
    if (wanted && !sawType) return err = target->path() + " has no " + b.component, false;
    err = (wanted ? b.component : std::string("no component of ") + target->path()) + " has no bindable method \"" +
          b.method + "\"";
    return false;
}

bool isObjectParam(const std::string& type) { return type == "object" || type == "ref"; }

std::string describe(const UiBinding& b)
{
    std::string s = b.target ? b.target->path() : std::string("(no target)");
    s += " ";
    if (!b.component.empty()) s += b.component + ".";
    return s + b.method;
}

} // namespace

std::string UiBinding::check() const
{
    Resolved r;
    std::string err;
    if (!resolve(*this, r, err)) return err;
    if (r.method->params.size() > 1)
        return method + " takes " + std::to_string(r.method->params.size()) +
               " arguments; a binding passes at most one";
    return {};
}

// A fixed argument wins over the widget's value: a slider at 0.4 whose binding holds true passes
// true. A method without parameters ignores both. An object parameter takes only objectArgument,
// which may be null here.
bool UiBinding::invoke(const Json* widgetValue, std::string& err) const
{
    Resolved r;
    if (!resolve(*this, r, err)) return false;
    const auto& params = r.method->params;
    if (params.empty()) return r.method->invoke(r.component, {}, nullptr, err);
    if (params.size() > 1) return err = method + " takes more than one argument", false;
    Arg arg;
    if (isObjectParam(params[0]))
        arg.object = objectArgument.get();
    else if (!argument.is_null())
        arg.value = argument;
    else if (widgetValue)
        arg.value = *widgetValue;
    else
        return err = method + " needs an argument of type " + params[0] + " and the binding gives none", false;
    Arg args[1] = {arg};
    return r.method->invoke(r.component, args, nullptr, err);
}

int invokeBindings(const std::vector<UiBinding>& bindings, const Json* widgetValue, const Component& widget,
                   const char* listName)
{
    if (bindings.empty()) return 0;
    // A bound call may edit this very list (or destroy the widget's object); the copy keeps the loop safe.
    std::vector<UiBinding> calls = bindings;
    int ok = 0;
    // The list is taken as it stood at the start: a binding that a call adds waits for the next
    // run, and one that it removes still runs.
    for (const UiBinding& b : calls) {
        std::string err;
        if (b.invoke(widgetValue, err))
            ++ok;
        else
            logWarning("UI ", widget.gameObject().path(), " ", listName, " → ", describe(b), ": ", err);
    }
    return ok;
}

void checkBindings(const std::vector<UiBinding>& bindings, const Component& widget, const char* listName)
{
    for (const UiBinding& b : bindings) {
        // A binding to an object that is not there yet may be filled in by code; only judge complete ones.
        if (!b.target) continue;
        std::string err = b.check();
        if (!err.empty()) logWarning("UI ", widget.gameObject().path(), " ", listName, " → ", describe(b), ": ", err);
    }
}

// These strings are the keys used in scene files, so renaming one breaks existing scenes.
MF_REGISTER_RECORD(UiBinding)
{
    t.field("target", &UiBinding::target);
    t.field("component", &UiBinding::component);
    t.field("method", &UiBinding::method);
    t.field("argument", &UiBinding::argument);
    t.field("objectArgument", &UiBinding::objectArgument);
}

} // namespace mf
