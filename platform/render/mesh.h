#pragma once
// Meshes: triangle lists with positions, normals, texture coordinates, vertex colours and optional bone weights,
// split into sub-meshes (one material each). Built-in primitives are named "builtin:box", "builtin:sphere",
// "builtin:capsule", "builtin:cylinder", "builtin:plane" and "builtin:quad"; other names are JSON files under
// assets/ (the format is described at `Mesh::loadAsset`).
//
// Conventions: left-handed, Y up; triangles wind clockwise seen from their front (outside); texture coordinate
// (0, 0) is the top-left of the image. Primitive sizes: box 1 × 1 × 1; sphere diameter 1; capsule and cylinder
// 2 high with radius 0.5 along Y; plane 10 × 10 on XZ facing up; quad 1 × 1 on XY facing -Z (towards a camera
// that looks along +Z).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gpu.h"

namespace mf {

/// An axis-aligned box.
struct Bounds {
    Vec3 min{1e30f, 1e30f, 1e30f};
    Vec3 max{-1e30f, -1e30f, -1e30f};
    bool empty() const { return min.x > max.x; }
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    void encapsulate(Vec3 p)
    {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void encapsulate(const Bounds& b)
    {
        if (b.empty()) return;
        encapsulate(b.min);
        encapsulate(b.max);
    }
    /// The box around this box carried by `m`.
    Bounds transformed(const Mat4& m) const;
};

/// A range of the index list drawn with one material.
struct SubMesh {
    uint32_t start = 0;
    uint32_t count = 0;
};

/// The CPU side of a mesh. Every per-vertex list is empty or as long as `positions`.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors; ///< sRGB, multiplied with the material colour
    std::vector<uint32_t> indices;
    std::vector<SubMesh> submeshes; ///< empty: one sub-mesh over all indices
    std::vector<std::array<uint16_t, 4>> boneIndices;
    std::vector<Vec4> boneWeights; ///< weights of the four bones (x to w); empty: the first bone only
    std::vector<Mat4> bindPoses;   ///< mesh space to bone space at bind time, one per bone (optional)

    size_t vertexCount() const { return positions.size(); }
    size_t submeshCount() const { return submeshes.empty() ? 1 : submeshes.size(); }
    SubMesh submesh(size_t i) const;
    /// Smooth normals from the triangles (area weighted).
    void recalculateNormals();
    Bounds bounds() const;
    /// Empty when consistent, else what is wrong (lengths, indices out of range, partial triangles).
    std::string validate() const;
    /// Adds `other` carried by `m`, its colours multiplied by `tint`, into sub-mesh `submesh` (created when
    /// missing); with `bone` >= 0 every added vertex is bound fully to that bone.
    void append(const MeshData& other, const Mat4& m, Color tint = Color::white(), size_t submesh = 0, int bone = -1);
};

/// Builders of the primitives (the built-in meshes use the default arguments).
namespace meshes {
MeshData box(Vec3 size = {1, 1, 1});
MeshData sphere(float radius = 0.5f, int segments = 24, int rings = 16);
MeshData capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
MeshData cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
MeshData plane(float size = 10.0f);
MeshData quad(float size = 1.0f);
} // namespace meshes

class Mesh {
public:
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    /// A built-in primitive ("builtin:box"...) or a JSON mesh file:
    ///
    ///     {"positions": [[x, y, z], ...],        also a flat list of numbers
    ///      "normals": [...], "uvs": [[u, v], ...], "colors": [[r, g, b, a] or "#rrggbb", ...],   optional
    ///      "indices": [...]  or  "submeshes": [[...], [...]],
    ///      "boneIndices": [[i0, i1, i2, i3] or i, ...], "boneWeights": [[w0, w1, w2, w3], ...],
    ///      "bindPoses": [[16 numbers, column-major], ...],                                    optional
    ///      "parts": [{"mesh": "builtin:box" or another mesh file, "position": [..], "rotation": [..],
    ///                 "scale": [..], "color": "#rrggbb", "submesh": 0, "bone": 2}, ...]}       optional
    ///
    /// `parts` merge other meshes into this one (cars and robots from boxes and cylinders in one draw); a part with
    /// `bone` follows that bone of a skinned mesh renderer. Never null: a missing or broken file warns once and
    /// gives a box drawn with the placeholder flag set.
    static std::shared_ptr<Mesh> loadAsset(const std::string& name, std::string& err);
    /// A mesh made in code.
    static std::shared_ptr<Mesh> create(std::string name, MeshData data);

    const std::string& assetName() const { return name_; }
    const MeshData& data() const { return data_; }
    /// Replaces the data; the GPU copy follows at the next draw.
    void setData(MeshData data);
    const Bounds& bounds() const { return bounds_; }
    size_t vertexCount() const { return data_.positions.size(); }
    size_t submeshCount() const { return data_.submeshCount(); }
    bool isPlaceholder() const { return placeholder_; }
    bool hasBones() const { return !data_.boneIndices.empty(); }
    /// Changes with every setData.
    uint64_t version() const { return version_; }

    // Renderer side: valid only while a GL context is current.
    /// The vertex array with the mesh's buffers bound, uploaded (again) when needed.
    GLuint glVertexArray();

private:
    Mesh() = default;
    void release();

    std::string name_;
    MeshData data_;
    Bounds bounds_;
    bool placeholder_ = false;
    uint64_t version_ = 1;
    uint64_t uploaded_ = 0;
    gpu::Name vao_, vbo_, ibo_;
};

/// The vertex layout every mesh, batch, particle and trail buffer shares.
struct GpuVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
static_assert(sizeof(GpuVertex) == 36);

/// Fills `out` with the mesh's vertices in the shared layout.
void packVertices(const MeshData& d, std::vector<GpuVertex>& out);
/// Sets up attributes 0 to 3 of the bound vertex array for GpuVertex data in `buffer`.
void bindVertexLayout(GLuint buffer);

} // namespace mf
