/*
 * Builds materials from JSON files, in code or by copying. loadAsset goes through the asset cache;
 * its loader reads the text, parses it and lets parseMaterial apply the keys over the defaults of
 * a fresh material. A failure on that path ends in a magenta unlit placeholder and a warning
 * instead of null.
 */
#include "platform/render/material.h"

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace mf {

namespace {

// Matches the exact lower-case name; `out` is written only on a match, so the caller must not read
// it after false.
bool parseShader(const std::string& s, ShaderKind& out)
{
    if (s == "lit") return out = ShaderKind::Lit, true;
    if (s == "unlit") return out = ShaderKind::Unlit, true;
    if (s == "transparent") return out = ShaderKind::Transparent, true;
    if (s == "additive") return out = ShaderKind::Additive, true;
    return false;
}

// Applies each key as soon as it is read, so a false return can leave `m` half set; the caller has
// to discard it. Absent keys keep the material's current values.
bool parseMaterial(const Json& j, Material& m, std::string& err)
{
    if (!j.is_object()) return err = "expected a JSON object", false;
    static const char* known[] = {"shader", "color",    "mainTexture", "tiling",
                                  "offset", "emission", "smoothness",  "doubleSided"};
    // Checked before anything is applied: a misspelt key such as "colour" rejects the whole file
    // instead of being silently ignored.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) return err = "unknown key \"" + it.key() + "\"", false;
    }
    std::string fe;
    if (auto s = j.find("shader"); s != j.end()) {
        ShaderKind k;
        if (!s->is_string() || !parseShader(s->get<std::string>(), k))
            return err = "shader: expected \"lit\", \"unlit\", \"transparent\" or \"additive\"", false;
        m.setShader(k);
    }
    if (auto c = j.find("color"); c != j.end()) {
        Color col;
        if (!Codec<Color>::parse(*c, col, fe)) return err = "color: " + fe, false;
        m.setColor(col);
    }
    if (auto e = j.find("emission"); e != j.end()) {
        Color col;
        if (!Codec<Color>::parse(*e, col, fe)) return err = "emission: " + fe, false;
        m.setEmission(col);
    }
    if (auto t = j.find("tiling"); t != j.end()) {
        Vec2 v;
        if (!Codec<Vec2>::parse(*t, v, fe)) return err = "tiling: " + fe, false;
        m.setTiling(v);
    }
    if (auto t = j.find("offset"); t != j.end()) {
        Vec2 v;
        if (!Codec<Vec2>::parse(*t, v, fe)) return err = "offset: " + fe, false;
        m.setOffset(v);
    }
    if (auto s = j.find("smoothness"); s != j.end()) {
        if (!s->is_number()) return err = "smoothness: expected a number", false;
        // The setter clamps to 0..1, so 1.5 is stored as 1 and is not an error.
        m.setSmoothness(s->get<float>());
    }
    if (auto d = j.find("doubleSided"); d != j.end()) {
        if (!d->is_boolean()) return err = "doubleSided: expected true or false", false;
        m.setDoubleSided(d->get<bool>());
    }
    // An explicit null counts as absent. The text in `te` is dropped, so a texture that fails to
    // load does not fail the material.
    if (auto t = j.find("mainTexture"); t != j.end() && !t->is_null()) {
        if (!t->is_string()) return err = "mainTexture: expected a texture name", false;
        std::string te;
        m.setMainTexture(Texture::loadAsset(t->get<std::string>(), te)); // a missing file warns and shows magenta
    }
    return true;
}

} // namespace

std::shared_ptr<Material> Material::create(std::string name, ShaderKind kind, Color color)
{
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Material> m(new Material());
    m->name_ = std::move(name);
    m->shader_ = kind;
    m->color_ = color;
    return m;
}

const std::shared_ptr<Material>& Material::defaultMaterial()
{
    // One object for the whole program: a change to it shows on everything that draws with it.
    static const std::shared_ptr<Material> d = create("builtin:default");
    return d;
}

std::shared_ptr<Material> Material::clone(std::string name) const
{
    // The copy points to the same texture object and also keeps the placeholder flag.
    std::shared_ptr<Material> m(new Material(*this));
    m->name_ = std::move(name);
    return m;
}

std::shared_ptr<Material> Material::loadAsset(const std::string& name, std::string& err)
{
    return AssetCache<Material>::get(name, err, [](const std::string& n, std::string&) -> std::shared_ptr<Material> {
        // Answered before any file access, with the same shared object that defaultMaterial
        // returns.
        if (n == "builtin:default") return defaultMaterial();
        // The placeholder keeps the requested name and is a new object, so changing it leaves the
        // default material alone.
        auto fail = [&](const std::string& why) {
            logWarning("material \"", n, "\": ", why, "; drawing it magenta");
            auto m = create(n, ShaderKind::Unlit, Color{1, 0, 1, 1});
            m->placeholder_ = true;
            return m;
        };
        std::string text, readErr;
        if (!readAssetFile(n, text, readErr)) return fail(readErr);
        // With exceptions turned off by the last argument, malformed text yields a discarded
        // value, tested next.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) return fail("not valid JSON");
        auto m = create(n);
        std::string perr;
        if (!parseMaterial(j, *m, perr)) return fail(perr);
        return m;
    });
}

} // namespace mf
