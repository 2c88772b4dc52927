/*
 * Turns JSON into a Script before anything runs, looking up names such as component types, keys,
 * globals and marks, so that a typo is reported with its place in the script. loadScript reads the
 * text and hands it to parseScript, which drives one Parser through the setup and then the steps
 * in order; steps descend into selectors, conditions and points. Failure travels up as a plain
 * false, with the message left in the parser. Component types and globals come from TypeRegistry,
 * so they must be registered before parsing. Marks are collected as steps are read, so step order
 * matters.
 */
#include "app/headless/script.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include "app/headless/query.h"
#include "platform/core/reflect.h"
#include "state/my_player_prefs.h"

namespace mf {

namespace {

// Each name here needs its own branch in Parser::step, because a kind that no branch takes is
// parsed as "quit". The order decides which two kinds are named when a step has several.
const char* const kStepKinds[] = {"at",   "wait", "wait_until", "key",  "axis",   "click", "press",     "release",
                                  "call", "set",  "set_global", "mark", "expect", "quit",  "screenshot"};
// Same contract as the step kinds: Parser::condition treats a name without a branch as "not".
const char* const kConditionKinds[] = {"active",  "inactive", "field", "pref", "global", "event", "log",
                                       "playing", "distance", "count", "all",  "any",    "not"};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

/// The first name of a field path: "a.b[2]" gives "a".
std::string firstPart(const std::string& path)
{
    // Without a separator, end is npos and substr returns the whole path.
    size_t end = path.find_first_of(".[");
    return path.substr(0, end);
}

/// A field path is dot-separated names, each optionally followed by [k] indexes.
bool fieldPathWellFormed(const std::string& path, std::string& why)
{
    // Each pass of the loop takes one name and its indexes. For "a.b[2]", the first pass stops at
    // the dot (i = 1), the second reads "b", then "[2]" moves i to 6, the size, and the path is
    // accepted. The returns use the comma operator: they set why, then yield false.
    size_t i = 0;
    while (true) {
        size_t start = i;
        while (i < path.size() && path[i] != '.' && path[i] != '[') ++i;
        // Catches an empty path, a leading dot, two dots in a row and a trailing dot: in "a." the
        // last pass starts at the end of the string and finds no name.
        if (i == start) return why = "empty part in field path " + inQuotes(path), false;
        while (i < path.size() && path[i] == '[') {
            size_t close = path.find(']', i);
            // "close == i + 1" is the empty index "[]".
            if (close == std::string::npos || close == i + 1) return why = "bad index in " + inQuotes(path), false;
            std::string num = path.substr(i + 1, close - i - 1);
            // Only digits pass, so "[-1]" and "[ 1]" are refused. The number's size is not checked
            // here.
            if (num.find_first_not_of("0123456789") != std::string::npos)
                return why = "bad index in " + inQuotes(path), false;
            i = close + 1;
        }
        if (i == path.size()) return true;
        // After a "]" only another "[", a dot or the end may follow, so "a[1]b" stops here.
        if (path[i] != '.') return why = "bad field path " + inQuotes(path), false;
        ++i;
    }
}

// A null base asks about all component types. With a base, the types that are a base are searched
// one by one, so a field that only a derived type declares is found too. A true result means that
// some type has the field, not that the object met at run time does.
bool anyComponentTypeHasField(std::string_view name, const TypeInfo* base)
{
    for (const TypeInfo* t : TypeRegistry::all()) {
        if (!t->isComponent) continue;
        if (base && !t->isA(base)) continue;
        if (t->findField(name)) return true;
    }
    return false;
}

// The same search as for fields, used to check the method of a "call" step.
bool anyComponentTypeHasMethod(std::string_view name, const TypeInfo* base)
{
    for (const TypeInfo* t : TypeRegistry::all()) {
        if (!t->isComponent) continue;
        if (base && !t->isA(base)) continue;
        if (t->findMethod(name)) return true;
    }
    return false;
}

// A recursive descent over the JSON, one method for each kind of entry. The "where" argument grows
// on the way down, for example "steps[4].expect.all[1].field", and ends up in the error message.
// Output objects are filled as the parse goes and are not reset, so pass fresh ones and drop them
// after a false. Use one Parser for one script, since the marks add up.
class Parser {
public:
    explicit Parser(std::string file) : file_(std::move(file)) {}

    // Set by fail; it means something only after a method has returned false.
    std::string error;

    bool script(const Json& j, Script& out)
    {
        out.file = file_;
        if (!j.is_object()) return fail("", "a script is a JSON object {\"setup\": ..., \"steps\": [...]}");
        // Keys are checked against a list at each level, so a misspelt key is an error instead of
        // being silently ignored. "comment" and "description" are accepted with a value of any
        // type and dropped.
        if (!onlyKeys(j, "", {"setup", "steps", "comment", "description"})) return false;
        if (j.contains("setup") && !setup(j["setup"], out)) return false;
        if (j.contains("steps")) {
            const Json& steps = j["steps"];
            if (!steps.is_array()) return fail("steps", "expected a list of steps");
            // Steps must be parsed in list order: a mark becomes known when its step is read, and
            // later conditions are checked against those marks.
            for (size_t i = 0; i < steps.size(); ++i) {
                Step s;
                if (!step(steps[i], "steps[" + std::to_string(i) + "]", s)) return false;
                out.steps.push_back(std::move(s));
            }
        }
        return true;
    }

    bool selector(const Json& j, const std::string& where, Selector& out)
    {
        // The same test as looksLikeSelector; keep the two alike, since "call" arguments use that
        // one to decide whether to come here.
        if (!j.is_object() || !(j.contains("object") || j.contains("component")))
            return fail(where, "expected a selector {\"object\": \"/Root/Child\"} or {\"component\": \"TypeName\"}, "
                               "got " +
                                   describeJson(j));
        if (!onlyKeys(j, where, {"object", "component", "field", "index", "inactive"})) return false;
        out.text = j.dump();
        if (j.contains("object") && j.contains("component"))
            return fail(where, "a selector names an object or a component, not both");
        if (j.contains("object")) {
            out.kind = Selector::Kind::Object;
            if (!j["object"].is_string() || j["object"].get<std::string>().empty())
                return fail(where + ".object", "expected a path from a scene root, \"/Root/Child\"");
            out.path = j["object"].get<std::string>();
            if (j.contains("inactive"))
                return fail(where + ".inactive", "\"inactive\" goes with component selectors (paths find inactive "
                                                 "objects anyway)");
        } else {
            out.kind = Selector::Kind::Component;
            if (!j["component"].is_string()) return fail(where + ".component", "expected a type name");
            out.typeName = j["component"].get<std::string>();
            // The selector keeps the registry's own TypeInfo pointer, so the type is not looked up
            // again by name. Types that are registered but are not components are refused.
            out.type = TypeRegistry::find(out.typeName);
            if (!out.type || !out.type->isComponent)
                return fail(where + ".component", "unknown component type " + inQuotes(out.typeName));
            if (j.contains("inactive")) {
                if (!j["inactive"].is_boolean()) return fail(where + ".inactive", "expected true or false");
                out.includeInactive = j["inactive"].get<bool>();
            }
        }
        if (j.contains("field")) {
            if (!j["field"].is_string() || j["field"].get<std::string>().empty())
                return fail(where + ".field", "expected a field name");
            out.field = j["field"].get<std::string>();
            std::string why;
            if (!fieldPathWellFormed(out.field, why)) return fail(where + ".field", why);
            // Only the first name of the path is checked against known names. What follows depends
            // on the value found at run time, so a wrong later part passes here.
            std::string first = firstPart(out.field);
            const TypeInfo* named = TypeRegistry::find(first);
            // The first name may also be a component type, as in "SomeComponent.someField",
            // whichever kind of selector this is.
            bool known = isObjectProperty(first) || (named && named->isComponent);
            // A component selector limits the search to its own type and the types derived from
            // it. An object path says nothing about which components are on the object, so there a
            // field of any component type will do.
            if (out.kind == Selector::Kind::Component)
                known = known || isComponentProperty(first) || anyComponentTypeHasField(first, out.type);
            else
                known = known || anyComponentTypeHasField(first, nullptr);
            if (!known) {
                std::string owner = out.kind == Selector::Kind::Component ? out.typeName : "an object";
                return fail(where + ".field", owner + " has no field " + inQuotes(first));
            }
        }
        if (j.contains("index")) {
            // The value is read as long long so that the range can be tested before it is narrowed
            // to int. 2.0 is refused because it is a float in JSON, and 3000000000 because it is
            // above INT_MAX.
            if (!j["index"].is_number_integer() || j["index"].get<long long>() < 0 ||
                j["index"].get<long long>() > INT_MAX)
                return fail(where + ".index", "expected a whole number of 0 or more");
            // Field is parsed before index because this check needs it.
            if (out.field.empty()) return fail(where + ".index", "\"index\" picks an element of a field's list");
            out.index = j["index"].get<int>();
        }
        return true;
    }

private:
    // Returns false so that callers can report and leave in one statement. Each caller returns at
    // once, which is what keeps the first message from being overwritten. The result reads like
    // "file: steps[2].key: unknown key ..."; an empty where drops the middle part.
    bool fail(const std::string& where, const std::string& msg)
    {
        error = file_ + ": " + (where.empty() ? std::string() : where + ": ") + msg;
        return false;
    }

    // Expects an object, which callers make sure of first. The error names the offending key's
    // full path and lists the allowed keys.
    bool onlyKeys(const Json& j, const std::string& where, std::initializer_list<const char*> allowed)
    {
        for (auto& [key, value] : j.items()) {
            bool ok = false;
            for (const char* a : allowed) ok = ok || key == a;
            if (ok) continue;
            std::string list;
            for (const char* a : allowed) list += (list.empty() ? "" : ", ") + inQuotes(a);
            return fail(where.empty() ? key : where + "." + key,
                        "unknown key " + inQuotes(key) + " (expected " + list + ")");
        }
        return true;
    }

    // Reads a time in seconds, never negative. Zero is fine for "at" and "wait", but "hold" and
    // "timeout" pass allowZero = false because they need a real span.
    bool number(const Json& j, const std::string& where, double& out, bool allowZero = true)
    {
        // The finite test matters for Json built in code: a NaN would slip through the comparisons
        // below, as they are all false for it.
        if (!j.is_number() || !std::isfinite(j.get<double>()))
            return fail(where, "expected a number of seconds, got " + describeJson(j));
        out = j.get<double>();
        if (out < 0 || (!allowZero && out == 0))
            return fail(where, std::string("expected a number ") + (allowZero ? "of 0 or more" : "above 0"));
        return true;
    }

    bool setup(const Json& j, Script& out)
    {
        if (!j.is_object()) return fail("setup", "expected {\"prefs\": {KEY: VALUE, ...}}");
        if (!onlyKeys(j, "setup", {"prefs", "comment"})) return false;
        if (!j.contains("prefs")) return true;
        const Json& prefs = j["prefs"];
        if (!prefs.is_object()) return fail("setup.prefs", "expected an object {KEY: VALUE, ...}");
        for (auto& [key, v] : prefs.items()) {
            std::string where = "setup.prefs." + key;
            if (key.empty()) return fail("setup.prefs", "a pref key is not empty");
            SetupPref p;
            p.key = key;
            // Null means that the pref is to be erased. It is handled before the type lookup, so
            // it works for known and unknown keys alike.
            if (v.is_null()) {
                p.erase = true;
                out.prefs.push_back(std::move(p));
                continue;
            }
            bool known = false;
            // A known key keeps its declared type and the value has to fit it. For an unknown key
            // the JSON value decides: true or 3 gives Int, 0.5 gives Float, "x" gives Text, and
            // lists and objects are refused.
            std::optional<PrefType> type = knownPrefType(key, known);
            if (!known) {
                if (v.is_boolean() || v.is_number_integer())
                    type = PrefType::Int;
                else if (v.is_number_float())
                    type = PrefType::Float;
                else if (v.is_string())
                    type = PrefType::Text;
                else
                    return fail(where, "expected a number or a string, got " + describeJson(v));
            }
            switch (*type) {
            case PrefType::Int: {
                // Booleans are stored as 1 or 0. This comes first because a JSON boolean does not
                // count as a number and would fail the next test.
                if (v.is_boolean()) {
                    p.value = v.get<bool>() ? 1 : 0;
                    break;
                }
                if (!v.is_number()) return fail(where, "\"" + key + "\" is a whole number, got " + describeJson(v));
                double d = v.get<double>();
                // Compares by value, not by JSON type: 3.0 is accepted as 3, while 2.5 is refused.
                if (d != std::floor(d)) return fail(where, "\"" + key + "\" is a whole number, got " + describeJson(v));
                // Must come before the cast, since converting a double outside the range of int is
                // undefined behaviour. An unknown key set to 3000000000 is typed Int above and is
                // refused here.
                if (d < double(INT_MIN) || d > double(INT_MAX))
                    return fail(where, "\"" + key + "\" is out of the range of a whole number");
                p.value = int(d);
                break;
            }
            case PrefType::Float:
                if (!v.is_number()) return fail(where, "\"" + key + "\" is a number, got " + describeJson(v));
                p.value = v.get<float>();
                break;
            case PrefType::Text:
                if (!v.is_string()) return fail(where, "\"" + key + "\" is a text, got " + describeJson(v));
                p.value = v.get<std::string>();
                break;
            }
            out.prefs.push_back(std::move(p));
        }
        return true;
    }

    /// The step kind key of a step object, with a message when there is none or more than one.
    bool kindOf(const Json& j, const std::string& where, const char* const* kinds, size_t count, std::string& kind,
                const char* what)
    {
        // An empty kind means "none found yet" in the loop, so whatever the caller passed in has
        // to go.
        kind.clear();
        for (size_t i = 0; i < count; ++i) {
            if (!j.contains(kinds[i])) continue;
            // Two kinds in one entry are an error, since nothing says which should win: {"wait":
            // 1, "key": "W"} reports "wait" and "key".
            if (!kind.empty())
                return fail(where, std::string("one ") + what + " per entry, got " + inQuotes(kind) + " and " +
                                       inQuotes(kinds[i]));
            kind = kinds[i];
        }
        if (kind.empty()) {
            std::string list;
            for (size_t i = 0; i < count; ++i) list += (i ? ", " : "") + inQuotes(kinds[i]);
            return fail(where,
                        std::string("no ") + what + " kind in " + describeJson(j) + " (expected one of " + list + ")");
        }
        return true;
    }

    bool step(const Json& j, const std::string& where, Step& s)
    {
        // The whole JSON of the step is kept beside the parsed form.
        s.source = j;
        if (!j.is_object()) return fail(where, "a step is a JSON object, got " + describeJson(j));
        std::string kind;
        if (!kindOf(j, where, kStepKinds, std::size(kStepKinds), kind, "step")) return false;
        std::string at = where + "." + kind;
        // kindOf has proved that the key exists. That matters because operator[] on a const Json
        // may not be used with a missing key, which is why the reads below are guarded by contains
        // or by a check that the key is there.
        const Json& v = j[kind];
        if (kind == "at") {
            // The seconds field is shared: a time for "at", a duration for "wait" and "hold", a
            // timeout for "wait_until". Whether the times of successive "at" steps rise is not
            // checked here.
            s.kind = Step::Kind::At;
            return onlyKeys(j, where, {"at", "comment"}) && number(v, at, s.seconds);
        }
        if (kind == "wait") {
            s.kind = Step::Kind::Wait;
            return onlyKeys(j, where, {"wait", "comment"}) && number(v, at, s.seconds);
        }
        if (kind == "wait_until") {
            s.kind = Step::Kind::WaitUntil;
            if (!onlyKeys(j, where, {"wait_until", "timeout", "comment"})) return false;
            // The default goes in first and number overwrites it only when a timeout is given.
            s.seconds = kDefaultWaitTimeout;
            if (j.contains("timeout") && !number(j["timeout"], where + ".timeout", s.seconds, false)) return false;
            return condition(v, at, s.cond);
        }
        if (kind == "key") {
            s.kind = Step::Kind::Key;
            if (!onlyKeys(j, where, {"key", "down", "tap", "hold", "comment"})) return false;
            if (!v.is_string()) return fail(at, "expected a key name as SDL spells it (\"W\", \"Space\")");
            s.keyName = v.get<std::string>();
            std::optional<Key> k = Input::keyFromName(s.keyName);
            if (!k || *k == Key::Unknown) return fail(at, "unknown key " + inQuotes(s.keyName));
            s.key = *k;
            // Adding up the three tests catches both none and several in one comparison: {"down":
            // true, "tap": true} gives 2 and is refused.
            int actions = int(j.contains("down")) + int(j.contains("tap")) + int(j.contains("hold"));
            if (actions != 1) return fail(where, "a key step has one of \"down\", \"tap\" or \"hold\"");
            if (j.contains("down")) {
                if (!j["down"].is_boolean()) return fail(where + ".down", "expected true or false");
                // "down": false is how a script lets go of a key.
                s.keyAction = j["down"].get<bool>() ? KeyAction::Down : KeyAction::Up;
            } else if (j.contains("tap")) {
                // Tap is a plain marker, so "tap": false is an error and not a step that does
                // nothing.
                if (j["tap"] != true) return fail(where + ".tap", "expected true");
                s.keyAction = KeyAction::Tap;
            } else {
                s.keyAction = KeyAction::Hold;
                if (!number(j["hold"], where + ".hold", s.seconds, false)) return false;
            }
            return true;
        }
        if (kind == "axis") {
            s.kind = Step::Kind::Axis;
            if (!onlyKeys(j, where, {"axis", "value", "comment"})) return false;
            if (!v.is_string() || v.get<std::string>().empty()) return fail(at, "expected an axis name");
            s.name = v.get<std::string>();
            if (!j.contains("value")) return fail(where, "an axis step needs a \"value\"");
            const Json& value = j["value"];
            // Null is a valid value and leaves axisValue as a new Step has it. Leaving "value" out
            // altogether is an error.
            if (value.is_null()) return true;
            if (!value.is_number()) return fail(where + ".value", "expected a number, got " + describeJson(value));
            s.axisValue = value.get<float>();
            return true;
        }
        if (kind == "click" || kind == "press" || kind == "release") {
            s.kind = kind == "click" ? Step::Kind::Click : (kind == "press" ? Step::Kind::Press : Step::Kind::Release);
            // These three kinds differ only in the enum value; each takes a selector and nothing
            // else.
            return onlyKeys(j, where, {kind.c_str(), "comment"}) && selector(v, at, s.sel);
        }
        if (kind == "call") {
            s.kind = Step::Kind::Call;
            if (!onlyKeys(j, where, {"call", "method", "args", "comment"})) return false;
            if (!selector(v, at, s.sel)) return false;
            if (!j.contains("method") || !j["method"].is_string() || j["method"].get<std::string>().empty())
                return fail(where + ".method", "a call step names its \"method\"");
            s.name = j["method"].get<std::string>();
            // With a field in the selector the method name is not checked, so a misspelt one
            // passes parsing. Without a field, some component type must have the method: the
            // selector's type or one derived from it, or any component type for an object path.
            if (s.sel.field.empty()) {
                const TypeInfo* base = s.sel.kind == Selector::Kind::Component ? s.sel.type : nullptr;
                if (!anyComponentTypeHasMethod(s.name, base))
                    return fail(where + ".method", (base ? base->name : std::string("no component type")) +
                                                       " has no bindable method " + inQuotes(s.name));
            }
            if (j.contains("args")) {
                const Json& args = j["args"];
                if (!args.is_array()) return fail(where + ".args", "expected a list of arguments");
                for (size_t i = 0; i < args.size(); ++i) {
                    CallArg a;
                    // Arguments shaped like a selector are parsed as one, so their errors carry
                    // the argument's index. Any other object is refused, and the rest, null
                    // included, is kept as raw JSON.
                    if (looksLikeSelector(args[i])) {
                        a.isSelector = true;
                        if (!selector(args[i], where + ".args[" + std::to_string(i) + "]", a.sel)) return false;
                    } else if (args[i].is_object()) {
                        return fail(where + ".args[" + std::to_string(i) + "]",
                                    "an argument is a number, a boolean, a string, a list or a selector");
                    } else {
                        a.value = args[i];
                    }
                    s.args.push_back(std::move(a));
                }
            }
            return true;
        }
        if (kind == "set") {
            s.kind = Step::Kind::Set;
            if (!onlyKeys(j, where, {"set", "value", "comment"})) return false;
            if (!selector(v, at, s.sel)) return false;
            // The selector's field is optional in general, so steps that write to one must ask for
            // it themselves.
            if (s.sel.field.empty()) return fail(at, "a set step names a \"field\"");
            if (!j.contains("value")) return fail(where, "a set step needs a \"value\"");
            // Kept as raw JSON, and null counts as a value. Nothing here compares it with the
            // field's type.
            s.value = j["value"];
            return true;
        }
        if (kind == "set_global") {
            s.kind = Step::Kind::SetGlobal;
            if (!onlyKeys(j, where, {"set_global", "value", "comment"})) return false;
            if (!globalName(v, at, s.name)) return false;
            if (!j.contains("value")) return fail(where, "a set_global step needs a \"value\"");
            s.value = j["value"];
            return true;
        }
        if (kind == "mark") {
            s.kind = Step::Kind::Mark;
            if (!onlyKeys(j, where, {"mark", "of", "comment"})) return false;
            if (!v.is_string() || v.get<std::string>().empty()) return fail(at, "expected a mark name");
            s.name = v.get<std::string>();
            if (!j.contains("of")) return fail(where, "a mark step names the object: \"of\": SELECTOR");
            if (!selector(j["of"], where + ".of", s.sel)) return false;
            // From here on, conditions of later steps may name this mark. Taking the same name
            // again is allowed. The "of" selector is parsed first, so a bad step adds nothing.
            marks_.insert(s.name);
            return true;
        }
        if (kind == "expect") {
            s.kind = Step::Kind::Expect;
            return onlyKeys(j, where, {"expect", "comment"}) && condition(v, at, s.cond);
        }
        if (kind == "screenshot") {
            s.kind = Step::Kind::Screenshot;
            if (!onlyKeys(j, where, {"screenshot", "comment"})) return false;
            if (!v.is_string() || v.get<std::string>().empty()) return fail(at, "expected a file name");
            s.name = v.get<std::string>();
            return true;
        }
        // quit
        s.kind = Step::Kind::Quit;
        if (!onlyKeys(j, where, {"quit", "comment"})) return false;
        if (v != true) return fail(at, "expected true");
        return true;
    }

    // Shared by the "set_global" step and the "global" condition. "timeScale" is accepted apart
    // from the registry, so the error text lists it apart as well.
    bool globalName(const Json& v, const std::string& where, std::string& out)
    {
        if (!v.is_string()) return fail(where, "expected the name of a global");
        out = v.get<std::string>();
        if (out == "timeScale" || TypeRegistry::findGlobal(out)) return true;
        std::string known;
        for (auto& n : TypeRegistry::globalNames()) known += (known.empty() ? "" : ", ") + n;
        return fail(where, "unknown global " + inQuotes(out) + " (known: timeScale" +
                               (known.empty() ? std::string() : ", " + known) + ")");
    }

    // Reads the comparison keys that sit beside the condition's kind. They can be combined:
    // "above": 1 with "below": 5 describes a range. At least one is required, but contradictory
    // bounds are not detected.
    bool comparison(const Json& j, const std::string& where, Comparison& out, bool allowEquals)
    {
        if (j.contains("equals")) {
            if (!allowEquals) return fail(where + ".equals", "a distance compares with \"above\" or \"below\"");
            // A separate flag is needed because "equals": null is a legal comparison, so the value
            // alone cannot show whether the key was given.
            out.hasEquals = true;
            out.equals = j["equals"];
        }
        for (const char* k : {"above", "below"}) {
            if (!j.contains(k)) continue;
            const Json& n = j[k];
            if (!n.is_number() || !std::isfinite(n.get<double>()))
                return fail(where + "." + k, "expected a number, got " + describeJson(n));
            (std::string_view(k) == "above" ? out.above : out.below) = n.get<double>();
        }
        if (out.empty())
            return fail(where, allowEquals ? "expected \"equals\", \"above\" or \"below\""
                                           : "expected \"above\" or \"below\"");
        return true;
    }

    // Tries an array, then a mark, then a selector. Anything else falls through to selector, whose
    // message then explains the problem.
    bool point(const Json& j, const std::string& where, Point& out)
    {
        if (j.is_array()) {
            if (j.size() != 3) return fail(where, "a point is [x, y, z], a selector or {\"mark\": NAME}");
            for (size_t i = 0; i < 3; ++i)
                if (!j[i].is_number()) return fail(where, "a point is [x, y, z] numbers");
            out.kind = Point::Kind::Vector;
            out.v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
            return true;
        }
        if (j.is_object() && j.contains("mark")) {
            if (!onlyKeys(j, where, {"mark"})) return false;
            if (!j["mark"].is_string()) return fail(where + ".mark", "expected a mark name");
            out.kind = Point::Kind::Mark;
            out.mark = j["mark"].get<std::string>();
            // Only marks from steps already read count, so a condition that uses a mark before the
            // step that takes it is refused at load time.
            if (!marks_.count(out.mark))
                return fail(where + ".mark", "mark " + inQuotes(out.mark) + " is not taken by an earlier step");
            return true;
        }
        out.kind = Point::Kind::Selector;
        return selector(j, where, out.sel);
    }

    // Calls itself for "all", "any" and "not", so a condition becomes a tree. Each node keeps its
    // own path and JSON, so a nested part can be named exactly.
    bool condition(const Json& j, const std::string& where, Condition& c)
    {
        c.where = where;
        c.source = j;
        if (!j.is_object()) return fail(where, "a condition is a JSON object, got " + describeJson(j));
        std::string kind;
        if (!kindOf(j, where, kConditionKinds, std::size(kConditionKinds), kind, "condition")) return false;
        std::string at = where + "." + kind;
        const Json& v = j[kind];
        if (kind == "active" || kind == "inactive" || kind == "playing") {
            c.kind = kind == "active" ? Condition::Kind::Active
                                      : (kind == "inactive" ? Condition::Kind::Inactive : Condition::Kind::Playing);
            return onlyKeys(j, where, {kind.c_str(), "comment"}) && selector(v, at, c.sel);
        }
        if (kind == "field") {
            c.kind = Condition::Kind::Field;
            if (!onlyKeys(j, where, {"field", "equals", "above", "below", "comment"})) return false;
            if (!selector(v, at, c.sel)) return false;
            // As with "set", the field is optional for selector but required here.
            if (c.sel.field.empty()) return fail(at, "a field condition's selector names a \"field\"");
            return comparison(j, where, c.cmp, true);
        }
        if (kind == "pref") {
            c.kind = Condition::Kind::Pref;
            if (!onlyKeys(j, where, {"pref", "equals", "above", "below", "comment"})) return false;
            if (!v.is_string() || v.get<std::string>().empty()) return fail(at, "expected a pref key");
            c.name = v.get<std::string>();
            return comparison(j, where, c.cmp, true);
        }
        if (kind == "global") {
            c.kind = Condition::Kind::Global;
            if (!onlyKeys(j, where, {"global", "equals", "above", "below", "comment"})) return false;
            return globalName(v, at, c.name) && comparison(j, where, c.cmp, true);
        }
        if (kind == "event" || kind == "log") {
            c.kind = kind == "event" ? Condition::Kind::Event : Condition::Kind::Log;
            if (!onlyKeys(j, where, {kind.c_str(), "comment"})) return false;
            if (!v.is_string() || v.get<std::string>().empty())
                return fail(at, kind == "event" ? "expected an event name" : "expected a text");
            // Event names and log texts are free text: nothing is looked up, so a misspelt one
            // still parses.
            c.name = v.get<std::string>();
            return true;
        }
        if (kind == "distance") {
            c.kind = Condition::Kind::Distance;
            if (!onlyKeys(j, where, {"distance", "above", "below", "comment"})) return false;
            if (!v.is_object() || !v.contains("from") || !v.contains("to"))
                return fail(at, "expected {\"from\": POINT, \"to\": POINT}");
            if (!onlyKeys(v, at, {"from", "to"})) return false;
            // The && chain stops at the first failure, so the error from that part is the one
            // reported.
            return point(v["from"], at + ".from", c.from) && point(v["to"], at + ".to", c.to) &&
                   comparison(j, where, c.cmp, false);
        }
        if (kind == "count") {
            c.kind = Condition::Kind::Count;
            if (!onlyKeys(j, where, {"count", "equals", "above", "below", "comment"})) return false;
            if (!v.is_object() || !v.contains("tag") || !v["tag"].is_string())
                return fail(at, "expected {\"tag\": TAG}");
            if (!onlyKeys(v, at, {"tag"})) return false;
            c.name = v["tag"].get<std::string>();
            return comparison(j, where, c.cmp, true);
        }
        if (kind == "all" || kind == "any") {
            c.kind = kind == "all" ? Condition::Kind::All : Condition::Kind::Any;
            if (!onlyKeys(j, where, {kind.c_str(), "comment"})) return false;
            if (!v.is_array()) return fail(at, "expected a list of conditions");
            // An empty list is accepted and leaves children empty. For a bad entry the path shows
            // its index, such as "steps[0].expect.any[2]".
            for (size_t i = 0; i < v.size(); ++i) {
                Condition child;
                if (!condition(v[i], at + "[" + std::to_string(i) + "]", child)) return false;
                c.children.push_back(std::move(child));
            }
            return true;
        }
        // not
        c.kind = Condition::Kind::Not;
        if (!onlyKeys(j, where, {"not", "comment"})) return false;
        Condition child;
        if (!condition(v, at, child)) return false;
        // "not" holds exactly one child, so whoever evaluates it can take the first.
        c.children.push_back(std::move(child));
        return true;
    }

    // Used only as the prefix of error messages; the parser does not open it.
    std::string file_;
    // Names taken by the "mark" steps read so far.
    std::set<std::string> marks_;
};

} // namespace

// Looks at the shape only: {"object": 1} passes here and is refused later by Parser::selector.
bool looksLikeSelector(const Json& j) { return j.is_object() && (j.contains("object") || j.contains("component")); }

// The result is all or nothing: out is cleared before parsing and again after a failure, so half a
// script never reaches the caller. On success err is left as it was.
bool parseScript(const Json& j, const std::string& file, Script& out, std::string& err)
{
    Parser p(file);
    out = Script{};
    if (!p.script(j, out)) {
        err = p.error;
        out = Script{};
        return false;
    }
    return true;
}

// If the file cannot be opened or is not valid JSON, out keeps its old content; once parseScript
// is reached, out is replaced or cleared.
bool loadScript(const std::string& file, Script& out, std::string& err)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return err = file + ": cannot open the script", false;
    std::stringstream ss;
    ss << in.rdbuf();
    // The last two arguments turn exceptions off, so a failure shows as a discarded value, and let
    // the script contain comments.
    Json j = Json::parse(ss.str(), nullptr, false, true);
    if (j.is_discarded()) {
        // Parse again with exceptions for the line and column of the problem.
        try {
            Json again = Json::parse(ss.str(), nullptr, true, true);
            (void)again;
        } catch (const Json::parse_error& e) {
            std::string what = e.what();
            // The library starts its messages with a bracketed exception name; cutting after the
            // first "] " leaves the part with line and column.
            if (size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
            return err = file + ": not valid JSON: " + what, false;
        }
        return err = file + ": not valid JSON", false;
    }
    return parseScript(j, file, out, err);
}

// Parses a lone selector with the same rules as in a script. Messages start with "value: selector"
// in place of a file name. Unlike parseScript it does not clear out, so pass a fresh Selector and
// ignore it after a false.
bool parseSelectorJson(const Json& j, Selector& out, std::string& err)
{
    Parser p("value");
    if (!p.selector(j, "selector", out)) {
        err = p.error;
        return false;
    }
    return true;
}

} // namespace mf
