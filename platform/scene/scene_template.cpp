/*
 * Turns scene and prefab JSON into a flat template, and that template into live objects.
 * parseSceneFiles gathers the root file and the prefab files it leads to; Builder expands the
 * prefab uses into one list of nodes whose field values still point into the parsed JSON;
 * SceneTemplate::compile converts those values, with NodeContext resolving object paths. An object
 * keeps the same index in the node list, the template and the list instantiate creates, so a
 * resolved reference needs no translation. Problems are collected along the way, and compile hands
 * out a template only if it added none to the caller's list.
 */
#include "platform/scene/scene_template.h"

#include <algorithm>
#include <set>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace mf {

// The pointer leads into `files`, so it holds only while that vector is alive and unchanged. Null
// also covers a file that was found but failed to parse, since such files are left out of the
// list.
const Json* ParsedFiles::find(const std::string& name) const
{
    for (auto& [n, j] : files)
        if (n == name) return &j;
    return nullptr;
}

namespace {

// Walks the "children" lists recursively and appends names as it meets them, repeats included;
// parseSceneFiles drops the repeats. Malformed entries are passed over silently here because
// Builder reports them later with an object path.
void collectPrefabUses(const Json& objects, std::vector<std::string>& out)
{
    if (!objects.is_array()) return;
    for (auto& o : objects) {
        if (!o.is_object()) continue;
        if (auto p = o.find("prefab"); p != o.end() && p->is_string()) out.push_back(p->get<std::string>());
        if (auto c = o.find("children"); c != o.end()) collectPrefabUses(*c, out);
    }
}

} // namespace

ParsedFiles parseSceneFiles(const std::string& file)
{
    ParsedFiles parsed;
    parsed.rootFile = file;
    std::vector<std::string> queue{file};
    std::set<std::string> seen;
    while (!queue.empty()) {
        std::string name = queue.back();
        queue.pop_back();
        // Marking the name before reading makes files that use each other terminate here, and a
        // broken file used ten times is reported once. Builder still has to detect the cycle
        // itself, as expansion would not end.
        if (!seen.insert(name).second) continue;
        std::string text, err;
        if (!readAssetFile(name, text, err)) {
            parsed.errors.push_back(name + ": " + err);
            continue;
        }
        Json j;
        try {
            j = Json::parse(text);
        } catch (const Json::parse_error& e) {
            parsed.errors.push_back(name + ": not valid JSON: " + e.what());
            continue;
        }
        if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
            parsed.errors.push_back(name + ": expected an object with an \"objects\" list");
            continue;
        }
        std::vector<std::string> uses;
        collectPrefabUses(j["objects"], uses);
        for (auto& u : uses) queue.push_back(u);
        // The move comes last: the names in `uses` are copies, so emptying `j` does not affect
        // them.
        parsed.files.emplace_back(name, std::move(j));
    }
    return parsed;
}

namespace {

// The intermediate tree, with prefab uses expanded. Every field value remembers the file it was written in and
// the namespace (the "top of the file") its reference paths are resolved in.
struct FieldDraft {
    std::string key;
    // Points into the JSON held by ParsedFiles, which therefore has to outlive the drafts and the
    // Builder.
    const Json* value;
    // Index into Builder::namespaces. It can differ between fields of one component, when an
    // override in another file supplied one of them.
    int ns;
    std::string file;
};
struct ComponentDraft {
    std::string type;
    bool enabled = true;
    std::vector<FieldDraft> fields;
    // The file that declares the component; a field replaced by an override carries its own file
    // for messages.
    std::string file;
};
// Links between nodes are indices rather than pointers because the node vector reallocates as it
// grows.
struct Node {
    std::string name, tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    int parent = -1;
    std::vector<int> children;
    std::vector<ComponentDraft> components;
};
struct Namespace {
    std::vector<std::pair<std::string, int>> tops; // top-level name as written in the file → node
};

// Expands the root file and its prefab uses into `nodes`. Most bad input is reported and skipped
// rather than ending the walk, so one run can list many problems; the resulting tree is usable
// only if no error was added.
class Builder {
public:
    Builder(const ParsedFiles& parsed, std::vector<std::string>& errors) : parsed_(parsed), errors_(errors) {}

    std::vector<Node> nodes;
    std::vector<Namespace> namespaces;

    // Call once on a fresh Builder: the root file's namespace is taken to be number 0. It is
    // looked up again by index after each addObject, since a nested prefab use appends namespaces
    // and may move the vector's storage.
    void buildFile(const Json& root, const std::string& file)
    {
        namespaces.emplace_back();
        for (auto& entry : root["objects"]) {
            int idx = addObject(entry, -1, 0, file);
            // The name is read after addObject, so a prefab use is listed under the name given at
            // the use, if it has one.
            if (idx >= 0) namespaces[0].tops.emplace_back(nodes[size_t(idx)].name, idx);
        }
    }

    std::string pathOf(int idx) const
    {
        std::string p;
        // Climbs from the node to its root, putting each name in front: "/Hand", then "/Arm/Hand",
        // then "/Top/Arm/Hand".
        for (int i = idx; i >= 0; i = nodes[size_t(i)].parent) p = "/" + nodes[size_t(i)].name + p;
        return p;
    }

    // `node` may be -1 when there is no object to name, such as a bad top-level entry; the message
    // then carries only the file.
    void error(const std::string& file, int node, const std::string& msg)
    {
        errors_.push_back(file + ": " + (node >= 0 ? pathOf(node) + ": " : std::string()) + msg);
    }

    /// Node at `path` ("/Top/Child/...") in namespace `ns`, or -1.
    int resolve(int ns, const std::string& path) const
    {
        // For "/Top/Arm/Hand" the leading slash goes, `first` is "Top", and descend gets
        // "Arm/Hand". A path of slashes alone resolves to nothing.
        std::string_view p = path;
        while (!p.empty() && p.front() == '/') p.remove_prefix(1);
        if (p.empty()) return -1;
        size_t slash = p.find('/');
        std::string_view first = p.substr(0, slash);
        for (auto& [name, top] : namespaces[size_t(ns)].tops) {
            if (name != first) continue;
            if (slash == std::string_view::npos) return top;
            int found = descend(top, p.substr(slash + 1));
            // Top-level names may repeat, so a failed descent moves on to the next top of the same
            // name. Below the top there is no such retry.
            if (found >= 0) return found;
        }
        return -1;
    }

    // Follows child names from `from`; the first child with a matching name is taken. Empty parts
    // are skipped, so "Arm//Hand" and "Arm/Hand/" both reach Hand, and an empty `rel` gives `from`
    // itself.
    int descend(int from, std::string_view rel) const
    {
        int cur = from;
        while (!rel.empty()) {
            size_t slash = rel.find('/');
            std::string_view part = rel.substr(0, slash);
            if (!part.empty()) {
                int next = -1;
                for (int c : nodes[size_t(cur)].children)
                    if (nodes[size_t(c)].name == part) {
                        next = c;
                        break;
                    }
                if (next < 0) return -1;
                cur = next;
            }
            if (slash == std::string_view::npos) break;
            rel.remove_prefix(slash + 1);
        }
        return cur;
    }

private:
    // Applies the object keys of `entry` (name, tag, layer, active, pose) to node `idx`; false on a bad value.
    void applyObjectKeys(const Json& entry, int idx, const std::string& file, bool prefabUse)
    {
        // The reference stays valid because nothing in this method adds a node.
        Node& n = nodes[size_t(idx)];
        std::string err;
        // The name first, so the other keys' messages carry the object's path.
        if (auto it = entry.find("name"); it != entry.end()) {
            if (it->is_string())
                n.name = it->get<std::string>();
            else
                error(file, idx, "name: expected a string");
        }
        for (auto& [key, value] : entry.items()) {
            if (key == "name") {
                continue;
            } else if (key == "tag") {
                if (value.is_string())
                    n.tag = value.get<std::string>();
                else
                    error(file, idx, "tag: expected a string");
            } else if (key == "layer") {
                if (value.is_number_integer() && value.get<int>() >= 0 && value.get<int>() <= 31)
                    n.layer = value;
                else
                    error(file, idx, "layer: expected a whole number from 0 to 31, got " + describeJson(value));
            } else if (key == "active") {
                if (value.is_boolean())
                    n.active = value.get<bool>();
                else
                    error(file, idx, "active: expected a boolean");
            } else if (key == "position") {
                if (!Codec<Vec3>::parse(value, n.position, err)) error(file, idx, "position: " + err);
            } else if (key == "rotation") {
                if (!Codec<Quat>::parse(value, n.rotation, err)) error(file, idx, "rotation: " + err);
            } else if (key == "scale") {
                if (!Codec<Vec3>::parse(value, n.scale, err)) error(file, idx, "scale: " + err);
            } else if (key == "components" || key == "children") {
                // For a plain object these two keys are accepted here without action; addObject
                // handles them once this method is done.
                if (prefabUse) error(file, idx, key + ": a prefab use cannot add " + key + "; use overrides");
            } else if (key == "prefab" || key == "overrides") {
                if (!prefabUse) error(file, idx, "unknown key \"" + key + "\"");
            } else {
                error(file, idx, "unknown key \"" + key + "\"");
            }
        }
    }

    void addComponents(const Json& list, int idx, int ns, const std::string& file)
    {
        if (!list.is_array()) {
            error(file, idx, "components: expected a list");
            return;
        }
        for (auto& c : list) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                error(file, idx, "components: each component needs a \"type\" name");
                continue;
            }
            ComponentDraft d;
            d.type = c["type"].get<std::string>();
            d.file = file;
            for (auto& [key, value] : c.items()) {
                if (key == "type") continue;
                if (key == "enabled") {
                    if (value.is_boolean())
                        d.enabled = value.get<bool>();
                    else
                        error(file, idx, d.type + ".enabled: expected a boolean");
                    continue;
                }
                // The key is not checked yet: the component's type is looked up in compile, which
                // reports unknown fields then.
                d.fields.push_back({key, &value, ns, file});
            }
            nodes[size_t(idx)].components.push_back(std::move(d));
        }
    }

    // Appending after the parent gives each child a higher index than its parent, the order
    // instantiate relies on. It can also move the node storage, so references to nodes must not be
    // held across a call.
    int newNode(int parent)
    {
        nodes.emplace_back();
        int idx = int(nodes.size() - 1);
        nodes.back().parent = parent;
        if (parent >= 0) nodes[size_t(parent)].children.push_back(idx);
        return idx;
    }

    // Returns the new node's index, or -1 if the entry was rejected. Errors found before the node
    // exists are reported against the parent's path. A rejected child does not stop its siblings
    // from being added.
    int addObject(const Json& entry, int parent, int ns, const std::string& file)
    {
        if (!entry.is_object()) {
            error(file, parent, "an object entry must be a JSON object");
            return -1;
        }
        // Tested before the name check because a prefab use may omit "name" and keep the one from
        // the prefab file.
        if (entry.contains("prefab")) return addPrefabUse(entry, parent, ns, file);
        if (!entry.contains("name") || !entry["name"].is_string()) {
            error(file, parent, "an object needs a \"name\"");
            return -1;
        }
        int idx = newNode(parent);
        applyObjectKeys(entry, idx, file, false);
        if (auto c = entry.find("components"); c != entry.end()) addComponents(*c, idx, ns, file);
        if (auto ch = entry.find("children"); ch != entry.end()) {
            if (!ch->is_array())
                error(file, idx, "children: expected a list");
            else
                for (auto& child : *ch) addObject(child, idx, ns, file);
        }
        return idx;
    }

    // Expands the prefab's root object under `parent` in a namespace of its own, then lays the
    // use's keys and overrides on top. Keys absent from the use keep the prefab's values.
    int addPrefabUse(const Json& entry, int parent, int ns, const std::string& file)
    {
        const Json& p = entry["prefab"];
        if (!p.is_string()) {
            error(file, parent, "prefab: expected a file name");
            return -1;
        }
        std::string prefabFile = p.get<std::string>();
        // Only prefabs currently being expanded are on the stack, so A using B using A is refused,
        // while two uses of A side by side are fine.
        if (std::find(stack_.begin(), stack_.end(), prefabFile) != stack_.end()) {
            error(file, parent, "prefab " + prefabFile + " uses itself");
            return -1;
        }
        const Json* pj = parsed_.find(prefabFile);
        if (!pj) return -1; // the parse step already reported the missing or broken file
        const Json& objs = (*pj)["objects"];
        if (objs.size() != 1) {
            error(prefabFile, -1, "a prefab file holds exactly one root object");
            return -1;
        }
        stack_.push_back(prefabFile);
        namespaces.emplace_back();
        int pns = int(namespaces.size() - 1);
        int idx = addObject(objs[0], parent, pns, prefabFile);
        stack_.pop_back();
        if (idx < 0) return -1;
        // Registered before the use's keys can rename the root. If a prefab's root is "Enemy" and
        // the use calls it "Boss", paths inside the prefab still start with "/Enemy", while the
        // using file writes "/Boss".
        namespaces[size_t(pns)].tops.emplace_back(nodes[size_t(idx)].name, idx);
        applyObjectKeys(entry, idx, file, true);
        // Passes the using file's `ns`, not `pns`, so reference paths written in overrides are
        // resolved from the using file's top.
        if (auto o = entry.find("overrides"); o != entry.end()) applyOverrides(*o, idx, ns, file);
        return idx;
    }

    // Keys are paths relative to the prefab's root, without its name: "Arm/Gun" is the Gun under
    // the root's child Arm, and "" is the root itself. Overrides change existing objects and
    // components; they add fields but no components.
    void applyOverrides(const Json& overrides, int root, int ns, const std::string& file)
    {
        if (!overrides.is_object()) {
            error(file, root, "overrides: expected an object of paths");
            return;
        }
        for (auto& [rel, spec] : overrides.items()) {
            int target = rel.empty() ? root : descend(root, rel);
            if (target < 0) {
                error(file, root, "overrides: no object \"" + rel + "\" in the prefab");
                continue;
            }
            if (!spec.is_object()) {
                error(file, target, "overrides: expected {\"TypeName\": {fields}}");
                continue;
            }
            for (auto& [type, fields] : spec.items()) {
                if (type == "@object") {
                    if (fields.is_object())
                        applyObjectKeys(fields, target, file, true);
                    else
                        error(file, target, "@object: expected an object");
                    continue;
                }
                auto& comps = nodes[size_t(target)].components;
                // If the object has several components of this type, the first one takes the
                // override.
                auto it = std::find_if(comps.begin(), comps.end(), [&](auto& c) { return c.type == type; });
                if (it == comps.end()) {
                    error(file, target, "overrides: the prefab has no " + type + " here");
                    continue;
                }
                if (!fields.is_object()) {
                    error(file, target, type + ": expected an object of fields");
                    continue;
                }
                for (auto& [key, value] : fields.items()) {
                    if (key == "enabled") {
                        if (value.is_boolean())
                            it->enabled = value.get<bool>();
                        else
                            error(file, target, type + ".enabled: expected a boolean");
                        continue;
                    }
                    auto f = std::find_if(it->fields.begin(), it->fields.end(), [&](auto& d) { return d.key == key; });
                    // The draft is replaced whole, so the value, its namespace and the file named
                    // in messages change together.
                    FieldDraft d{key, &value, ns, file};
                    if (f != it->fields.end())
                        *f = d;
                    else
                        it->fields.push_back(d);
                }
            }
        }
    }

    const ParsedFiles& parsed_;
    std::vector<std::string>& errors_;
    std::vector<std::string> stack_;
};

// Answers the lookups that field compilation makes. `ns` has to be set to the field's namespace
// before each compile call, since the same path can mean different objects in different files.
class NodeContext : public CompileContext {
public:
    NodeContext(const Builder& b, const std::vector<std::vector<const TypeInfo*>>& types) : builder_(b), types_(types)
    {}
    int ns = 0;
    int findObject(const std::string& path, std::string& err) override
    {
        int idx = builder_.resolve(ns, path);
        if (idx < 0) err = "dangling reference: no object at " + path;
        return idx;
    }
    bool objectHasComponent(int index, const TypeInfo* type) override
    {
        // Entries are null for components whose type was rejected; they match nothing.
        for (const TypeInfo* t : types_[size_t(index)])
            if (t && t->isA(type)) return true;
        return false;
    }

private:
    const Builder& builder_;
    const std::vector<std::vector<const TypeInfo*>>& types_;
};

} // namespace

std::shared_ptr<SceneTemplate> SceneTemplate::compile(const ParsedFiles& parsed, std::vector<std::string>& errors)
{
    // The caller's list may already hold errors from elsewhere, so success is judged by whether it
    // grew.
    size_t errorsBefore = errors.size();
    errors.insert(errors.end(), parsed.errors.begin(), parsed.errors.end());
    const Json* root = parsed.find(parsed.rootFile);
    if (!root) {
        // Added only when the parse step left no message of its own, so a null result does not
        // come without a reason.
        if (errors.size() == errorsBefore) errors.push_back(parsed.rootFile + ": cannot be read");
        return nullptr;
    }
    Builder b(parsed, errors);
    b.buildFile(*root, parsed.rootFile);

    // Component types per node first: component references check them.
    std::vector<std::vector<const TypeInfo*>> types(b.nodes.size());
    for (size_t i = 0; i < b.nodes.size(); ++i)
        for (auto& c : b.nodes[i].components) {
            const TypeInfo* t = TypeRegistry::find(c.type);
            if (!t || !t->isComponent) {
                b.error(c.file, int(i), "unknown component type \"" + c.type + "\"");
                t = nullptr;
            } else if (!t->factory) {
                b.error(c.file, int(i), c.type + " is abstract and cannot be created from data");
                t = nullptr;
            }
            // A rejected type is stored as null to keep this list parallel to the node's
            // components; the loop below pairs them by position.
            types[i].push_back(t);
        }

    auto tmpl = std::make_shared<SceneTemplate>();
    tmpl->file_ = parsed.rootFile;
    tmpl->objects_.resize(b.nodes.size());
    NodeContext ctx(b, types);
    for (size_t i = 0; i < b.nodes.size(); ++i) {
        Node& n = b.nodes[i];
        ObjectEntry& o = tmpl->objects_[i];
        o.name = n.name;
        o.tag = n.tag;
        o.layer = n.layer;
        o.active = n.active;
        o.position = n.position;
        o.rotation = n.rotation;
        o.scale = n.scale;
        o.parent = n.parent;
        for (size_t k = 0; k < n.components.size(); ++k) {
            const TypeInfo* t = types[i][k];
            if (!t) continue;
            ComponentEntry c;
            c.type = t;
            c.enabled = n.components[k].enabled;
            for (auto& f : n.components[k].fields) {
                const FieldInfo* info = t->findField(f.key);
                if (!info) {
                    b.error(f.file, int(i), t->name + "." + f.key + ": unknown field");
                    continue;
                }
                std::string err;
                // Set per field, not per component: a prefab component may hold one field from the
                // prefab file and another from an override.
                ctx.ns = f.ns;
                FieldApplier a = info->access->compile(*f.value, ctx, err);
                if (!a) {
                    b.error(f.file, int(i), t->name + "." + f.key + ": " + err);
                    continue;
                }
                c.fields.push_back(std::move(a));
            }
            o.components.push_back(std::move(c));
        }
    }
    // Checked after the whole tree has been visited, so the caller gets the field errors together;
    // the partly filled template is dropped.
    if (errors.size() != errorsBefore) return nullptr;
    return tmpl;
}

std::shared_ptr<SceneTemplate> SceneTemplate::load(const std::string& file, std::vector<std::string>& errors)
{
    return compile(parseSceneFiles(file), errors);
}

size_t SceneTemplate::componentCount() const
{
    size_t n = 0;
    for (auto& o : objects_) n += o.components.size();
    return n;
}

// Works in two passes: first objects and components, then field values. The template itself is not
// modified, so it can be instantiated repeatedly.
std::vector<GameObject*> SceneTemplate::instantiate(Scene& scene, GameObject* parent) const
{
    std::vector<GameObject*> objs(objects_.size());
    std::vector<Component*> comps;
    comps.reserve(componentCount());
    std::vector<GameObject*> roots;
    for (size_t i = 0; i < objects_.size(); ++i) {
        const ObjectEntry& t = objects_[i];
        // The parent's slot in `objs` is already filled because parents have lower indices.
        // Template roots go under the `parent` argument and are still returned as roots.
        GameObject* o = scene.createObject(t.name, t.parent >= 0 ? objs[size_t(t.parent)] : parent);
        objs[i] = o;
        if (t.parent < 0) roots.push_back(o);
        o->setTag(t.tag);
        o->setLayer(t.layer);
        o->setActive(t.active);
        Transform& tr = o->transform();
        tr.setLocalPosition(t.position);
        tr.setLocalRotation(t.rotation);
        tr.setLocalScale(t.scale);
        for (auto& c : t.components) {
            std::unique_ptr<Component> made = c.type->factory();
            made->setEnabled(c.enabled);
            // Ownership passes to the object; the raw pointer is kept for the field pass.
            comps.push_back(o->addComponent(std::move(made)));
        }
    }
    // Fields last: references may point at any object of the template.
    ApplyContext ctx{objs};
    // `k` repeats the creation order across all objects. With component counts 2, 0 and 1, the
    // first object takes comps[0] and comps[1], and the third takes comps[2]. Both loops must
    // visit components in the same order, or values would be applied to the wrong component.
    size_t k = 0;
    for (auto& t : objects_)
        for (auto& c : t.components) {
            Component* made = comps[k++];
            for (auto& apply : c.fields) apply(made, ctx);
        }
    return roots;
}

} // namespace mf
