/*
 * Gives C++ members and methods a type-erased form that can be found by name and driven from JSON.
 * A describe function fills a TypeInfo through TypeBuilder, adding an accessor or call wrapper for
 * each entry, and the registry runs it at the first lookup after registration. An accessor leaves
 * conversion to the Codec picked by the member's type. Values take one of two paths: set()
 * converts and writes at once, resolving references through a ValueContext, while compile()
 * converts against a CompileContext and returns an applier that can be run on many owners, each
 * time with the ApplyContext of that instantiation.
 */
#pragma once
// One declaration per type of its fields and bindable methods, used by the scene loader, by button and clip-event
// bindings, by the headless runner's scripts and by the `--dump` of the live scene:
//
//     MF_REGISTER(GamePlayManager)
//     {
//         t.field("playerNumber", &GamePlayManager::playerNumber);
//         t.field("Characters", &GamePlayManager::Characters);
//         t.method("OnFlyPressed", &GamePlayManager::OnFlyPressed);
//     }
//
// Field values are JSON: numbers, booleans, strings, arrays for vectors and lists, objects for records, "/Root/A"
// paths for references to objects (or to the component of the field's type on that object), asset names for
// assets. Scene templates compile each value once; instantiating applies the converted values.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/core/layer_mask.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace mf {

using Json = nlohmann::json;

class TypeInfo;

/// Looks up the objects that reference values name while a template is compiled.
class CompileContext {
public:
    virtual ~CompileContext() = default;
    /// Index of the template object at `path`, or -1 (with a message in `err`).
    virtual int findObject(const std::string& path, std::string& err) = 0;
    /// Whether template object `index` carries a component of type `type` (or derived).
    virtual bool objectHasComponent(int index, const TypeInfo* type) = 0;
};

/// The objects of one instantiation, by template index.
struct ApplyContext {
    // Held by reference, so the vector must outlive the context. Its order must match the indices
    // that CompileContext::findObject() gave out, because compiled references store nothing else.
    const std::vector<GameObject*>& objects;
};

/// Maps originals to copies while an object tree is copied; anything outside the copy maps to itself.
struct CopyContext {
    // The result must be of the same type as the argument: Codec<Ref<T>>::copy() casts it back
    // with static_cast, which checks nothing at run time.
    std::function<Object*(Object*)> remap;
};

/// Resolves reference values given at run time (script `set` steps, bindings): a path or a selector.
class ValueContext {
public:
    virtual ~ValueContext() = default;
    // A null return counts as failure for reference fields, so an implementation has to fill err
    // then. JSON null is handled before this is called.
    virtual Object* resolve(const Json& value, std::string& err) = 0;
};

using FieldApplier = std::function<void(void* owner, ApplyContext&)>;

// One value of an owner that is passed as void*, with the C++ types hidden in the subclass.
// Nothing checks that pointer, so an accessor must be paired with an owner whose own TypeInfo
// chain it came from. Accessors for globals ignore the owner.
class FieldAccess {
public:
    virtual ~FieldAccess() = default;
    virtual std::string typeName() const = 0;
    virtual Json get(const void* owner) const = 0;
    virtual bool set(void* owner, const Json& v, ValueContext& ctx, std::string& err) const = 0;
    // Converts without touching an owner. On failure it returns an empty function and a message in
    // err, so callers must test the result before storing it; calling an empty std::function
    // throws.
    virtual FieldApplier compile(const Json& v, CompileContext& ctx, std::string& err) const = 0;
    virtual void copy(const void* src, void* dst, const CopyContext& ctx) const = 0;
    /// The object a reference field (or element `index` of a list of references) points at.
    virtual Object* deref(const void* owner, int index) const
    {
        (void)owner, (void)index;
        return nullptr;
    }
    /// For record fields: the record's type and address, so dotted paths can go inside.
    virtual const TypeInfo* recordType() const { return nullptr; }
    virtual void* recordAddress(void* owner) const
    {
        (void)owner;
        return nullptr;
    }
    virtual bool readOnly() const { return false; }
};

struct FieldInfo {
    std::string name;
    std::unique_ptr<FieldAccess> access;
};

/// An argument of a bound call: a JSON value, or an object (selector and reference arguments).
struct Arg {
    // Pointer and Ref parameters read the object and look at the value just to accept null; the
    // other parameter types read the value alone.
    Json value;
    Object* object = nullptr;
};

struct MethodInfo {
    std::string name;
    std::vector<std::string> params; ///< parameter type names
    // The untyped entry point built by makeMethod(). It returns false with a message when the
    // target or an argument does not fit, and result may be null when the caller has no use for
    // the returned value.
    std::function<bool(Object* self, std::span<const Arg> args, Json* result, std::string& err)> call;
    bool invoke(Object* self, std::span<const Arg> args, Json* result, std::string& err) const
    {
        return call(self, args, result, err);
    }
};

class TypeInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    // Filled by TypeRegistry::finalize() once the queued types exist. It stays null when no base
    // was declared or the declared one is not registered, and then searches end at this type.
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    bool isRecord = false;
    std::function<std::unique_ptr<Component>()> factory; ///< null for abstract types and records
    // Tells whether a component is of this type or derives from it, using the C++ hierarchy rather
    // than the base links. Null for records.
    bool (*isInstance)(const Component*) = nullptr;
    std::vector<FieldInfo> fields;   ///< own fields, declaration order
    std::vector<MethodInfo> methods; ///< own methods

    /// Field by name, own first, then the bases'.
    const FieldInfo* findField(std::string_view n) const;
    const MethodInfo* findMethod(std::string_view n) const;
    /// Fields of the whole base chain, bases first.
    void forEachField(const std::function<void(const FieldInfo&)>& fn) const;
    bool isA(const TypeInfo* other) const;
};

template <class C> class TypeBuilder;

class TypeRegistry {
public:
    using Describe = void (*)(void* builder);

    // Queues the type and returns true, so the call can initialise a static variable and thereby
    // run before main code needs the table.
    template <class C> static bool registerType(const char* name, void (*describe)(TypeBuilder<C>&));
    /// Finishes registration (bases, sorting); called on first lookup.
    static void finalize();

    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index t);
    static const TypeInfo* find(const Component& c);
    template <class T> static const TypeInfo* of() { return find(std::type_index(typeid(T))); }
    static const std::vector<const TypeInfo*>& all();

    /// Process-wide values (static fields of the game's state holders), readable and settable by scripts.
    static void addGlobal(std::string name, std::unique_ptr<FieldAccess> access);
    static const FieldAccess* findGlobal(std::string_view name);
    static std::vector<std::string> globalNames();

    /// Calls `method` on the first behaviour of `obj` that has it; false when none has.
    static bool callOnObject(GameObject& obj, std::string_view method, std::span<const Arg> args, std::string& err);

private:
    // A registration waiting for finalize(). The build step is kept as a function so that
    // describing a type happens at lookup time and not during static initialisation.
    struct Pending {
        std::string name;
        std::type_index type;
        std::function<void(TypeInfo&, std::type_index& base)> build;
    };
    static std::vector<Pending>& pending();
    static void add(Pending p);
};

// ---------------------------------------------------------------------------------------------------------
// Value codecs: how a C++ type reads from and writes to JSON.

template <class T, class Enable = void> struct Codec; // no codec: the type cannot be a field

// Shared half of the codecs for self-contained values, which need no object lookup. The derived
// codec supplies name(), parse() and toJson(); since the compiled form is the value itself,
// applying and copying are plain assignments and both JSON paths end in the same parse().
template <class T> struct PlainCodec {
    using Compiled = T;
    static bool compile(const Json& j, Compiled& out, CompileContext&, std::string& err)
    {
        return Codec<T>::parse(j, out, err);
    }
    static void apply(const Compiled& c, T& dst, ApplyContext&) { dst = c; }
    static bool set(const Json& j, T& dst, ValueContext&, std::string& err) { return Codec<T>::parse(j, dst, err); }
    static void copy(const T& src, T& dst, const CopyContext&) { dst = src; }
    static Object* deref(const T&, int) { return nullptr; }
};

std::string describeJson(const Json& j);

template <> struct Codec<bool> : PlainCodec<bool> {
    static std::string name() { return "bool"; }
    static bool parse(const Json& j, bool& out, std::string& err)
    {
        if (j.is_boolean())
            out = j.get<bool>();
        else if (j.is_number())
            out = j.get<double>() != 0;
        else
            return err = "expected a boolean, got " + describeJson(j), false;
        return true;
    }
    static Json toJson(const bool& v) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> : PlainCodec<T> {
    static std::string name() { return std::is_floating_point_v<T> ? "float" : "int"; }
    static bool parse(const Json& j, T& out, std::string& err)
    {
        // Booleans convert to 1 or 0, mirroring the bool codec, which accepts numbers.
        if (j.is_boolean()) return out = j.get<bool>() ? T(1) : T(0), true;
        if (!j.is_number()) return err = "expected a number, got " + describeJson(j), false;
        double d = j.get<double>();
        if constexpr (std::is_integral_v<T>) {
            // A number written with a fraction part is fine for an integer field if it is whole:
            // 3.0 passes, while 3.5 truncates to 3, differs from the original and is refused.
            if (j.is_number_float() && d != double(static_cast<long long>(d)))
                return err = "expected a whole number, got " + describeJson(j), false;
        }
        out = static_cast<T>(d);
        return true;
    }
    static Json toJson(const T& v) { return v; }
};

/// Enumerations are 32-bit integers in data.
template <class T> struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> : PlainCodec<T> {
    static std::string name() { return "enum"; }
    static bool parse(const Json& j, T& out, std::string& err)
    {
        // This tests the JSON number's kind and not its value, so 2.0 is refused here although an
        // int field takes it. The integer is not compared with the enumerators.
        if (!j.is_number_integer()) return err = "expected an enumeration value (int), got " + describeJson(j), false;
        out = static_cast<T>(j.get<int32_t>());
        return true;
    }
    static Json toJson(const T& v) { return static_cast<int32_t>(v); }
};

template <> struct Codec<std::string> : PlainCodec<std::string> {
    static std::string name() { return "string"; }
    static bool parse(const Json& j, std::string& out, std::string& err)
    {
        if (j.is_string())
            out = j.get<std::string>();
        else if (j.is_null())
            out.clear();
        else
            return err = "expected a string, got " + describeJson(j), false;
        return true;
    }
    static Json toJson(const std::string& v) { return v; }
};

template <> struct Codec<Json> : PlainCodec<Json> {
    static std::string name() { return "json"; }
    // Accepts every JSON value, null included, so it cannot fail and leaves err alone.
    static bool parse(const Json& j, Json& out, std::string&)
    {
        out = j;
        return true;
    }
    static Json toJson(const Json& v) { return v; }
};

bool parseFloats(const Json& j, float* out, size_t minCount, size_t maxCount, size_t& got, std::string& err);

template <> struct Codec<Vec2> : PlainCodec<Vec2> {
    static std::string name() { return "vec2"; }
    static bool parse(const Json& j, Vec2& out, std::string& err)
    {
        float f[2];
        size_t n;
        if (!parseFloats(j, f, 2, 2, n, err)) return false;
        out = {f[0], f[1]};
        return true;
    }
    static Json toJson(const Vec2& v) { return Json::array({v.x, v.y}); }
};

template <> struct Codec<Vec3> : PlainCodec<Vec3> {
    static std::string name() { return "vec3"; }
    static bool parse(const Json& j, Vec3& out, std::string& err)
    {
        float f[3];
        size_t n;
        if (!parseFloats(j, f, 3, 3, n, err)) return false;
        out = {f[0], f[1], f[2]};
        return true;
    }
    static Json toJson(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

/// Rotations are Euler angles [pitch, yaw, roll] in degrees, or a quaternion [x, y, z, w].
template <> struct Codec<Quat> : PlainCodec<Quat> {
    static std::string name() { return "rotation"; }
    static bool parse(const Json& j, Quat& out, std::string& err)
    {
        float f[4];
        size_t n;
        if (!parseFloats(j, f, 3, 4, n, err)) return false;
        // The count of numbers picks the form. Four are normalized, so a quaternion in data need
        // not have unit length; three go through the Euler conversion as they are.
        out = n == 3 ? Quat::euler(f[0], f[1], f[2]) : Quat{f[0], f[1], f[2], f[3]}.normalized();
        return true;
    }
    // Writes the three-number form, which parse() reads back as angles. A rotation given as a
    // quaternion therefore comes out as Euler angles.
    static Json toJson(const Quat& q)
    {
        Vec3 e = q.eulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
};

/// Colours are [r, g, b] or [r, g, b, a] (0 to 1), or "#rrggbb" / "#rrggbbaa".
template <> struct Codec<Color> : PlainCodec<Color> {
    static std::string name() { return "color"; }
    static bool parse(const Json& j, Color& out, std::string& err);
    static Json toJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

/// Layer masks are a list of layer numbers, or the raw bits as a number.
template <> struct Codec<LayerMask> : PlainCodec<LayerMask> {
    static std::string name() { return "layermask"; }
    static bool parse(const Json& j, LayerMask& out, std::string& err);
    // Written as one number, which parse() takes through its raw bits branch and not as a layer
    // number: 8 means layer 3.
    static Json toJson(const LayerMask& m) { return m.bits; }
};

/// References: a path from the top of the file ("/Root/Child"), or null.
struct CompiledRef {
    // Position in the template's object list, or -1 for no target. Keeping an index and not a
    // pointer lets one compiled value serve each instantiation, which looks it up in its own list.
    int index = -1;
};

bool compileRefPath(const Json& j, CompiledRef& out, CompileContext& ctx, const TypeInfo* componentType,
                    std::string& err);
Json refToJson(const Object* target);

// References cannot use PlainCodec, because their meaning depends on the context: a path becomes
// an index at compile time, the index becomes an object when applied, and copying maps the target
// to its counterpart in the new tree.
template <class T> struct Codec<Ref<T>> {
    using Compiled = CompiledRef;
    static constexpr bool isObject = std::is_same_v<T, GameObject>;
    static std::string name() { return isObject ? "object" : "ref"; }
    // The type that compileRefPath() demands on the target object. Null turns that check off,
    // which happens for GameObject references and also when T is not registered.
    static const TypeInfo* componentType()
    {
        if constexpr (isObject)
            return nullptr;
        else
            return TypeRegistry::of<T>();
    }
    static bool compile(const Json& j, Compiled& out, CompileContext& ctx, std::string& err)
    {
        return compileRefPath(j, out, ctx, componentType(), err);
    }
    static void apply(const Compiled& c, Ref<T>& dst, ApplyContext& ctx)
    {
        // Covers the -1 of an empty reference as well as an index beyond this instantiation's
        // list; both clear the field.
        if (c.index < 0 || size_t(c.index) >= ctx.objects.size()) {
            dst = nullptr;
            return;
        }
        GameObject* o = ctx.objects[size_t(c.index)];
        if constexpr (isObject)
            dst = o;
        else
            dst = o ? o->getComponent<T>() : nullptr;
    }
    static bool set(const Json& j, Ref<T>& dst, ValueContext& ctx, std::string& err)
    {
        // Null is dealt with before resolve(), since a null pointer coming back from there means
        // an error and not an empty reference.
        if (j.is_null()) {
            dst = nullptr;
            return true;
        }
        Object* o = ctx.resolve(j, err);
        if (!o) return false;
        return assignFromObject(o, dst, err);
    }
    // Accepts more than an exact match: a GameObject field takes a component and uses its owner,
    // and a component field takes a GameObject or a sibling component. On failure dst keeps its
    // old value. ArgConvert also tests for this function to recognise Ref parameters.
    static bool assignFromObject(Object* o, Ref<T>& dst, std::string& err)
    {
        if constexpr (isObject) {
            if (auto* g = dynamic_cast<GameObject*>(o))
                dst = g;
            else if (auto* c = dynamic_cast<Component*>(o))
                dst = &c->gameObject();
            else
                return err = "not an object", false;
        } else {
            // The object itself is tried first, so naming one particular component keeps that one
            // even if its GameObject carries several of the type. Only then is the GameObject
            // searched.
            if (auto* t = dynamic_cast<T*>(o))
                dst = t;
            else if (auto* g = dynamic_cast<GameObject*>(o); g && g->getComponent<T>())
                dst = g->getComponent<T>();
            else if (auto* c = dynamic_cast<Component*>(o); c && c->gameObject().getComponent<T>())
                dst = c->gameObject().getComponent<T>();
            else
                return err = "the object has no component of the field's type", false;
        }
        return true;
    }
    static Json toJson(const Ref<T>& v) { return refToJson(v.get()); }
    static void copy(const Ref<T>& src, Ref<T>& dst, const CopyContext& ctx)
    {
        T* t = src.get();
        // Targets outside the copied tree come back unchanged from remap, so the copy goes on
        // sharing them with the original.
        dst = t ? static_cast<T*>(ctx.remap(t)) : nullptr;
    }
    static Object* deref(const Ref<T>& v, int) { return v.get(); }
};

template <class T> struct Codec<std::vector<T>> {
    using E = Codec<T>;
    using Compiled = std::vector<typename E::Compiled>;
    static std::string name() { return "list<" + E::name() + ">"; }
    static bool compile(const Json& j, Compiled& out, CompileContext& ctx, std::string& err)
    {
        // Null means an empty list in compiled data, whereas set() below refuses it.
        if (j.is_null()) return out.clear(), true;
        if (!j.is_array()) return err = "expected a list, got " + describeJson(j), false;
        out.resize(j.size());
        // Each level adds its index in front of the message, so a bad entry in a nested list reads
        // "[2]: [0]: expected a number, ...".
        for (size_t i = 0; i < j.size(); ++i)
            if (!E::compile(j[i], out[i], ctx, err)) return err = "[" + std::to_string(i) + "]: " + err, false;
        return true;
    }
    static void apply(const Compiled& c, std::vector<T>& dst, ApplyContext& ctx)
    {
        // Resizing keeps the elements already present, and a record element changes only in the
        // fields its data names. Values the owner put into its list can therefore remain under the
        // applied ones.
        dst.resize(c.size());
        for (size_t i = 0; i < c.size(); ++i) E::apply(c[i], dst[i], ctx);
    }
    static bool set(const Json& j, std::vector<T>& dst, ValueContext& ctx, std::string& err)
    {
        if (!j.is_array()) return err = "expected a list, got " + describeJson(j), false;
        // Converted into a temporary and moved at the end, so an error in any element leaves the
        // live list as it was.
        std::vector<T> tmp(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            if (!E::set(j[i], tmp[i], ctx, err)) return err = "[" + std::to_string(i) + "]: " + err, false;
        dst = std::move(tmp);
        return true;
    }
    static Json toJson(const std::vector<T>& v)
    {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(E::toJson(e));
        return a;
    }
    static void copy(const std::vector<T>& src, std::vector<T>& dst, const CopyContext& ctx)
    {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) E::copy(src[i], dst[i], ctx);
    }
    static Object* deref(const std::vector<T>& v, int index)
    {
        // An index outside the list gives null and no error. The element is asked with index 0,
        // since a single index can select within just one level.
        if (index < 0 || size_t(index) >= v.size()) return nullptr;
        return E::deref(v[size_t(index)], 0);
    }
};

/// Assets (textures, materials, meshes, animation graphs, clips...) are shared and named; a type A is an asset
/// when it offers `static std::shared_ptr<A> loadAsset(const std::string& name, std::string& err)` and
/// `const std::string& assetName() const`.
template <class A>
concept AssetType = requires(const std::string& n, std::string& e, const A& a)
{
    {
        A::loadAsset(n, e)
        } -> std::same_as<std::shared_ptr<A>>;
    {
        a.assetName()
        } -> std::convertible_to<std::string>;
};

template <AssetType A> struct Codec<std::shared_ptr<A>> {
    using Compiled = std::shared_ptr<A>;
    static std::string name() { return "asset"; }
    static bool compile(const Json& j, Compiled& out, CompileContext&, std::string& err) { return parse(j, out, err); }
    static bool parse(const Json& j, Compiled& out, std::string& err)
    {
        // Null and an empty name both mean no asset and succeed, so a null pointer alone does not
        // show that parsing failed.
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return out.reset(), true;
        if (!j.is_string()) return err = "expected an asset name, got " + describeJson(j), false;
        // Loading happens here, at compile time for templates. The applier holds the resulting
        // shared_ptr, so instances share one asset and it stays alive as long as the compiled data
        // does.
        out = A::loadAsset(j.get<std::string>(), err);
        return out != nullptr;
    }
    static void apply(const Compiled& c, std::shared_ptr<A>& dst, ApplyContext&) { dst = c; }
    static bool set(const Json& j, std::shared_ptr<A>& dst, ValueContext&, std::string& err)
    {
        return parse(j, dst, err);
    }
    static Json toJson(const std::shared_ptr<A>& v) { return v ? Json(v->assetName()) : Json(nullptr); }
    static void copy(const std::shared_ptr<A>& src, std::shared_ptr<A>& dst, const CopyContext&) { dst = src; }
    static Object* deref(const std::shared_ptr<A>&, int) { return nullptr; }
};

/// Records: plain structs registered with MF_REGISTER_RECORD; JSON objects with one entry per field.
template <class T>
concept RecordType = requires
{
    typename T::IsRecord;
};

// The compiled form of a record: one applier for each key present in the data. The accessor
// pointers belong to the registry's TypeInfo, which must outlive this.
struct CompiledRecord {
    std::vector<std::pair<const FieldAccess*, FieldApplier>> fields;
};
bool compileRecord(const TypeInfo* type, const Json& j, CompiledRecord& out, CompileContext& ctx, std::string& err);
bool setRecord(const TypeInfo* type, void* rec, const Json& j, ValueContext& ctx, std::string& err);
Json recordToJson(const TypeInfo* type, const void* rec);
void copyRecord(const TypeInfo* type, const void* src, void* dst, const CopyContext& ctx);

template <RecordType T> struct Codec<T> {
    using Compiled = CompiledRecord;
    // Falls back to a generic word while the record type cannot be found in the registry.
    static std::string name() { return TypeRegistry::of<T>() ? TypeRegistry::of<T>()->name : "record"; }
    static bool compile(const Json& j, Compiled& out, CompileContext& ctx, std::string& err)
    {
        return compileRecord(TypeRegistry::of<T>(), j, out, ctx, err);
    }
    static void apply(const Compiled& c, T& dst, ApplyContext& ctx)
    {
        // The appliers get the record's address as their owner, not that of the component around
        // it. nlohmann::json keeps object keys sorted, so fields are applied in key order and not
        // in declaration order; fields absent from the data are left alone.
        for (auto& [f, applier] : c.fields) applier(&dst, ctx);
    }
    static bool set(const Json& j, T& dst, ValueContext& ctx, std::string& err)
    {
        return setRecord(TypeRegistry::of<T>(), &dst, j, ctx, err);
    }
    static Json toJson(const T& v) { return recordToJson(TypeRegistry::of<T>(), &v); }
    static void copy(const T& src, T& dst, const CopyContext& ctx)
    {
        copyRecord(TypeRegistry::of<T>(), &src, &dst, ctx);
    }
    static Object* deref(const T&, int) { return nullptr; }
};

// ---------------------------------------------------------------------------------------------------------
// Field accessors.

// Accessors take `void* owner`: for component types the Component* itself (the cast to the declaring class
// happens here, so a field declared on a base type works on every derived type); for records the record.
template <class C> C* ownerAs(void* owner)
{
    // The void* was made from a Component*, so it has to be turned back into exactly that before
    // going down to C. With multiple inheritance the two addresses can differ, and casting
    // straight to C would skip the adjustment.
    if constexpr (std::is_base_of_v<Component, C>)
        return static_cast<C*>(static_cast<Component*>(owner));
    else
        return static_cast<C*>(owner);
}
template <class C> const C* ownerAs(const void* owner) { return ownerAs<C>(const_cast<void*>(owner)); }

// Accessor for a data member, reached through a pointer to member. It reads and writes the field
// in place, so a failed set() may leave a record partly changed, as setRecord() does.
template <class C, class T> class MemberField final : public FieldAccess {
public:
    explicit MemberField(T C::*ptr) : ptr_(ptr) {}
    std::string typeName() const override { return Codec<T>::name(); }
    Json get(const void* owner) const override { return Codec<T>::toJson(ownerAs<C>(owner)->*ptr_); }
    bool set(void* owner, const Json& v, ValueContext& ctx, std::string& err) const override
    {
        return Codec<T>::set(v, ownerAs<C>(owner)->*ptr_, ctx, err);
    }
    FieldApplier compile(const Json& v, CompileContext& ctx, std::string& err) const override
    {
        typename Codec<T>::Compiled compiled{};
        if (!Codec<T>::compile(v, compiled, ctx, err)) return {};
        // The member pointer is copied so that the lambda need not capture this; the applier then
        // works without the accessor. The compiled value is captured too and reused on each run.
        auto p = ptr_;
        return [p, compiled = std::move(compiled)](void* owner, ApplyContext& actx) {
            Codec<T>::apply(compiled, ownerAs<C>(owner)->*p, actx);
        };
    }
    void copy(const void* src, void* dst, const CopyContext& ctx) const override
    {
        Codec<T>::copy(ownerAs<C>(src)->*ptr_, ownerAs<C>(dst)->*ptr_, ctx);
    }
    Object* deref(const void* owner, int index) const override
    {
        return Codec<T>::deref(ownerAs<C>(owner)->*ptr_, index);
    }
    const TypeInfo* recordType() const override
    {
        if constexpr (RecordType<T>)
            return TypeRegistry::of<T>();
        else
            return nullptr;
    }
    // Points into the owner, so it is valid just as long as the owner is, and it can be passed as
    // the owner to accessors of recordType().
    void* recordAddress(void* owner) const override
    {
        if constexpr (RecordType<T>)
            return &(ownerAs<C>(owner)->*ptr_);
        else
            return nullptr;
    }

private:
    T C::*ptr_;
};

/// An engine property with a getter and a setter (an image's fill, an object's position...).
template <class C, class T> class PropertyField final : public FieldAccess {
public:
    using Getter = std::function<T(const C&)>;
    using Setter = std::function<void(C&, const T&)>;
    // An empty setter makes the property read-only: set() and compile() then report an error, and
    // copy() skips it.
    PropertyField(Getter g, Setter s) : get_(std::move(g)), set_(std::move(s)) {}
    std::string typeName() const override { return Codec<T>::name(); }
    Json get(const void* owner) const override { return Codec<T>::toJson(get_(*ownerAs<C>(owner))); }
    bool set(void* owner, const Json& v, ValueContext& ctx, std::string& err) const override
    {
        if (!set_) return err = "read-only property", false;
        // Starts from the current value so that a record given with some of its fields keeps the
        // rest. The setter runs after a successful conversion, so bad input never reaches the
        // object.
        T tmp = get_(*ownerAs<C>(owner));
        if (!Codec<T>::set(v, tmp, ctx, err)) return false;
        set_(*ownerAs<C>(owner), tmp);
        return true;
    }
    FieldApplier compile(const Json& v, CompileContext& ctx, std::string& err) const override
    {
        if (!set_) return err = "read-only property", FieldApplier{};
        typename Codec<T>::Compiled compiled{};
        if (!Codec<T>::compile(v, compiled, ctx, err)) return {};
        // The applier owns copies of both functions. It repeats the read, change and write for
        // each owner, since the starting value may differ from one to the next.
        auto s = set_;
        auto g = get_;
        return [s, g, compiled = std::move(compiled)](void* owner, ApplyContext& actx) {
            T tmp = g(*ownerAs<C>(owner));
            Codec<T>::apply(compiled, tmp, actx);
            s(*ownerAs<C>(owner), tmp);
        };
    }
    void copy(const void* src, void* dst, const CopyContext& ctx) const override
    {
        if (!set_) return;
        // The destination's current value is the base for the copy, and the setter is then called
        // on the destination, so whatever else the setter does happens there as well.
        T tmp = get_(*ownerAs<C>(dst));
        Codec<T>::copy(get_(*ownerAs<C>(src)), tmp, ctx);
        set_(*ownerAs<C>(dst), tmp);
    }
    Object* deref(const void* owner, int index) const override
    {
        return Codec<T>::deref(get_(*ownerAs<C>(owner)), index);
    }
    bool readOnly() const override { return !set_; }

private:
    Getter get_;
    Setter set_;
};

/// A process-wide variable (a static field of a state holder).
template <class T> class GlobalField final : public FieldAccess {
public:
    // Keeps a bare pointer, so the variable must live as long as the registry; a static member
    // does.
    explicit GlobalField(T* ptr) : ptr_(ptr) {}
    std::string typeName() const override { return Codec<T>::name(); }
    Json get(const void*) const override { return Codec<T>::toJson(*ptr_); }
    bool set(void*, const Json& v, ValueContext& ctx, std::string& err) const override
    {
        return Codec<T>::set(v, *ptr_, ctx, err);
    }
    FieldApplier compile(const Json&, CompileContext&, std::string& err) const override
    {
        // Refused because applying a template acts on one instance, and a global has no owner
        // among the instantiated objects. Scripts change globals through set().
        return err = "a global cannot be set from scene data", FieldApplier{};
    }
    // Empty on purpose: source and destination would be the same variable.
    void copy(const void*, void*, const CopyContext&) const override {}

private:
    T* ptr_;
};

// ---------------------------------------------------------------------------------------------------------
// Bound calls.

namespace detail {
// Converts one argument to a parameter type by one of three routes. Raw pointers and Ref
// parameters come from the argument's object, with JSON null accepted as no object; other types
// are parsed from its value. That last route needs a codec with parse(), so lists and records do
// not compile as parameters.
template <class T> struct ArgConvert {
    static std::string name()
    {
        if constexpr (std::is_pointer_v<T>)
            return "object";
        else
            return Codec<T>::name();
    }
    static bool from(const Arg& a, T& out, std::string& err)
    {
        if constexpr (std::is_pointer_v<T>) {
            using P = std::remove_pointer_t<T>;
            out = nullptr;
            if (!a.object) {
                if (a.value.is_null()) return true;
                return err = "expected an object argument", false;
            }
            // A GameObject parameter takes a component too and uses its owner, so callers can name
            // either.
            if constexpr (std::is_same_v<P, GameObject>) {
                if (auto* g = dynamic_cast<GameObject*>(a.object))
                    out = g;
                else if (auto* c = dynamic_cast<Component*>(a.object))
                    out = &c->gameObject();
            } else if constexpr (std::is_same_v<std::remove_const_t<P>, Transform>) {
                // Transforms are fetched through transform() on either kind of object. The const
                // is stripped so that a pointer to const Transform takes this branch as well.
                if (auto* g = dynamic_cast<GameObject*>(a.object))
                    out = &g->transform();
                else if (auto* c = dynamic_cast<Component*>(a.object))
                    out = &c->transform();
            } else {
                // Same order as for references: the object itself, then the GameObject's
                // components, then those of a component's owner.
                if (auto* t = dynamic_cast<P*>(a.object))
                    out = t;
                else if (auto* g = dynamic_cast<GameObject*>(a.object))
                    out = g->getComponent<P>();
                else if (auto* c = dynamic_cast<Component*>(a.object))
                    out = c->gameObject().getComponent<P>();
            }
            // Reached with null when the cast or the component search found nothing. An argument
            // that was null to begin with has already returned success above.
            if (!out) return err = "the argument is not of the expected type", false;
            return true;
        } else if constexpr (requires { &Codec<T>::assignFromObject; }) {
            if (a.object) return Codec<T>::assignFromObject(a.object, out, err);
            if (a.value.is_null()) return out = T{}, true;
            return err = "expected an object argument", false;
        } else {
            return Codec<T>::parse(a.value, out, err);
        }
    }
};

// Handles what a bound method returns. A Routine is started on the target if that is a Behaviour,
// whether or not the caller asked for a result. Types with a codec are written as JSON when result
// is given, and anything else is dropped.
template <class R> void storeResult(Object* self, R&& r, Json* result)
{
    if constexpr (std::is_same_v<std::decay_t<R>, Routine>) {
        if (auto* b = dynamic_cast<Behaviour*>(self)) b->startRoutine(std::move(r));
    } else if constexpr (requires { Codec<std::decay_t<R>>::toJson(r); }) {
        if (result) *result = Codec<std::decay_t<R>>::toJson(r);
    }
}

template <class C, class R, class... P, size_t... I>
bool callWith(C* self, auto fn, std::span<const Arg> args, Json* result, std::string& err, std::index_sequence<I...>)
{
    (void)args;
    // Holds the arguments by value, with references and const removed, so a const std::string&
    // parameter gets a std::string that lives until the call returns. Each decayed parameter type
    // must be default constructible.
    std::tuple<std::decay_t<P>...> converted;
    // The fold below runs left to right, and the && skips the remaining conversions after a
    // failure, so err describes the first bad argument.
    bool ok = true;
    ((ok = ok && ArgConvert<std::decay_t<P>>::from(args[I], std::get<I>(converted), err)), ...);
    // The method runs only once all its arguments have converted, so a failed call has no effect
    // on the target.
    if (!ok) return false;
    if constexpr (std::is_void_v<R>) {
        (self->*fn)(std::get<I>(converted)...);
    } else {
        storeResult(self, (self->*fn)(std::get<I>(converted)...), result);
    }
    return true;
}

template <class C, class R, class... P> MethodInfo makeMethod(std::string name, auto fn)
{
    MethodInfo m;
    m.name = std::move(name);
    (m.params.push_back(ArgConvert<std::decay_t<P>>::name()), ...);
    std::string mname = m.name;
    // Captures its own copy of the name for messages, because the MethodInfo being built is moved
    // elsewhere afterwards.
    m.call = [fn, mname](Object* self, std::span<const Arg> args, Json* result, std::string& err) -> bool {
        // Checks the real type of the target before the member pointer is used. A null target
        // fails the cast as well and gets the same message.
        C* c = dynamic_cast<C*>(self);
        if (!c) return err = mname + ": wrong target type", false;
        // The count must match exactly. Default arguments are not part of a member pointer's type,
        // so a method declared with (int a, int b = 0) still needs two here.
        if (args.size() != sizeof...(P))
            return err = mname + " takes " + std::to_string(sizeof...(P)) + " argument(s), got " +
                         std::to_string(args.size()),
                   false;
        return callWith<C, R, P...>(c, fn, args, result, err, std::index_sequence_for<P...>{});
    };
    return m;
}
} // namespace detail

// The object a describe function receives as t. It refers to the TypeInfo and base slot of the
// running build step, so it must not be kept after the describe function returns. Its functions
// return the builder so that calls can be chained.
template <class C> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info, std::type_index& base) : info_(info), base_(base) {}

    template <class T> TypeBuilder& field(std::string name, T C::*ptr)
    {
        info_.fields.push_back({std::move(name), std::make_unique<MemberField<C, T>>(ptr)});
        return *this;
    }
    // The types cannot be deduced from lambdas through std::function, so callers passing lambdas
    // name T explicitly. Passing an empty set function makes the property read-only.
    template <class T>
    TypeBuilder& property(std::string name, std::function<T(const C&)> get, std::function<void(C&, const T&)> set)
    {
        info_.fields.push_back(
            {std::move(name), std::make_unique<PropertyField<C, T>>(std::move(get), std::move(set))});
        return *this;
    }
    // B is the class that declares the method, which may be a base of C: a pointer to an inherited
    // method has the base's type. Names are not overloaded by argument count, as findMethod()
    // returns the first entry with the name.
    template <class R, class B, class... P>
    requires std::is_base_of_v<B, C> TypeBuilder& method(std::string name, R (B::*fn)(P...))
    {
        info_.methods.push_back(detail::makeMethod<B, R, P...>(std::move(name), fn));
        return *this;
    }
    template <class R, class B, class... P>
    requires std::is_base_of_v<B, C> TypeBuilder& method(std::string name, R (B::*fn)(P...) const)
    {
        info_.methods.push_back(detail::makeMethod<B, R, P...>(std::move(name), fn));
        return *this;
    }
    /// Declares the registered engine base type whose fields and methods this type inherits.
    template <class B>
    requires std::is_base_of_v<B, C> TypeBuilder& base()
    {
        // Records just the C++ type; finalize() turns it into a TypeInfo pointer later, so the
        // base may be registered after this type. A second call replaces the first.
        base_ = std::type_index(typeid(B));
        return *this;
    }
    /// Marks the type as abstract: data cannot create it.
    TypeBuilder& abstract()
    {
        // Works because the build step sets the factory before it calls the describe function.
        info_.factory = nullptr;
        return *this;
    }

private:
    TypeInfo& info_;
    std::type_index& base_;
};

template <class C> bool TypeRegistry::registerType(const char* name, void (*describe)(TypeBuilder<C>&))
{
    Pending p{name, std::type_index(typeid(C)), {}};
    // Runs inside finalize(). The component or record flag and the factory are set first and the
    // describe function comes last, so it can override them.
    p.build = [describe](TypeInfo& info, std::type_index& base) {
        if constexpr (std::is_base_of_v<Component, C>) {
            info.isComponent = true;
            info.isInstance = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
            // Without a usable default constructor the factory stays null, as for a type marked
            // abstract.
            if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
                info.factory = [] { return std::unique_ptr<Component>(new C()); };
        } else {
            info.isRecord = true;
        }
        TypeBuilder<C> b(info, base);
        describe(b);
    };
    add(std::move(p));
    return true;
}

/// Registers a global (static) variable for scripts: MF_GLOBAL(GameConstants, currentLevel).
template <class T> bool registerGlobal(const char* name, T* ptr)
{
    // Goes straight into the registry with no pending step, and a later registration under the
    // same name replaces the earlier one.
    TypeRegistry::addGlobal(name, std::make_unique<GlobalField<T>>(ptr));
    return true;
}

} // namespace mf

// Two steps are needed because ## pastes its operands without expanding them. The outer macro
// expands its arguments first, so a nested MF_CONCAT becomes the joined name and not literal text.
#define MF_CONCAT_INNER(a, b) a##b
#define MF_CONCAT(a, b) MF_CONCAT_INNER(a, b)

/// Declares the field and method table of a component type; the body receives `t`, a TypeBuilder<Class>.
#define MF_REGISTER(Class)                                                                                             \
    static void MF_CONCAT(mfDescribe_, Class)(::mf::TypeBuilder<Class> & t);                                           \
    [[maybe_unused]] static const bool MF_CONCAT(mfRegistered_, Class) =                                               \
        ::mf::TypeRegistry::registerType<Class>(#Class, &MF_CONCAT(mfDescribe_, Class));                               \
    static void MF_CONCAT(mfDescribe_, Class)([[maybe_unused]] ::mf::TypeBuilder<Class> & t)

/// A record type (a plain struct used as a field) must say `using IsRecord = void;` and be registered with this.
#define MF_REGISTER_RECORD(Class) MF_REGISTER(Class)

// The key is the field name without its holder, so names must differ between holders. Holder is
// pasted into the variable's name and therefore has to be a plain identifier with no "::" in it.
#define MF_GLOBAL(Holder, Field)                                                                                       \
    [[maybe_unused]] static const bool MF_CONCAT(mfGlobal_, MF_CONCAT(Holder, Field)) =                                \
        ::mf::registerGlobal(#Field, &Holder::Field)
