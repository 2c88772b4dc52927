/*
 * Turns live objects and the type registry into JSON. dumpScene() starts at the roots and
 * dumpObject() recurses through the children, reading component fields through the registry's
 * accessors, while dumpTypes() describes the registered types themselves and needs no scene.
 */
#include "platform/scene/scene_dump.h"

namespace mf {

Json dumpObject(const GameObject& obj, bool withChildren)
{
    Json o = Json::object();
    o["name"] = obj.name();
    o["tag"] = obj.tag();
    o["layer"] = obj.layer();
    o["active"] = obj.activeSelf();
    // The pose is local, relative to the parent, so a child's world position has to be worked out
    // from its ancestors.
    o["position"] = Codec<Vec3>::toJson(obj.transform().localPosition());
    o["rotation"] = Codec<Quat>::toJson(obj.transform().localRotation());
    o["scale"] = Codec<Vec3>::toJson(obj.transform().localScale());
    Json comps = Json::array();
    for (auto& c : obj.components()) {
        // A component the registry does not know is still listed, with type "?" and its enabled
        // flag but no fields.
        const TypeInfo* t = TypeRegistry::find(*c);
        Json cj = Json::object();
        cj["type"] = t ? t->name : std::string("?");
        cj["enabled"] = c->enabled();
        if (t) t->forEachField([&](const FieldInfo& f) { cj[f.name] = f.access->get(c.get()); });
        comps.push_back(std::move(cj));
    }
    o["components"] = std::move(comps);
    // Without children the key is left out altogether, whereas a leaf dumped with children gets an
    // empty array.
    if (withChildren) {
        Json children = Json::array();
        for (GameObject* ch : obj.children())
            if (!ch->isPendingDestroy()) children.push_back(dumpObject(*ch, true));
        o["children"] = std::move(children);
    }
    return o;
}

Json dumpScene(const Scene& scene)
{
    Json objs = Json::array();
    for (GameObject* r : scene.roots())
        if (!r->isPendingDestroy()) objs.push_back(dumpObject(*r, true));
    return {{"scene", scene.name()}, {"objects", std::move(objs)}};
}

Json dumpTypes()
{
    Json types = Json::object();
    for (const TypeInfo* t : TypeRegistry::all()) {
        Json fields = Json::object();
        t->forEachField([&](const FieldInfo& f) { fields[f.name] = f.access->typeName(); });
        Json methods = Json::object();
        // Each type lists its own methods only, so the base chain is walked to include the
        // inherited ones.
        for (const TypeInfo* b = t; b; b = b->base)
            for (auto& m : b->methods) methods[m.name] = m.params;
        types[t->name] = {{"component", t->isComponent},
                          {"base", t->base ? Json(t->base->name) : Json(nullptr)},
                          {"fields", std::move(fields)},
                          {"methods", std::move(methods)}};
    }
    Json globals = Json::object();
    // Globals belong to no object, hence the null instance.
    for (auto& g : TypeRegistry::globalNames()) globals[g] = TypeRegistry::findGlobal(g)->get(nullptr);
    return {{"types", std::move(types)}, {"globals", std::move(globals)}};
}

} // namespace mf
