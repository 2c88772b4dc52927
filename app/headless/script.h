#pragma once
// A headless script, read and checked as a whole before the run starts (docs/scripts.md has the format):
//
//     {"setup": {"prefs": {"coins": 500}},
//      "steps": [{"at": 2.5}, {"key": "W", "hold": 1}, {"expect": {"pref": "coins", "above": 499}}]}
//
// Everything that can be checked without the live scene is checked here (unknown keys, step kinds, component
// types, first field names, key names, globals, marks used before they are taken), so a broken script stops with
// one message naming the file and the place, before anything is written to the store.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/services/store.h"

namespace mf {

using Json = nlohmann::json;
class TypeInfo;

/// Names an object, a component, or a field of one.
struct Selector {
    enum class Kind { Object, Component };
    Kind kind = Kind::Object;
    std::string path;               ///< object: "/Root/Child"
    std::string typeName;           ///< component: registered type name
    const TypeInfo* type = nullptr; ///< component: the type
    bool includeInactive = false;   ///< component: also search inactive objects
    std::string field;              ///< empty: the object or component itself; else a dotted path
    int index = -1;                 ///< "index": the element of the first list on the field path
    std::string text;               ///< the selector as written, for messages
};

/// `equals` / `above` / `below`; every one given must hold.
struct Comparison {
    bool hasEquals = false;
    Json equals;
    std::optional<double> above, below;
    bool empty() const { return !hasEquals && !above && !below; }
};

/// A place for distance conditions: a selector's object, a taken mark, or a fixed point.
struct Point {
    enum class Kind { Selector, Mark, Vector };
    Kind kind = Kind::Vector;
    Selector sel;
    std::string mark;
    Vec3 v{};
};

struct Condition {
    enum class Kind { Active, Inactive, Field, Pref, Global, Event, Log, Playing, Distance, Count, All, Any, Not };
    Kind kind = Kind::All;
    Selector sel;                    ///< active, inactive, field, playing
    std::string name;                ///< pref key, global name, event name, log text, tag
    Comparison cmp;                  ///< field, pref, global, distance, count
    Point from, to;                  ///< distance
    std::vector<Condition> children; ///< all, any, not
    std::string where;               ///< "steps[3].expect.all[1]"
    Json source;                     ///< the condition as written
};

/// An argument of a call step: a plain value, or a selector for object arguments.
struct CallArg {
    Json value;
    bool isSelector = false;
    Selector sel;
};

enum class KeyAction { Down, Up, Tap, Hold };

struct Step {
    enum class Kind {
        At,
        Wait,
        WaitUntil,
        Key,
        Axis,
        Click,
        Press,
        Release,
        Call,
        Set,
        SetGlobal,
        Mark,
        Expect,
        Quit,
        Screenshot
    };
    Kind kind = Kind::Quit;
    double seconds = 0;     ///< at, wait, the wait_until timeout, hold
    Condition cond;         ///< wait_until, expect
    Key key = Key::Unknown; ///< key
    std::string keyName;    ///< key as written
    KeyAction keyAction = KeyAction::Down;
    std::string name;               ///< axis, global, mark, method, screenshot file
    std::optional<float> axisValue; ///< axis (nullopt: release the override)
    Selector sel;                   ///< click, press, release, call, set, mark
    std::vector<CallArg> args;      ///< call
    Json value;                     ///< set, set_global
    Json source;                    ///< the step as written
};

/// A setup pref with the type it is written with; `erase` deletes the key (a null value).
struct SetupPref {
    std::string key;
    PersistentStore::Value value;
    bool erase = false;
};

struct Script {
    std::string file;
    std::vector<SetupPref> prefs;
    std::vector<Step> steps;
};

/// Time-out of a wait_until that gives none, in seconds of game time.
inline constexpr double kDefaultWaitTimeout = 30.0;

/// Reads and checks a script file. False with one message: "FILE: steps[3].expect.field: ...".
bool loadScript(const std::string& file, Script& out, std::string& err);
/// Checks a script already parsed; `file` names it in messages.
bool parseScript(const Json& j, const std::string& file, Script& out, std::string& err);
/// Reads a selector at run time (reference values of set steps). False with a message.
bool parseSelectorJson(const Json& j, Selector& out, std::string& err);
/// Whether a JSON value is written as a selector ({"object": ...} or {"component": ...}).
bool looksLikeSelector(const Json& j);

} // namespace mf
