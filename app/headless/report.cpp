/*
 * Turns the outcome of a run into text that can be compared: the report and the store as JSON, and
 * the whole scene as lines with a hash over them. The hash covers exactly what sceneStateText
 * writes, in the scene's own object order, so a change to the layout, the rounding or the set of
 * registered fields gives new hashes for unchanged scenes. Positions and field values go through
 * separate helpers, because they are rounded differently.
 */
#include "app/headless/report.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "platform/core/reflect.h"
#include "platform/core/transform.h"

namespace mf {

namespace {

/// Numbers as six significant digits, so the hash does not hang on the last bits of a float.
void canonical(const Json& j, std::string& out)
{
    char buf[64];
    switch (j.type()) {
    case Json::value_t::number_float: {
        double d = j.get<double>();
        // JSON's own dump writes a non-finite number as null, so they are spelled out here to stay
        // apart from a real null.
        if (!std::isfinite(d)) {
            out += std::isnan(d) ? "nan" : (d > 0 ? "inf" : "-inf");
            return;
        }
        std::snprintf(buf, sizeof buf, "%.6g", d);
        // Negative zero prints as "-0"; it is folded into "0" so that the sign of a zero does not
        // change the hash.
        out += std::string_view(buf) == "-0" ? "0" : buf;
        return;
    }
    case Json::value_t::array:
        out += '[';
        for (size_t i = 0; i < j.size(); ++i) {
            if (i) out += ',';
            canonical(j[i], out);
        }
        out += ']';
        return;
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto& [k, v] : j.items()) {
            if (!first) out += ',';
            first = false;
            // Dumping the key quotes and escapes it, so a key containing ':' or ',' cannot be read
            // as structure.
            out += Json(k).dump();
            out += ':';
            canonical(v, out);
        }
        out += '}';
        return;
    }
    default:
        out += j.dump();
    }
}

// Writes whole thousandths: 1.2346 gives 1235, and -0.0004 rounds to 0 without a sign. Non-finite
// and huge values take the other branch, since llround has no defined result outside the range of
// long long.
void roundedCoordinate(float v, std::string& out)
{
    char buf[48];
    double d = double(v);
    if (!std::isfinite(d) || std::fabs(d) > 1e12)
        std::snprintf(buf, sizeof buf, "%.6g", d);
    else {
        long long r = std::llround(d * 1000.0);
        std::snprintf(buf, sizeof buf, "%lld", r);
    }
    out += buf;
}

} // namespace

Json RunReport::toJson() const
{
    Json j = Json::object();
    j["exit_code"] = exitCode;
    if (!error.empty()) j["error"] = error;
    j["ended_by"] = endedBy;
    j["scene"] = scene;
    j["frames"] = frames;
    j["game_time"] = gameTime;
    j["unscaled_time"] = unscaledTime;
    j["seed"] = seed;
    j["frame_time"] = frameTime;
    j["steps_run"] = stepsRun;
    j["step_count"] = stepCount;
    j["store"] = store;
    j["events"] = events;
    j["warnings"] = warnings;
    j["errors"] = errors;
    Json f = Json::array();
    for (const Failure& x : failed) f.push_back({{"step", x.step}, {"kind", x.kind}, {"message", x.message}});
    j["failed"] = std::move(f);
    j["state_hash"] = stateHash;
    return j;
}

Json storeToJson(const PersistentStore& store)
{
    Json j = Json::object();
    for (auto& [key, v] : store.values()) {
        if (auto* i = std::get_if<int>(&v))
            j[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&v))
            j[key] = {{"float", *f}};
        else
            j[key] = {{"string", std::get<std::string>(v)}};
    }
    return j;
}

std::string sceneStateText(const Scene& scene)
{
    std::string out = "scene " + Json(scene.name()).dump() + "\n";
    std::vector<Component*> comps;
    for (auto& up : scene.objects()) {
        const GameObject& o = *up;
        // An object already marked for destruction may still be in the list; skipping it keeps the
        // hash to what remains of the scene.
        if (o.isPendingDestroy()) continue;
        out += Json(o.path()).dump();
        out += o.activeSelf() ? " on" : " off";
        out += o.activeInHierarchy() ? " live " : " idle ";
        out += Json(o.tag()).dump();
        out += ' ';
        out += std::to_string(o.layer());
        Vec3 p = o.transform().position();
        out += " @";
        roundedCoordinate(p.x, out);
        out += ',';
        roundedCoordinate(p.y, out);
        out += ',';
        roundedCoordinate(p.z, out);
        out += '\n';
        comps.clear();
        o.getComponents(comps);
        for (Component* c : comps) {
            const TypeInfo* t = TypeRegistry::find(*c);
            out += "  ";
            out += t ? t->name : std::string("(unregistered)");
            out += c->enabled() ? " on " : " off ";
            Json fields = Json::object();
            // The JSON object sorts its keys, so the order in which fields were registered does
            // not matter. An unregistered component still gets its line, with empty fields.
            if (t) t->forEachField([&](const FieldInfo& f) { fields[f.name] = f.access->get(c); });
            canonical(fields, out);
            out += '\n';
        }
    }
    return out;
}

std::string sceneStateHash(const Scene& scene)
{
    std::string text = sceneStateText(scene);
    uint64_t h = 0xcbf29ce484222325ull;
    // Reading bytes as unsigned keeps non-ASCII text from being sign-extended into the upper bits
    // of the hash.
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 0x100000001b3ull;
    }
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

} // namespace mf
