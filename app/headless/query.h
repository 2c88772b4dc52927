#pragma once
// Live-scene lookups for scripts: what a selector names, the value at a field path, writing a field.
//
// Search order of component selectors: every object of the scene in creation order, which is the file order
// (depth first) for the loaded objects followed by the objects created at run time; objects waiting to be
// destroyed never match, inactive ones only when the selector says "inactive": true.
//
// A field path is dotted ("playerController.baseState"); each part is, in this order of preference, a registered
// field of the current component or record, a field every component has ("enabled", "gameObject"), a property of
// the object ("position", "activeSelf"...), a component type on the object ("Image.fillAmount"), or the first
// component of the object that has a field of that name. A reference part goes on to the object or component it
// names; a record part goes inside the record; past that, parts index into the JSON value ("offset.y", "list[2]").

#include <string>
#include <string_view>
#include <vector>

#include "app/headless/script.h"
#include "platform/core/reflect.h"
#include "platform/core/scene.h"

namespace mf {

/// Properties every object has for scripts ("position", "activeSelf", "name"...).
bool isObjectProperty(std::string_view name);
/// Fields every component has for scripts ("enabled", "isActiveAndEnabled", "gameObject").
bool isComponentProperty(std::string_view name);
const std::vector<std::string>& objectPropertyNames();

/// One step into a JSON value: an object key or an array index.
struct JsonStep {
    std::string key;
    int index = -1;
};

/// The place a field path ends at.
struct FieldRef {
    enum class Kind { None, Registered, ObjectProperty, ComponentProperty };
    Kind kind = Kind::None;
    const FieldAccess* access = nullptr; ///< registered: the field
    void* owner = nullptr;               ///< registered: the component or record holding it
    GameObject* object = nullptr;        ///< object property: the object
    Component* component = nullptr;      ///< component property: the component
    std::string property;                ///< object or component property name
    std::vector<JsonStep> inner;         ///< further steps into the value
    std::string name;                    ///< the path as written, for messages

    Json get() const;
    bool set(const Json& value, ValueContext& ctx, std::string& err) const;
    /// The object or component a reference names (a reference field, a list element of one, "gameObject").
    Object* referenced() const;
};

class SceneQuery final : public ValueContext {
public:
    explicit SceneQuery(Scene& scene) : scene_(scene) {}

    /// The object or component the selector's base names (without its field), or null.
    Object* findBase(const Selector& sel, std::string& err) const;
    /// What the selector names: its base, or with a field the object or component a reference field names.
    Object* findTarget(const Selector& sel, std::string& err) const;
    /// The object a selector is about (a component's own object).
    GameObject* findObject(const Selector& sel, std::string& err) const;
    /// The field at the end of the selector's field path.
    bool findField(const Selector& sel, FieldRef& out, std::string& err) const;

    /// Reference values of set steps: a path "/Root/A" or a selector.
    Object* resolve(const Json& value, std::string& err) override;

    /// First component of the type (or derived), in the search order.
    Component* findComponent(const TypeInfo* type, bool includeInactive) const;

private:
    bool walk(Object* base, const Selector& sel, FieldRef& out, std::string& err) const;
    Scene& scene_;
};

/// The object a component or object stands for, or null.
GameObject* objectOf(Object* o);

} // namespace mf
