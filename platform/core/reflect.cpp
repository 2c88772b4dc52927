/*
 * Holds the registry behind the reflection tables, and the JSON conversions that need not sit in
 * the header. Registrations collect in pending() until a lookup calls finalize(), which builds
 * each TypeInfo, indexes it by name and C++ type and then links the bases. Field and method
 * searches walk those links, and the record functions use them to route JSON keys to field
 * accessors. Globals sit in the same state but need no finalizing. Conversion failures come back
 * as false plus a message in err, to which outer calls add the key that led there.
 */
#include "platform/core/reflect.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/core/log.h"

namespace mf {

namespace {
// The types vector owns the TypeInfo objects and the other type containers point at them. Each one
// sits behind its own unique_ptr, so its address holds while the vector grows and pointers handed
// out earlier stay valid.
struct RegistryState {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::vector<const TypeInfo*> all;
    std::unordered_map<std::string, const TypeInfo*> byName;
    std::unordered_map<std::type_index, const TypeInfo*> byType;
    std::map<std::string, std::unique_ptr<FieldAccess>, std::less<>> globals;
    bool finalized = false;
};

RegistryState& reg()
{
    static RegistryState s;
    return s;
}
} // namespace

std::vector<TypeRegistry::Pending>& TypeRegistry::pending()
{
    // Built on first use, because static initialisers in other source files register types in an
    // unspecified order and may run before a namespace-scope vector here would exist.
    static std::vector<Pending> p;
    return p;
}

void TypeRegistry::add(Pending p)
{
    pending().push_back(std::move(p));
    reg().finalized = false;
}

void TypeRegistry::finalize()
{
    auto& s = reg();
    if (s.finalized) return;
    // Set before the builders run, so a describe function that looks up a type gets back at once
    // instead of walking pending() a second time. Such a lookup sees just the types indexed so
    // far.
    s.finalized = true;
    std::vector<std::pair<TypeInfo*, std::type_index>> bases;
    for (auto& p : pending()) {
        auto info = std::make_unique<TypeInfo>();
        info->name = p.name;
        info->type = p.type;
        std::type_index base = typeid(void);
        p.build(*info, base);
        bases.emplace_back(info.get(), base);
        if (s.byName.count(info->name)) logWarning("type \"", info->name, "\" is registered twice");
        // On a duplicate name the later entry wins the lookup, while both stay in the list of all
        // types.
        s.byName[info->name] = info.get();
        s.byType[info->type] = info.get();
        s.all.push_back(info.get());
        s.types.push_back(std::move(info));
    }
    pending().clear();
    // Bases are linked in a second pass, since a type may be registered before its base. The void
    // type marks a type without one, and an unregistered base leaves the link null.
    for (auto& [info, base] : bases)
        if (base != std::type_index(typeid(void))) {
            auto it = s.byType.find(base);
            if (it != s.byType.end()) info->base = it->second;
        }
    std::sort(s.all.begin(), s.all.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
}

const TypeInfo* TypeRegistry::find(std::string_view name)
{
    finalize();
    auto& s = reg();
    auto it = s.byName.find(std::string(name));
    return it == s.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index t)
{
    finalize();
    auto& s = reg();
    auto it = s.byType.find(t);
    return it == s.byType.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(const Component& c) { return find(std::type_index(typeid(c))); }

const std::vector<const TypeInfo*>& TypeRegistry::all()
{
    finalize();
    return reg().all;
}

void TypeRegistry::addGlobal(std::string name, std::unique_ptr<FieldAccess> access)
{
    reg().globals[std::move(name)] = std::move(access);
}

const FieldAccess* TypeRegistry::findGlobal(std::string_view name)
{
    auto& g = reg().globals;
    auto it = g.find(name);
    return it == g.end() ? nullptr : it->second.get();
}

std::vector<std::string> TypeRegistry::globalNames()
{
    std::vector<std::string> names;
    for (auto& [n, f] : reg().globals) names.push_back(n);
    return names;
}

bool TypeRegistry::callOnObject(GameObject& obj, std::string_view method, std::span<const Arg> args, std::string& err)
{
    for (size_t i = 0; i < obj.components().size(); ++i) {
        Component* c = obj.components()[i].get();
        const TypeInfo* t = find(*c);
        const MethodInfo* m = t ? t->findMethod(method) : nullptr;
        // The first component that has the method decides the outcome: if its call fails, for
        // instance on a bad argument, later components are not tried. The null result discards a
        // returned value.
        if (m) return m->invoke(c, args, nullptr, err);
    }
    err = "no component of " + obj.path() + " has a bindable method \"" + std::string(method) + "\"";
    return false;
}

const FieldInfo* TypeInfo::findField(std::string_view n) const
{
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const
{
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

void TypeInfo::forEachField(const std::function<void(const FieldInfo&)>& fn) const
{
    // A derived field that reuses a base field's name is visited after it, so in recordToJson()
    // the derived value replaces the base one.
    if (base) base->forEachField(fn);
    for (auto& f : fields) fn(f);
}

bool TypeInfo::isA(const TypeInfo* other) const
{
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

std::string describeJson(const Json& j)
{
    std::string s = j.dump();
    if (s.size() > 60) s = s.substr(0, 57) + "...";
    return s;
}

bool parseFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& got, std::string& err)
{
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        err = "expected a list of " + std::to_string(minCount) +
              (maxCount != minCount ? " to " + std::to_string(maxCount) : std::string()) + " numbers, got " +
              describeJson(j);
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return err = "expected numbers, got " + describeJson(j), false;
        out[i] = j[i].get<float>();
    }
    got = j.size();
    return true;
}

bool Codec<Color>::parse(const Json& j, Color& out, std::string& err)
{
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s.erase(0, 1);
        // The digits are checked before byte() runs, because std::stoi throws on text it cannot
        // read. "#ff8000" gives 255/255, 128/255 and 0/255, so about (1, 0.502, 0) with alpha 1.
        if ((s.size() != 6 && s.size() != 8) || s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return err = "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + describeJson(j), false;
        auto byte = [&](size_t i) { return float(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
        out = {byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 1.0f};
        return true;
    }
    float f[4];
    size_t n;
    if (!parseFloats(j, f, 3, 4, n, err)) return false;
    out = {f[0], f[1], f[2], n == 4 ? f[3] : 1.0f};
    return true;
}

bool Codec<LayerMask>::parse(const Json& j, LayerMask& out, std::string& err)
{
    if (j.is_number_integer()) {
        // Keeps the low 32 bits of a signed value, so -1 selects all 32 layers.
        out.bits = uint32_t(j.get<int64_t>() & 0xFFFFFFFFll);
        return true;
    }
    if (j.is_array()) {
        out.bits = 0;
        for (auto& e : j) {
            if (!e.is_number_integer() || e.get<int>() < 0 || e.get<int>() > 31)
                return err = "a layer is a whole number from 0 to 31, got " + describeJson(e), false;
            // Layers 0 and 3 give 1 | 8 = 9; naming a layer twice changes nothing.
            out.bits |= 1u << e.get<int>();
        }
        return true;
    }
    err = "expected a list of layers or a bit mask, got " + describeJson(j);
    return false;
}

bool compileRefPath(const Json& j, CompiledRef& out, CompileContext& ctx, const TypeInfo* componentType,
                    std::string& err)
{
    // -1 means no target. It is set first so that null and an empty path can return success as
    // cleared references.
    out.index = -1;
    if (j.is_null()) return true;
    if (!j.is_string()) return err = "expected a reference path \"/Root/Child\" or null, got " + describeJson(j), false;
    std::string path = j.get<std::string>();
    if (path.empty()) return true;
    int index = ctx.findObject(path, err);
    if (index < 0) return false;
    if (componentType && !ctx.objectHasComponent(index, componentType)) {
        err = "dangling reference: " + path + " has no " + componentType->name;
        return false;
    }
    out.index = index;
    return true;
}

Json refToJson(const Object* target)
{
    if (!target) return nullptr;
    if (auto* g = dynamic_cast<const GameObject*>(target)) return g->path();
    if (auto* c = dynamic_cast<const Component*>(target)) return c->gameObject().path();
    return nullptr;
}

bool compileRecord(const TypeInfo* type, const Json& j, CompiledRecord& out, CompileContext& ctx, std::string& err)
{
    out.fields.clear();
    if (!type) return err = "unregistered record type", false;
    // Null compiles to no appliers, so applying it leaves the record's own values in place.
    if (j.is_null()) return true;
    if (!j.is_object()) return err = "expected an object with the fields of " + type->name, false;
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = type->findField(key);
        if (!f) return err = "unknown field \"" + key + "\" of " + type->name, false;
        std::string ferr;
        FieldApplier a = f->access->compile(value, ctx, ferr);
        // An empty applier is the failure signal. The key goes in front of the message, so an
        // error inside a nested record reads "outer: inner: ...".
        if (!a) return err = key + ": " + ferr, false;
        out.fields.emplace_back(f->access.get(), std::move(a));
    }
    return true;
}

bool setRecord(const TypeInfo* type, void* rec, const Json& j, ValueContext& ctx, std::string& err)
{
    if (!type || !j.is_object()) return err = "expected an object", false;
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = type->findField(key);
        if (!f) return err = "unknown field \"" + key + "\"", false;
        // Values go straight into the record, so when a later key fails the earlier ones stay
        // changed.
        if (!f->access->set(rec, value, ctx, err)) return err = key + ": " + err, false;
    }
    return true;
}

Json recordToJson(const TypeInfo* type, const void* rec)
{
    Json o = Json::object();
    if (type) type->forEachField([&](const FieldInfo& f) { o[f.name] = f.access->get(rec); });
    return o;
}

void copyRecord(const TypeInfo* type, const void* src, void* dst, const CopyContext& ctx)
{
    if (type) type->forEachField([&](const FieldInfo& f) { f.access->copy(src, dst, ctx); });
}

} // namespace mf
