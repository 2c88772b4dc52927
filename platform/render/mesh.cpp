/*
 * Turns asset names and generated shapes into triangle data in CPU memory, then uploads it to
 * OpenGL when a vertex array is asked for. A load goes through the asset cache to a primitive
 * builder or to the JSON parser, which recurses through parts, merges them with append and
 * finishes with validate. Mesh owns the result; setData refreshes the bounds and raises a version
 * number. glVertexArray compares that number with the last uploaded one, so replacing data makes
 * no GL calls. Parse failures travel up as text and end as a logged placeholder box.
 */
#include "platform/render/mesh.h"

#include <cmath>
#include <cstring>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace mf {

// ------------------------------------------------------------------------------------------------------------
// Bounds and data

Bounds Bounds::transformed(const Mat4& m) const
{
    // An empty box holds inverted limits (min 1e30, max -1e30). Returning it untouched keeps it
    // empty, so encapsulate still ignores it.
    if (empty()) return *this;
    // Centre and extents through the absolute matrix: exact for boxes, no corner loop.
    Vec3 c = m.transformPoint(center());
    Vec3 e = extents();
    // m.m is indexed column first, so each line sums one row of the matrix. A quarter turn about Z
    // carries extents (2, 1, 0) to (1, 2, 0); without fabs the negative entry would give a
    // negative extent and swap min with max.
    Vec3 r{std::fabs(m.m[0][0]) * e.x + std::fabs(m.m[1][0]) * e.y + std::fabs(m.m[2][0]) * e.z,
           std::fabs(m.m[0][1]) * e.x + std::fabs(m.m[1][1]) * e.y + std::fabs(m.m[2][1]) * e.z,
           std::fabs(m.m[0][2]) * e.x + std::fabs(m.m[1][2]) * e.y + std::fabs(m.m[2][2]) * e.z};
    Bounds b;
    b.min = c - r;
    b.max = c + r;
    return b;
}

SubMesh MeshData::submesh(size_t i) const
{
    // With no explicit list, index 0 stands for the whole index list. An index past the end gives
    // a zero-length range, which draws nothing, instead of reading out of bounds.
    if (submeshes.empty()) return i == 0 ? SubMesh{0, uint32_t(indices.size())} : SubMesh{};
    return i < submeshes.size() ? submeshes[i] : SubMesh{};
}

// Sums the face normals at each vertex index, then normalizes. Vertices that share a position but
// not an index are not joined, so duplicated corners keep a hard edge.
void MeshData::recalculateNormals()
{
    normals.assign(positions.size(), Vec3{});
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // parseMesh calls this before validate, so indices may still be out of range here; such
        // triangles are skipped and validate reports them later.
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise winding: cross(b - a, c - a) points out of the front; its length weights by area.
        Vec3 n = cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) {
        n = n.normalized();
        // A vertex that no triangle uses, or whose face normals cancel out, would be left with a
        // zero normal; it points up instead.
        if (n.sqrLength() == 0) n = Vec3::up();
    }
}

Bounds MeshData::bounds() const
{
    Bounds b;
    for (Vec3 p : positions) b.encapsulate(p);
    return b;
}

// Returns the first problem found. The order matters little to callers, since parseMesh refuses
// the mesh on any non-empty text.
std::string MeshData::validate() const
{
    size_t n = positions.size();
    auto lengthOk = [n](size_t len) { return len == 0 || len == n; };
    if (!lengthOk(normals.size()))
        return "normals: " + std::to_string(normals.size()) + " for " + std::to_string(n) + " positions";
    if (!lengthOk(uvs.size())) return "uvs: " + std::to_string(uvs.size()) + " for " + std::to_string(n) + " positions";
    if (!lengthOk(colors.size()))
        return "colors: " + std::to_string(colors.size()) + " for " + std::to_string(n) + " positions";
    if (!lengthOk(boneIndices.size()))
        return "boneIndices: " + std::to_string(boneIndices.size()) + " for " + std::to_string(n) + " positions";
    // Weights may be left out when indices exist, but not the other way round: 24 weights with no
    // bone indices are refused.
    if (!boneWeights.empty() && boneWeights.size() != boneIndices.size())
        return "boneWeights without matching boneIndices";
    if (indices.size() % 3 != 0)
        return "indices: " + std::to_string(indices.size()) + " is not a whole number of triangles";
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= n)
            return "indices[" + std::to_string(i) + "] = " + std::to_string(indices[i]) + " is out of range (" +
                   std::to_string(n) + " vertices)";
    for (size_t i = 0; i < submeshes.size(); ++i) {
        const SubMesh& s = submeshes[i];
        // The start is widened before the addition so that, with a 64-bit size_t, a huge start
        // plus count cannot wrap around and pass as a small range. Multiples of 3 keep a range
        // from starting or ending inside a triangle.
        if (size_t(s.start) + s.count > indices.size() || s.count % 3 != 0 || s.start % 3 != 0)
            return "submesh " + std::to_string(i) + " is outside the index list";
    }
    return {};
}

// Works in two passes: vertices are added at the end of the per-vertex lists, then the whole index
// list is rebuilt by sub-mesh. The indices of `other` are not range-checked here; parseMesh has
// validated each parsed part before it arrives. Bind poses of `other` are not merged.
void MeshData::append(const MeshData& other, const Mat4& m, Color tint, size_t sub, int bone)
{
    // The vertex count before the merge is the offset for the incoming indices: adding a box to a
    // 24-vertex box turns its index 0 into 24.
    uint32_t base = uint32_t(positions.size());
    size_t on = other.positions.size();
    bool anyColor = !colors.empty() || !other.colors.empty() || tint != Color::white();
    bool anyUv = !uvs.empty() || !other.uvs.empty();
    bool anyBones = !boneIndices.empty() || bone >= 0 || !other.boneIndices.empty();
    // Optional lists are all or nothing. Once either side has one, the existing vertices are
    // filled up with neutral values first, or the values pushed below would land on the wrong
    // vertices.
    if (anyColor && colors.size() < base) colors.resize(base, Color::white());
    if (anyUv && uvs.size() < base) uvs.resize(base, Vec2{});
    if (anyBones && boneIndices.size() < base) boneIndices.resize(base, {0, 0, 0, 0});
    // Must run while positions and indices still describe only the old geometry, because it
    // rebuilds normals for the whole mesh.
    if (normals.size() < base) recalculateNormals();

    // Normals go through the inverse transpose so that scaled parts keep proper shading.
    Mat4 inv = m.inverse();
    auto normalOf = [&](Vec3 n) {
        // Reading inv with its two subscripts swapped applies the transpose. For scale (2, 1, 1),
        // normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0), then (0.447, 0.894, 0) once
        // normalized, which is still perpendicular to the stretched surface.
        Vec3 r{inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
               inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
               inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z};
        return r.normalized();
    };
    MeshData tmpNormals;
    const std::vector<Vec3>* srcNormals = &other.normals;
    // `other` is const, so missing normals are computed on a scratch copy that needs only
    // positions and indices.
    if (other.normals.size() != on) {
        tmpNormals.positions = other.positions;
        tmpNormals.indices = other.indices;
        tmpNormals.recalculateNormals();
        srcNormals = &tmpNormals.normals;
    }
    // A mirroring matrix turns clockwise triangles counter-clockwise; swap two corners to keep the front.
    float det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
                m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
                m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
    bool mirror = det < 0;

    // Weights may have been empty, meaning the first bone only. Writing that out as (1, 0, 0, 0)
    // keeps old vertices unchanged while new ones add explicit weights.
    if (anyBones) boneWeights.resize(base, Vec4{1, 0, 0, 0});
    for (size_t i = 0; i < on; ++i) {
        positions.push_back(m.transformPoint(other.positions[i]));
        normals.push_back(normalOf((*srcNormals)[i]));
        if (anyUv) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2{});
        if (anyColor) {
            Color c = i < other.colors.size() ? other.colors[i] : Color::white();
            colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        }
        if (!anyBones) continue;
        // An explicit bone replaces any skinning the part brought with it. Otherwise the part
        // keeps its own, and vertices without any follow bone 0.
        if (bone >= 0) {
            boneIndices.push_back({uint16_t(bone), 0, 0, 0});
            boneWeights.push_back({1, 0, 0, 0});
        } else {
            boneIndices.push_back(i < other.boneIndices.size() ? other.boneIndices[i]
                                                               : std::array<uint16_t, 4>{0, 0, 0, 0});
            boneWeights.push_back(i < other.boneWeights.size() ? other.boneWeights[i] : Vec4{1, 0, 0, 0});
        }
    }

    // Indices: keep the sub-meshes contiguous by rebuilding the list per sub-mesh.
    size_t subCount = std::max(submeshCount(), sub + 1);
    std::vector<std::vector<uint32_t>> lists(subCount);
    for (size_t s = 0; s < submeshCount(); ++s) {
        SubMesh r = submesh(s);
        lists[s].assign(indices.begin() + r.start, indices.begin() + r.start + r.count);
    }
    for (size_t s = 0; s < other.submeshCount(); ++s) {
        SubMesh r = other.submesh(s);
        // Every sub-mesh of a part lands in the chosen target sub-mesh.
        auto& dst = lists[sub];
        // Both limits are tested, so an incomplete triangle at the end of a range is dropped and
        // the reads stay inside the index list.
        for (uint32_t k = r.start; k + 3 <= r.start + r.count && k + 2 < other.indices.size(); k += 3) {
            uint32_t a = other.indices[k] + base, b = other.indices[k + 1] + base, c = other.indices[k + 2] + base;
            if (mirror) std::swap(b, c);
            dst.insert(dst.end(), {a, b, c});
        }
    }
    indices.clear();
    submeshes.clear();
    for (auto& l : lists) {
        submeshes.push_back({uint32_t(indices.size()), uint32_t(l.size())});
        indices.insert(indices.end(), l.begin(), l.end());
    }
    // A single range covers all indices, which is what an empty list already means, so the simpler
    // form is restored.
    if (submeshes.size() == 1) submeshes.clear();
}

// ------------------------------------------------------------------------------------------------------------
// Primitives

namespace meshes {

namespace {

// Collects vertices and triangles for the primitives. Callers may pass corners in either rotation,
// because triangle fixes the winding from the vertex normals; those normals must therefore point
// outwards before the first triangle is added.
struct Builder {
    MeshData d;
    uint32_t vertex(Vec3 p, Vec3 n, Vec2 uv)
    {
        d.positions.push_back(p);
        d.normals.push_back(n);
        d.uvs.push_back(uv);
        return uint32_t(d.positions.size() - 1);
    }
    // Orders the corners so the triangle's front faces along its vertex normals (clockwise seen from there).
    void triangle(uint32_t a, uint32_t b, uint32_t c)
    {
        Vec3 geo = cross(d.positions[b] - d.positions[a], d.positions[c] - d.positions[a]);
        // Quads touching a pole have two corners at the same point, so one of their triangles has
        // almost no area. Dropping it also avoids choosing a winding from rounding noise.
        if (geo.sqrLength() < 1e-14f) return; // degenerate (a pole)
        Vec3 n = d.normals[a] + d.normals[b] + d.normals[c];
        if (dot(geo, n) < 0) std::swap(b, c);
        d.indices.insert(d.indices.end(), {a, b, c});
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t e)
    {
        triangle(a, b, c);
        triangle(a, c, e);
    }
};

} // namespace

// Each face gets its own four corners, giving 24 vertices and 36 indices, because a corner shared
// by three faces could hold only one normal and one texture coordinate.
MeshData box(Vec3 size)
{
    Builder b;
    Vec3 h = size * 0.5f;
    struct Face {
        Vec3 n, up;
    };
    const Face faces[6] = {{{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}},
                           {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}}};
    for (const Face& f : faces) {
        // Seen from the front of a face in a left-handed frame, right = cross(n, up).
        Vec3 right = cross(f.n, f.up);
        // For the +Z face of a unit box, right is (-1, 0, 0) and c is (0, 0, 0.5), so the
        // bottom-left corner c - u - v is (0.5, -0.5, 0.5).
        Vec3 c = scale(f.n, h);
        Vec3 u = scale(right, h), v = scale(f.up, h);
        uint32_t bl = b.vertex(c - u - v, f.n, {0, 1});
        uint32_t tl = b.vertex(c - u + v, f.n, {0, 0});
        uint32_t tr = b.vertex(c + u + v, f.n, {1, 0});
        uint32_t br = b.vertex(c + u - v, f.n, {1, 1});
        b.quad(bl, tl, tr, br);
    }
    return b.d;
}

// Lays out a grid of rings + 1 rows by segments + 1 columns. The defaults give 17 × 25 = 425
// vertices and, with one triangle per pole quad dropped, 720 triangles. Smaller counts are raised
// to 3 segments and 2 rings, the least that encloses a volume.
MeshData sphere(float radius, int segments, int rings)
{
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float theta = kPi * float(r) / float(rings);
        // The last column repeats the positions of the first with u = 1. If they were shared, the
        // final strip would run the texture backwards from nearly 1 to 0.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * float(s) / float(segments);
            Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            b.vertex(n * radius, n, {float(s) / float(segments), float(r) / float(rings)});
        }
    }
    int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // a lies on the upper row and c directly below it. With 25 columns, r = 1 and s = 0
            // give the quad 25, 26, 51, 50.
            uint32_t a = uint32_t(r * row + s), c = uint32_t((r + 1) * row + s);
            b.quad(a, a + 1, c + 1, c);
        }
    return b.d;
}

MeshData capsule(float radius, float height, int segments, int rings)
{
    segments = std::max(segments, 3);
    rings = std::max(rings, 1); // per hemisphere
    // Half the length of the straight side. The defaults give 1 - 0.5 = 0.5; a height below two
    // radii gives 0, so the shape becomes a sphere taller than the height asked for.
    float half = std::max(height * 0.5f - radius, 0.0f);
    Builder b;
    // Rings from the top pole to the bottom pole; the two equators are separate rows so the side is a cylinder.
    int rowsTotal = 2 * (rings + 1);
    for (int k = 0; k < rowsTotal; ++k) {
        bool top = k <= rings;
        // The step back by one repeats the equator angle. With 8 rings, row 8 (top) and row 9
        // (bottom) both use r = 8, and row 17 reaches r = 16 at the lower pole. If half is 0,
        // those two rows coincide and triangle drops the band between them.
        int r = top ? k : k - 1; // 0..rings on top, rings..2*rings below
        float theta = kPi * 0.5f * float(r) / float(rings);
        float cy = top ? half : -half;
        float v = float(k) / float(rowsTotal - 1);
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * float(s) / float(segments);
            Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            b.vertex(n * radius + Vec3{0, cy, 0}, n, {float(s) / float(segments), v});
        }
    }
    int row = segments + 1;
    for (int k = 0; k + 1 < rowsTotal; ++k)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = uint32_t(k * row + s), c = uint32_t((k + 1) * row + s);
            b.quad(a, a + 1, c + 1, c);
        }
    return b.d;
}

MeshData cylinder(float radius, float height, int segments)
{
    segments = std::max(segments, 3);
    Builder b;
    float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        float phi = 2 * kPi * float(s) / float(segments);
        Vec3 n{std::cos(phi), 0, std::sin(phi)};
        float u = float(s) / float(segments);
        // Top and bottom vertices alternate, so column s owns indices 2s and 2s + 1; the quads
        // below depend on this order.
        b.vertex(n * radius + Vec3{0, h, 0}, n, {u, 0});
        b.vertex(n * radius + Vec3{0, -h, 0}, n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        uint32_t a = uint32_t(s * 2);
        b.quad(a, a + 2, a + 3, a + 1);
    }
    // The caps have their own rim vertices because their normals point along Y, not outwards like
    // those of the side.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? h : -h;
        Vec3 n{0, cap == 0 ? 1.0f : -1.0f, 0};
        uint32_t centre = b.vertex({0, y, 0}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float phi = 2 * kPi * float(s) / float(segments);
            b.vertex({std::cos(phi) * radius, y, std::sin(phi) * radius}, n,
                     {0.5f + 0.5f * std::cos(phi), 0.5f - 0.5f * std::sin(phi)});
        }
        // The rim follows its centre directly and has segments + 1 points, so centre + 2 + s stays
        // in range for the last triangle. The same order serves both caps, since triangle turns
        // the bottom one round.
        for (int s = 0; s < segments; ++s) b.triangle(centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
    }
    return b.d;
}

MeshData plane(float size)
{
    Builder b;
    float h = size * 0.5f;
    Vec3 n = Vec3::up();
    // Seen from above with +Z up the page, +X is to the right.
    uint32_t bl = b.vertex({-h, 0, -h}, n, {0, 1});
    uint32_t tl = b.vertex({-h, 0, h}, n, {0, 0});
    uint32_t tr = b.vertex({h, 0, h}, n, {1, 0});
    uint32_t br = b.vertex({h, 0, -h}, n, {1, 1});
    b.quad(bl, tl, tr, br);
    return b.d;
}

MeshData quad(float size)
{
    Builder b;
    float h = size * 0.5f;
    Vec3 n{0, 0, -1};
    uint32_t bl = b.vertex({-h, -h, 0}, n, {0, 1});
    uint32_t tl = b.vertex({-h, h, 0}, n, {0, 0});
    uint32_t tr = b.vertex({h, h, 0}, n, {1, 0});
    uint32_t br = b.vertex({h, -h, 0}, n, {1, 1});
    b.quad(bl, tl, tr, br);
    return b.d;
}

} // namespace meshes

// ------------------------------------------------------------------------------------------------------------
// JSON meshes

namespace {

// Flattens a list of rows, or a plain list of numbers, into `out`. A missing or null key succeeds
// with `out` empty; clearing it first lets parseMesh reuse one buffer for every key.
bool readVectors(const Json& j, const char* key, size_t width, std::vector<float>& out, std::string& err)
{
    out.clear();
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    // The comma expression stores the message and then returns false; the parsers below use the
    // same form.
    if (!it->is_array()) return err = std::string(key) + ": expected a list", false;
    for (const Json& e : *it) {
        if (e.is_number()) {
            out.push_back(e.get<float>());
        } else if (e.is_array() && e.size() == width) {
            for (const Json& x : e) {
                if (!x.is_number()) return err = std::string(key) + ": expected numbers", false;
                out.push_back(x.get<float>());
            }
        } else {
            return err = std::string(key) + ": expected lists of " + std::to_string(width) + " numbers", false;
        }
    }
    // Plain numbers skip the row width check above. Callers read whole groups without bounds
    // checks, so 7 numbers for a width of 3 must be refused here.
    if (out.size() % width != 0)
        return err = std::string(key) + ": " + std::to_string(out.size()) + " numbers is not a multiple of " +
                     std::to_string(width),
               false;
    return true;
}

// Adds to `out` without clearing it, which lets parseMesh place the lists of several sub-meshes
// one after another.
bool readIndices(const Json& j, std::vector<uint32_t>& out, std::string& err)
{
    if (!j.is_array()) return err = "indices: expected a list", false;
    for (const Json& e : j) {
        if (!e.is_number_integer() || e.get<long long>() < 0)
            return err = "indices: expected whole numbers of at least 0", false;
        out.push_back(uint32_t(e.get<long long>()));
    }
    return true;
}

bool parseMesh(const Json& j, const std::string& name, MeshData& d, std::string& err, int depth);

bool isBuiltinName(const std::string& n)
{
    for (const char* b :
         {"builtin:box", "builtin:sphere", "builtin:capsule", "builtin:cylinder", "builtin:plane", "builtin:quad"})
        if (n == b) return true;
    return false;
}

// Merges the parts into `d` in list order. Each level puts its position before the message, so a
// nested error reads as a path such as "parts[1]: ... parts[0]: ...".
bool parseParts(const Json& parts, const std::string& name, MeshData& d, std::string& err, int depth)
{
    if (!parts.is_array()) return err = "parts: expected a list", false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const Json& p = parts[i];
        std::string where = "parts[" + std::to_string(i) + "]: ";
        if (!p.is_object()) return err = where + "expected an object", false;
        MeshData part;
        auto m = p.find("mesh");
        if (m == p.end()) return err = where + "no \"mesh\"", false;
        if (m->is_string()) {
            std::string partName = m->get<std::string>();
            // Inline objects are parsed under the name of the enclosing file, so this also catches
            // a file named from within its own inline part.
            if (partName == name) return err = where + "a mesh cannot contain itself", false;
            if (partName.rfind("builtin:", 0) == 0) {
                // loadAsset answers an unknown name with a placeholder box, not an error, so the
                // name is checked first to keep that box from being merged in.
                if (!isBuiltinName(partName)) return err = where + "unknown mesh \"" + partName + "\"", false;
                std::string e2;
                // Assigning from data() copies the geometry, so the shared mesh stays unchanged.
                // When a JSON mesh is being loaded, this call enters the asset cache again from
                // inside its loader callback.
                part = Mesh::loadAsset(partName, e2)->data();
            } else {
                // Ends cycles that the name check misses, such as A containing B containing A.
                // Inline objects count as levels too. Part files are parsed here directly, not
                // through loadAsset, so a broken one fails the whole mesh.
                if (depth > 8) return err = where + "parts nest too deeply", false;
                std::string text, readErr;
                if (!readAssetFile(partName, text, readErr)) return err = where + readErr, false;
                // The false argument turns exceptions off; a syntax error gives a discarded value
                // instead.
                Json pj = Json::parse(text, nullptr, false);
                if (pj.is_discarded()) return err = where + partName + " is not valid JSON", false;
                if (!parseMesh(pj, partName, part, err, depth + 1)) return err = where + partName + ": " + err, false;
            }
        } else if (m->is_object()) {
            if (!parseMesh(*m, name, part, err, depth + 1)) return err = where + err, false;
        } else {
            return err = where + "\"mesh\" must be a name or an object", false;
        }
        Vec3 pos{}, scl{1, 1, 1};
        Quat rot{};
        Color tint = Color::white();
        std::string fe;
        if (p.contains("position") && !Codec<Vec3>::parse(p["position"], pos, fe))
            return err = where + "position: " + fe, false;
        if (p.contains("rotation") && !Codec<Quat>::parse(p["rotation"], rot, fe))
            return err = where + "rotation: " + fe, false;
        if (p.contains("scale") && !Codec<Vec3>::parse(p["scale"], scl, fe)) return err = where + "scale: " + fe, false;
        if (p.contains("color") && !Codec<Color>::parse(p["color"], tint, fe))
            return err = where + "color: " + fe, false;
        int sub = p.value("submesh", 0);
        int bone = p.value("bone", -1);
        // append creates every sub-mesh up to this number, so the limit also bounds how many empty
        // ones a single part can add. A negative bone means no binding.
        if (sub < 0 || sub > 63) return err = where + "submesh must be 0 to 63", false;
        if (bone > 1023) return err = where + "bone must be below 1024", false;
        d.append(part, Mat4::trs(pos, rot, scl), tint, size_t(sub), bone);
    }
    return true;
}

// Fills `d`, which callers pass in empty, in a fixed order: own vertices, indices, bones, missing
// normals, parts, then validation. On failure `d` may be partly filled and must not be used.
bool parseMesh(const Json& j, const std::string& name, MeshData& d, std::string& err, int depth)
{
    if (!j.is_object()) return err = "expected a JSON object", false;
    std::vector<float> f;
    if (!readVectors(j, "positions", 3, f, err)) return false;
    for (size_t i = 0; i < f.size(); i += 3) d.positions.push_back({f[i], f[i + 1], f[i + 2]});
    if (!readVectors(j, "normals", 3, f, err)) return false;
    for (size_t i = 0; i < f.size(); i += 3) d.normals.push_back(Vec3{f[i], f[i + 1], f[i + 2]}.normalized());
    if (!readVectors(j, "uvs", 2, f, err)) return false;
    for (size_t i = 0; i < f.size(); i += 2) d.uvs.push_back({f[i], f[i + 1]});
    // Colours may be strings as well as number lists, so each goes through the Codec and not
    // through readVectors.
    if (auto c = j.find("colors"); c != j.end() && !c->is_null()) {
        if (!c->is_array()) return err = "colors: expected a list", false;
        for (const Json& e : *c) {
            Color col;
            std::string ce;
            if (!Codec<Color>::parse(e, col, ce)) return err = "colors: " + ce, false;
            d.colors.push_back(col);
        }
    }
    if (auto s = j.find("submeshes"); s != j.end()) {
        if (!s->is_array()) return err = "submeshes: expected a list of index lists", false;
        for (const Json& list : *s) {
            // The start is taken before the indices are read and the count afterwards, so lists of
            // 36 and 6 give {0, 36} and {36, 6}. When both keys exist, "submeshes" wins and
            // "indices" is not read.
            SubMesh sm{uint32_t(d.indices.size()), 0};
            if (!readIndices(list, d.indices, err)) return err = "submeshes: " + err, false;
            sm.count = uint32_t(d.indices.size()) - sm.start;
            d.submeshes.push_back(sm);
        }
    } else if (auto ind = j.find("indices"); ind != j.end()) {
        if (!readIndices(*ind, d.indices, err)) return false;
    } else if (!d.positions.empty()) {
        return err = "no \"indices\" or \"submeshes\"", false;
    }
    if (auto bi = j.find("boneIndices"); bi != j.end()) {
        if (!bi->is_array()) return err = "boneIndices: expected a list", false;
        for (const Json& e : *bi) {
            std::array<uint16_t, 4> ids{0, 0, 0, 0};
            if (e.is_number_integer()) {
                // Clamping comes before the narrowing cast, which would otherwise wrap: -5 becomes
                // 0 and 5000 becomes 1023. The upper limit matches the one for a part's bone.
                ids[0] = uint16_t(std::clamp<long long>(e.get<long long>(), 0, 1023));
            } else if (e.is_array() && e.size() >= 1 && e.size() <= 4) {
                for (size_t k = 0; k < e.size(); ++k) {
                    if (!e[k].is_number_integer()) return err = "boneIndices: expected whole numbers", false;
                    ids[k] = uint16_t(std::clamp<long long>(e[k].get<long long>(), 0, 1023));
                }
            } else {
                return err = "boneIndices: expected a bone number or a list of up to 4", false;
            }
            d.boneIndices.push_back(ids);
        }
    }
    if (!readVectors(j, "boneWeights", 4, f, err)) return false;
    for (size_t i = 0; i < f.size(); i += 4) d.boneWeights.push_back({f[i], f[i + 1], f[i + 2], f[i + 3]});
    if (!readVectors(j, "bindPoses", 16, f, err)) return false;
    for (size_t i = 0; i < f.size(); i += 16) {
        Mat4 m;
        // readVectors guarantees whole groups of 16. The copy relies on Mat4 storing its 16 floats
        // in one run, column after column, as the file lists them.
        std::memcpy(&m.m[0][0], &f[i], sizeof(float) * 16);
        d.bindPoses.push_back(m);
    }
    if (d.normals.empty() && !d.positions.empty()) d.recalculateNormals();
    if (auto parts = j.find("parts"); parts != j.end())
        if (!parseParts(*parts, name, d, err, depth)) return false;
    // Runs after the merge so that it covers own and added geometry together. Nested parts pass
    // through here on their own before append sees them.
    std::string bad = d.validate();
    if (!bad.empty()) return err = bad, false;
    return true;
}

// Gives null for an unknown name and leaves the fallback to the caller. These names must stay in
// step with isBuiltinName, or a primitive would load alone but be refused as a part.
std::shared_ptr<Mesh> builtin(const std::string& name)
{
    if (name == "builtin:box") return Mesh::create(name, meshes::box());
    if (name == "builtin:sphere") return Mesh::create(name, meshes::sphere());
    if (name == "builtin:capsule") return Mesh::create(name, meshes::capsule());
    if (name == "builtin:cylinder") return Mesh::create(name, meshes::cylinder());
    if (name == "builtin:plane") return Mesh::create(name, meshes::plane());
    if (name == "builtin:quad") return Mesh::create(name, meshes::quad());
    return nullptr;
}

} // namespace

// ------------------------------------------------------------------------------------------------------------
// Mesh

Mesh::~Mesh() { release(); }

// Checks each name before deleting it, then clears all three so that the ids cannot be deleted
// twice.
void Mesh::release()
{
    if (vao_.valid()) glDeleteVertexArrays(1, &vao_.id);
    if (vbo_.valid()) glDeleteBuffers(1, &vbo_.id);
    if (ibo_.valid()) glDeleteBuffers(1, &ibo_.id);
    vao_ = vbo_ = ibo_ = {};
}

std::shared_ptr<Mesh> Mesh::create(std::string name, MeshData data)
{
    // The constructor is private, so std::make_shared cannot reach it.
    std::shared_ptr<Mesh> m(new Mesh());
    m->name_ = std::move(name);
    m->setData(std::move(data));
    return m;
}

void Mesh::setData(MeshData data)
{
    // Normals are completed before the data is moved in, so data_ holds one normal for each
    // position. Other lists are stored as given; validate is not called here.
    if (data.normals.size() != data.positions.size()) data.recalculateNormals();
    data_ = std::move(data);
    bounds_ = data_.bounds();
    ++version_;
}

std::shared_ptr<Mesh> Mesh::loadAsset(const std::string& name, std::string& err)
{
    // The loader returns a mesh on every path. Its own error argument stays unused because
    // failures are logged and replaced by a box under the requested name, which callers can
    // recognise through isPlaceholder.
    return AssetCache<Mesh>::get(name, err, [](const std::string& n, std::string&) -> std::shared_ptr<Mesh> {
        auto fail = [&](const std::string& why) {
            logWarning("mesh \"", n, "\": ", why, "; drawing a placeholder box");
            auto m = Mesh::create(n, meshes::box());
            m->placeholder_ = true;
            return m;
        };
        if (n.rfind("builtin:", 0) == 0) {
            if (auto m = builtin(n)) return m;
            return fail("no such built-in mesh (box, sphere, capsule, cylinder, plane, quad)");
        }
        std::string text, readErr;
        if (!readAssetFile(n, text, readErr)) return fail(readErr);
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) return fail("not valid JSON");
        MeshData d;
        std::string perr;
        if (!parseMesh(j, n, d, perr, 0)) return fail(perr);
        return Mesh::create(n, std::move(d));
    });
}

// Short or missing lists fall back to an up normal, a zero texture coordinate and white, so the
// mesh need not carry every attribute.
void packVertices(const MeshData& d, std::vector<GpuVertex>& out)
{
    out.resize(d.positions.size());
    // Clamping keeps the value within a byte before the cast: 1.5 becomes 255, and 0.5 gives
    // 127.5, which rounds to 128.
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < out.size(); ++i) {
        GpuVertex& v = out[i];
        Vec3 p = d.positions[i];
        Vec3 n = i < d.normals.size() ? d.normals[i] : Vec3::up();
        Vec2 uv = i < d.uvs.size() ? d.uvs[i] : Vec2{};
        Color c = i < d.colors.size() ? d.colors[i] : Color::white();
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}};
    }
}

void bindVertexLayout(GLuint buffer)
{
    // glVertexAttribPointer records the buffer bound at that moment, so this bind must come first.
    // The caller must already have bound the vertex array that is to receive the layout.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE maps bytes 0 to 255 onto 0 to 1, so the shader reads the packed 128 as about 0.502.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
}

GLuint Mesh::glVertexArray()
{
    if (!gpu::alive()) return 0;
    // Both conditions are needed: the names must still be valid and the buffers must hold the
    // current version. A later setData reuses the same ids and only replaces the contents.
    if (vao_.valid() && uploaded_ == version_) return vao_.id;
    if (!vao_.valid()) {
        // Names that are no longer valid are dropped without delete calls. The three new ones
        // share one generation stamp, which is why testing vao_ alone is enough.
        vao_ = vbo_ = ibo_ = {};
        uint64_t g = gpu::generation();
        glGenVertexArrays(1, &vao_.id);
        glGenBuffers(1, &vbo_.id);
        glGenBuffers(1, &ibo_.id);
        vao_.gen = vbo_.gen = ibo_.gen = g;
    }
    std::vector<GpuVertex> verts;
    packVertices(data_, verts);
    glBindVertexArray(vao_.id);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_.id);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
    bindVertexLayout(vbo_.id);
    // The element buffer binding is stored in the vertex array, so it must be made while vao_ is
    // bound and left in place until the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_.id);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data_.indices.size() * sizeof(uint32_t)), data_.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    uploaded_ = version_;
    return vao_.id;
}

} // namespace mf
