/*
 * Reads and writes values of live scene objects named by a selector, such as a component field, an
 * object property or one list element. SceneQuery::findBase picks the starting object, by path or
 * as the first matching component, and walk follows the dotted field path from there until it can
 * fill a FieldRef. That handle then does the work: get, set and referenced act on its kind and on
 * its inner steps into the JSON value. It holds plain pointers into the scene, so it must not be
 * kept beyond the life of the object it names.
 */
#include "app/headless/query.h"

#include <algorithm>

#include "platform/core/transform.h"

namespace mf {

namespace {

// Names the path walk accepts on an object. Each needs a branch in objectProperty, because a name
// listed only here would read as null; one without a branch in setObjectProperty is reported as
// read-only.
const std::vector<std::string> kObjectProperties = {
    "name",       "tag",           "layer",    "activeSelf",  "activeInHierarchy",
    "position",   "localPosition", "rotation", "eulerAngles", "localEulerAngles",
    "localScale", "lossyScale",    "path",     "childCount",  "parent"};
const char* const kComponentProperties[] = {"enabled", "isActiveAndEnabled", "gameObject"};

// One dotted piece of a path with its bracketed indexes: slots[2][0] has the name slots and the
// indexes 2 and 0.
struct PathPart {
    std::string name;
    std::vector<int> indexes;
};

// Cuts at the dots and collects the indexes after each name, so slots[2].name gives slots with
// index 2, then name. An empty path still gives one part, with an empty name, and so does the end
// of a path after a trailing dot.
std::vector<PathPart> splitPath(const std::string& path)
{
    std::vector<PathPart> parts;
    size_t i = 0;
    while (i <= path.size()) {
        PathPart p;
        size_t start = i;
        while (i < path.size() && path[i] != '.' && path[i] != '[') ++i;
        p.name = path.substr(start, i - start);
        while (i < path.size() && path[i] == '[') {
            size_t close = path.find(']', i);
            if (close == std::string::npos) break;
            p.indexes.push_back(std::stoi(path.substr(i + 1, close - i - 1)));
            i = close + 1;
        }
        parts.push_back(std::move(p));
        if (i >= path.size()) break;
        ++i; // the dot
    }
    return parts;
}

// Depends on typeName() spelling list types as list<...>. A null access counts as no list.
bool isList(const FieldAccess* a) { return a && a->typeName().rfind("list<", 0) == 0; }
bool isReference(const FieldAccess* a)
{
    if (!a) return false;
    std::string t = a->typeName();
    return t == "object" || t == "ref" || t == "list<object>" || t == "list<ref>";
}

/// Vectors and colours are arrays in JSON; scripts may name their parts.
int componentIndex(const std::string& key)
{
    if (key == "x" || key == "r") return 0;
    if (key == "y" || key == "g") return 1;
    if (key == "z" || key == "b") return 2;
    if (key == "w" || key == "a") return 3;
    return -1;
}

// Moves one step into v and returns a pointer into it, not a copy, so that set can write through
// the result; null means the step does not fit. An index of 0 or more selects an array element,
// otherwise the key counts. On an array the key must be a component letter: y on [1, 5, 9] gives
// 5.
Json* stepInto(Json& v, const JsonStep& s)
{
    if (s.index >= 0) {
        if (!v.is_array() || size_t(s.index) >= v.size()) return nullptr;
        return &v[size_t(s.index)];
    }
    if (v.is_object()) {
        auto it = v.find(s.key);
        return it == v.end() ? nullptr : &*it;
    }
    if (v.is_array()) {
        int k = componentIndex(s.key);
        // Checks the letter against the real length, so w on a three-element vector finds nothing.
        if (k < 0 || size_t(k) >= v.size()) return nullptr;
        return &v[size_t(k)];
    }
    return nullptr;
}

std::string describeStep(const JsonStep& s) { return s.index >= 0 ? "[" + std::to_string(s.index) + "]" : "." + s.key; }

Json objectProperty(const GameObject& o, const std::string& p)
{
    const Transform& t = o.transform();
    if (p == "name") return o.name();
    if (p == "tag") return o.tag();
    if (p == "layer") return o.layer();
    if (p == "activeSelf") return o.activeSelf();
    // An object waiting for destruction is still in the scene, but scripts should already see it
    // as gone.
    if (p == "activeInHierarchy") return o.activeInHierarchy() && !o.isPendingDestroy();
    if (p == "position") return Codec<Vec3>::toJson(t.position());
    if (p == "localPosition") return Codec<Vec3>::toJson(t.localPosition());
    // rotation is an alias here: it reads as three Euler angles, not as a quaternion, and
    // setObjectProperty gives it the same meaning.
    if (p == "rotation" || p == "eulerAngles") return Codec<Vec3>::toJson(t.eulerAngles());
    if (p == "localEulerAngles") return Codec<Vec3>::toJson(t.localEulerAngles());
    if (p == "localScale") return Codec<Vec3>::toJson(t.localScale());
    if (p == "lossyScale") return Codec<Vec3>::toJson(t.lossyScale());
    if (p == "path") return o.path();
    if (p == "childCount") return o.childCount();
    if (p == "parent") return o.parent() ? Json(o.parent()->path()) : Json(nullptr);
    return nullptr;
}

// Each branch parses v before it touches the object, so a value of the wrong type leaves the
// object unchanged and puts the reason in err.
bool setObjectProperty(GameObject& o, const std::string& p, const Json& v, std::string& err)
{
    Transform& t = o.transform();
    if (p == "name" || p == "tag") {
        std::string s;
        if (!Codec<std::string>::parse(v, s, err)) return false;
        p == "name" ? o.setName(std::move(s)) : o.setTag(std::move(s));
        return true;
    }
    if (p == "layer") {
        int layer;
        if (!Codec<int>::parse(v, layer, err)) return false;
        if (layer < 0 || layer > 31) return err = "a layer is 0 to 31", false;
        o.setLayer(layer);
        return true;
    }
    if (p == "activeSelf") {
        bool a;
        if (!Codec<bool>::parse(v, a, err)) return false;
        o.setActive(a);
        return true;
    }
    Vec3 vec;
    bool isVector = p == "position" || p == "localPosition" || p == "rotation" || p == "eulerAngles" ||
                    p == "localEulerAngles" || p == "localScale";
    // Names not handled by now end here, among them activeInHierarchy, lossyScale, path,
    // childCount and parent.
    if (!isVector) return err = "\"" + p + "\" is read-only", false;
    if (!Codec<Vec3>::parse(v, vec, err)) return false;
    if (p == "position")
        t.setPosition(vec);
    else if (p == "localPosition")
        t.setLocalPosition(vec);
    else if (p == "rotation" || p == "eulerAngles")
        t.setEulerAngles(vec);
    else if (p == "localEulerAngles")
        t.setLocalEulerAngles(vec);
    else
        t.setLocalScale(vec);
    return true;
}

/// The first live component of `o` whose type is `type` or derived from it.
Component* componentOfType(const GameObject& o, const TypeInfo* type)
{
    std::vector<Component*> comps;
    o.getComponents(comps);
    for (Component* c : comps) {
        // A component whose type is not registered has no TypeInfo and is passed over.
        const TypeInfo* t = TypeRegistry::find(*c);
        if (t && t->isA(type)) return c;
    }
    return nullptr;
}

} // namespace

bool isObjectProperty(std::string_view name)
{
    return std::find(kObjectProperties.begin(), kObjectProperties.end(), name) != kObjectProperties.end();
}

bool isComponentProperty(std::string_view name)
{
    for (const char* p : kComponentProperties)
        if (name == p) return true;
    return false;
}

const std::vector<std::string>& objectPropertyNames() { return kObjectProperties; }

// Null in gives null out, since dynamic_cast of a null pointer is null; findObject relies on this
// when findTarget fails.
GameObject* objectOf(Object* o)
{
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// FieldRef

static bool baseValue(const FieldRef& f, Json& out)
{
    // Gives the whole value, before any inner step is applied; false only for a ref of Kind::None.
    switch (f.kind) {
    case FieldRef::Kind::Registered:
        out = f.access->get(f.owner);
        return true;
    case FieldRef::Kind::ObjectProperty:
        out = objectProperty(*f.object, f.property);
        return true;
    case FieldRef::Kind::ComponentProperty:
        if (f.property == "enabled")
            out = f.component->enabled();
        else if (f.property == "isActiveAndEnabled")
            out = f.component->isActiveAndEnabled();
        else // "gameObject" and a component named by its type
            out = f.component->gameObject().path();
        return true;
    case FieldRef::Kind::None:
        break;
    }
    return false;
}

// Returns null both when a step does not fit and when the value itself is null, so a caller cannot
// tell the two apart from the result.
Json FieldRef::get() const
{
    Json v;
    if (!baseValue(*this, v)) return nullptr;
    Json* cur = &v;
    for (const JsonStep& s : inner) {
        cur = stepInto(*cur, s);
        if (!cur) return nullptr;
    }
    return *cur;
}

// Without inner steps value replaces everything; with them only the part they lead to. Setting
// position.y to 7 reads [1, 2, 3], changes it to [1, 7, 3] and hands the full vector to the
// setter, which therefore checks the complete value.
bool FieldRef::set(const Json& value, ValueContext& ctx, std::string& err) const
{
    Json whole = value;
    if (!inner.empty()) {
        // A part of a value: read the whole value, change the part, write the whole back.
        if (!baseValue(*this, whole)) return err = "nothing to set", false;
        Json* cur = &whole;
        // Collects the steps taken so that the message can show where the path broke, for example
        // [2].x.
        std::string at;
        for (const JsonStep& s : inner) {
            at += describeStep(s);
            cur = stepInto(*cur, s);
            if (!cur) return err = name + ": no element " + at, false;
        }
        *cur = value;
    }
    switch (kind) {
    case Kind::Registered:
        if (access->readOnly()) return err = name + " is read-only", false;
        if (!access->set(owner, whole, ctx, err)) return err = name + ": " + err, false;
        return true;
    case Kind::ObjectProperty:
        if (!setObjectProperty(*object, property, whole, err)) return err = name + ": " + err, false;
        return true;
    case Kind::ComponentProperty:
        if (property == "enabled") {
            bool e;
            if (!Codec<bool>::parse(whole, e, err)) return err = name + ": " + err, false;
            component->setEnabled(e);
            return true;
        }
        // Reached for isActiveAndEnabled, for gameObject and for a component named by its type.
        return err = name + " is read-only", false;
    case Kind::None:
        break;
    }
    return err = "nothing to set", false;
}

Object* FieldRef::referenced() const
{
    switch (kind) {
    case Kind::Registered:
        // Index -1 asks for the field's own reference; an index of 0 or more, on the next line,
        // asks for that list element.
        if (inner.empty()) return access->deref(owner, -1);
        // Exactly one numeric step can name an object: targets[2] does, while targets[2].x has two
        // steps and leads to a plain value.
        if (inner.size() == 1 && inner[0].index >= 0) return access->deref(owner, inner[0].index);
        return nullptr;
    case Kind::ComponentProperty:
        if (!inner.empty()) return nullptr;
        if (property == "gameObject") return &component->gameObject();
        // An empty property marks a component named by its type, which refers to itself.
        if (property.empty()) return component;
        return nullptr;
    case Kind::ObjectProperty:
        if (inner.empty() && property == "parent") return object->parent();
        return nullptr;
    case Kind::None:
        break;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// SceneQuery

Component* SceneQuery::findComponent(const TypeInfo* type, bool includeInactive) const
{
    // The first match in the scene's object order wins, so with several matching components that
    // order decides which one a selector means.
    std::vector<Component*> comps;
    for (auto& up : scene_.objects()) {
        const GameObject* o = up.get();
        // includeInactive lets inactive objects through, but not those pending destruction.
        if (o->isPendingDestroy() || (!includeInactive && !o->activeInHierarchy())) continue;
        comps.clear();
        o->getComponents(comps);
        for (Component* c : comps) {
            const TypeInfo* t = TypeRegistry::find(*c);
            if (t && t->isA(type)) return c;
        }
    }
    return nullptr;
}

// The two kinds treat inactive objects differently: a path lookup does not test the active state
// here, while a component search skips inactive objects unless the selector includes them.
Object* SceneQuery::findBase(const Selector& sel, std::string& err) const
{
    if (sel.kind == Selector::Kind::Object) {
        GameObject* o = scene_.findPath(sel.path);
        if (!o || o->isPendingDestroy()) {
            err = "no object at " + sel.path;
            return nullptr;
        }
        return o;
    }
    Component* c = findComponent(sel.type, sel.includeInactive);
    if (!c) err = "no " + sel.typeName + (sel.includeInactive ? "" : " on an active object");
    return c;
}

bool SceneQuery::findField(const Selector& sel, FieldRef& out, std::string& err) const
{
    Object* base = findBase(sel, err);
    if (!base) return false;
    return walk(base, sel, out, err);
}

// Where findField returns the place of a value, this follows it to an object. Without a field the
// base itself is the target; with one, the field must hold a reference, so a number or an empty
// reference fails with a message.
Object* SceneQuery::findTarget(const Selector& sel, std::string& err) const
{
    Object* base = findBase(sel, err);
    if (!base || sel.field.empty()) return base;
    FieldRef f;
    if (!walk(base, sel, f, err)) return nullptr;
    Object* target = f.referenced();
    if (!target) err = f.name + " names no object (not a reference, or null)";
    return target;
}

GameObject* SceneQuery::findObject(const Selector& sel, std::string& err) const
{
    return objectOf(findTarget(sel, err));
}

// The cursor is either cur, an object or component, or record, the memory of a nested struct
// described by recordType. Each pass resolves one part into f. The last part becomes the result;
// an earlier one moves the cursor through a component, record or reference, or else turns the rest
// of the path into JSON steps. out is written only on success.
bool SceneQuery::walk(Object* base, const Selector& sel, FieldRef& out, std::string& err) const
{
    std::vector<PathPart> parts = splitPath(sel.field);
    // sel.index is applied once: to the first list on the path that has no index of its own, or to
    // the final value if there is none. A negative index means there is nothing to apply.
    bool indexUsed = sel.index < 0;
    Object* cur = base;
    void* record = nullptr;
    const TypeInfo* recordType = nullptr;
    std::string walked;

    for (size_t i = 0; i < parts.size(); ++i) {
        const PathPart& part = parts[i];
        bool last = i + 1 == parts.size();
        walked += (walked.empty() ? "" : ".") + part.name;
        FieldRef f;
        f.name = walked;

        // Inside a record only its registered fields can be named; there is no object to fall back
        // on.
        if (record) {
            const FieldInfo* fi = recordType->findField(part.name);
            if (!fi) return err = walked + ": " + recordType->name + " has no field \"" + part.name + "\"", false;
            f.kind = FieldRef::Kind::Registered;
            f.access = fi->access.get();
            f.owner = record;
        } else {
            GameObject* obj = dynamic_cast<GameObject*>(cur);
            bool fromComponent = false;
            if (auto* c = dynamic_cast<Component*>(cur)) {
                const TypeInfo* t = TypeRegistry::find(*c);
                // A registered field wins over the built-in names such as enabled, and only when
                // both fail does the lookup move on to the component's object.
                if (const FieldInfo* fi = t ? t->findField(part.name) : nullptr) {
                    f.kind = FieldRef::Kind::Registered;
                    f.access = fi->access.get();
                    f.owner = c;
                } else if (isComponentProperty(part.name)) {
                    f.kind = FieldRef::Kind::ComponentProperty;
                    f.component = c;
                    f.property = part.name;
                } else {
                    obj = &c->gameObject();
                    // From a component, the object's properties and its other components by type
                    // name can be reached, but the fields of those components are not searched. A
                    // mistyped field thus fails instead of matching one elsewhere on the object.
                    fromComponent = true;
                }
            }
            if (f.kind == FieldRef::Kind::None && obj) {
                const TypeInfo* named = TypeRegistry::find(part.name);
                if (isObjectProperty(part.name)) {
                    f.kind = FieldRef::Kind::ObjectProperty;
                    f.object = obj;
                    f.property = part.name;
                } else if (named && named->isComponent) {
                    Component* c = componentOfType(*obj, named);
                    if (!c) return err = walked + ": " + obj->path() + " has no " + part.name, false;
                    f.kind = FieldRef::Kind::ComponentProperty;
                    // property stays empty to mark the component itself. componentItself and
                    // referenced test for that, and baseValue then gives the path of its object.
                    f.component = c;
                } else if (!fromComponent) {
                    // On a bare object the first component that has the field wins. When two share
                    // a field name, put the component's type in front of the field to choose.
                    std::vector<Component*> comps;
                    obj->getComponents(comps);
                    for (Component* c : comps) {
                        const TypeInfo* t = TypeRegistry::find(*c);
                        if (const FieldInfo* fi = t ? t->findField(part.name) : nullptr) {
                            f.kind = FieldRef::Kind::Registered;
                            f.access = fi->access.get();
                            f.owner = c;
                            break;
                        }
                    }
                }
                if (f.kind == FieldRef::Kind::None) {
                    std::string who = fromComponent ? std::string(dynamic_cast<Component*>(cur)->typeName())
                                                    : "no component of " + obj->path();
                    return err = walked + ": " + who + " has no field \"" + part.name + "\"", false;
                }
            }
            if (f.kind == FieldRef::Kind::None) return err = walked + ": nothing to read", false;
        }

        std::vector<int> indexes = part.indexes;
        // With the path slots.count and index 2, slots is a list without brackets, so it is read
        // as slots[2].count.
        if (!indexUsed && indexes.empty() && isList(f.access)) {
            indexes.push_back(sel.index);
            indexUsed = true;
        }
        for (int k : indexes) f.inner.push_back({"", k});

        // A component named by its type stands for itself; it is the next cursor, not a value.
        bool componentItself = f.kind == FieldRef::Kind::ComponentProperty && f.property.empty();
        if (last) {
            // No list took the index on the way, so it applies to the value itself: position with
            // index 1 is the y part.
            if (!indexUsed) f.inner.push_back({"", sel.index});
            out = std::move(f);
            return true;
        }
        if (componentItself) {
            cur = f.component;
            record = nullptr;
            continue;
        }
        // Entering the record's own memory lets a later set write one field directly instead of
        // rewriting the whole record through JSON. This needs an empty inner, because
        // recordAddress stands for the field, not for an element of it.
        if (f.kind == FieldRef::Kind::Registered && f.inner.empty() && f.access->recordType()) {
            record = f.access->recordAddress(f.owner);
            recordType = f.access->recordType();
            cur = nullptr;
            continue;
        }
        if (Object* next = f.referenced()) {
            cur = next;
            record = nullptr;
            continue;
        }
        // Without this stop, the remaining parts would be looked up in the JSON form of an empty
        // reference.
        if (isReference(f.access) || (f.kind == FieldRef::Kind::ComponentProperty && f.property == "gameObject"))
            return err = walked + " is null", false;
        // Past references and records, the rest of the path indexes into the value.
        for (size_t r = i + 1; r < parts.size(); ++r) {
            // For offset.y the ref stays on offset and gains the inner step y, which get and set
            // later resolve through stepInto.
            f.inner.push_back({parts[r].name, -1});
            for (int k : parts[r].indexes) f.inner.push_back({"", k});
        }
        if (!indexUsed) f.inner.push_back({"", sel.index});
        // walked ends at the part that was resolved, so messages from the ref need the full path
        // instead.
        f.name = sel.field;
        out = std::move(f);
        return true;
    }
    return err = "empty field path", false;
}

// A string can name only an object by its path, while a selector may also lead to a component or
// to whatever a field refers to. Null comes with the reason in err.
Object* SceneQuery::resolve(const Json& value, std::string& err)
{
    if (value.is_string()) {
        std::string path = value.get<std::string>();
        GameObject* o = scene_.findPath(path);
        if (!o || o->isPendingDestroy()) {
            err = "no object at " + path;
            return nullptr;
        }
        return o;
    }
    if (looksLikeSelector(value)) {
        Selector sel;
        if (!parseSelectorJson(value, sel, err)) return nullptr;
        return findTarget(sel, err);
    }
    err = "expected a path \"/Root/Child\" or a selector, got " + describeJson(value);
    return nullptr;
}

} // namespace mf
