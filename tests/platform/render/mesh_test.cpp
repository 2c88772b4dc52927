/*
 * Checks mesh geometry that is built in code, combined with append or read from JSON. The checks
 * lean on one convention: a triangle is clockwise seen from its front, and its normals point to
 * that side. The shared winding check runs on the built-in shapes and on appended boxes, while the
 * JSON tests compare counts, bounds and logged warnings. Broken input yields a placeholder mesh
 * instead of null.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/mesh.h"

using namespace mf;

namespace {

// Registers a log sink that writes into this object, so it must stay in place and unregister
// itself before it dies. A new counter per case starts again at zero.
struct WarningCounter {
    int count = 0;
    std::string last;
    int id;
    WarningCounter()
    {
        id = Log::addSink([this](LogLevel l, std::string_view line) {
            if (l == LogLevel::Warning) {
                ++count;
                last = std::string(line);
            }
        });
    }
    ~WarningCounter() { Log::removeSink(id); }
};

// The returned path doubles as the asset name, and results are kept by name, so give each file its
// own.
std::string writeTemp(const std::string& name, const std::string& text)
{
    std::string path = testing::TempDir() + name;
    std::ofstream(path) << text;
    return path;
}

// Every triangle must face where its vertex normals point (clockwise seen from the front), or back-face culling
// eats the visible side.
void expectFrontsAlongNormals(const MeshData& d, const std::string& what)
{
    int bad = 0;
    // Adding 2 to i rather than subtracting it from size() keeps an empty list from wrapping round
    // to a huge bound.
    for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
        Vec3 a = d.positions[d.indices[i]], b = d.positions[d.indices[i + 1]], c = d.positions[d.indices[i + 2]];
        // For a = (0,0,0), b = (0,1,0), c = (1,1,0), clockwise seen along +Z, this gives (0,0,-1),
        // towards the viewer.
        Vec3 geo = cross(b - a, c - a);
        Vec3 n = d.normals[d.indices[i]] + d.normals[d.indices[i + 1]] + d.normals[d.indices[i + 2]];
        // Zero counts as bad too, so a triangle without area is caught.
        if (dot(geo, n) <= 0) ++bad;
    }
    EXPECT_EQ(bad, 0) << what << ": triangles facing away from their normals";
}

} // namespace

TEST(MeshBuilders, PrimitivesHaveTheirSizeCountsAndOutwardUnitNormals)
{
    struct Case {
        const char* name;
        size_t vertices, indices;
        Vec3 size; // extent of the bounds
        bool closed;
    };
    // Round shapes have 24 segments but 25 columns, as the seam column is doubled. The sphere's 17
    // rings make 16 bands: 14 with two triangles per segment and two at the poles with one, 720
    // triangles in total. A cylinder cap takes 26 vertices, a centre and 25 on the rim.
    const Case cases[] = {
        {"builtin:box", 24, 36, {1, 1, 1}, true},
        {"builtin:sphere", 17 * 25, (14 * 24 * 2 + 2 * 24) * 3, {1, 1, 1}, true},
        {"builtin:capsule", 18 * 25, (17 * 24 * 2 - 2 * 24) * 3, {1, 2, 1}, true},
        {"builtin:cylinder", 25 * 2 + 2 * 26, 24 * 6 + 2 * 24 * 3, {1, 2, 1}, true},
        {"builtin:plane", 4, 6, {10, 0, 10}, false},
        {"builtin:quad", 4, 6, {1, 1, 0}, false},
    };
    for (const Case& c : cases) {
        std::string err;
        auto m = Mesh::loadAsset(c.name, err);
        ASSERT_TRUE(m) << c.name;
        EXPECT_FALSE(m->isPlaceholder()) << c.name;
        const MeshData& d = m->data();
        EXPECT_EQ(d.vertexCount(), c.vertices) << c.name;
        EXPECT_EQ(d.indices.size(), c.indices) << c.name;
        EXPECT_EQ(d.validate(), "") << c.name;
        Vec3 ext = m->bounds().max - m->bounds().min;
        EXPECT_NEAR(ext.x, c.size.x, 1e-4f) << c.name;
        EXPECT_NEAR(ext.y, c.size.y, 1e-4f) << c.name;
        EXPECT_NEAR(ext.z, c.size.z, 1e-4f) << c.name;
        Vec3 centre = m->bounds().center();
        for (size_t i = 0; i < d.vertexCount(); ++i) {
            ASSERT_NEAR(d.normals[i].length(), 1.0f, 1e-4f) << c.name << " vertex " << i;
            // This holds because the closed shapes are convex. On a flat mesh the offset from the
            // centre lies in the plane, so the dot product is zero and says nothing.
            if (c.closed) {
                ASSERT_GE(dot(d.normals[i], d.positions[i] - centre), -1e-4f) << c.name << " normal points inwards";
            }
        }
        expectFrontsAlongNormals(d, c.name);
    }
}

TEST(MeshBuilders, FlatPrimitivesFaceTheirDocumentedWay)
{
    std::string err;
    // The plane faces up, the quad faces a camera looking along +Z (its normal is -Z).
    auto plane = Mesh::loadAsset("builtin:plane", err);
    auto quad = Mesh::loadAsset("builtin:quad", err);
    for (Vec3 n : plane->data().normals) EXPECT_EQ(n, Vec3::up());
    for (Vec3 n : quad->data().normals) EXPECT_EQ(n, (Vec3{0, 0, -1}));
    // Texture coordinate (0, 0) is the top-left seen from the front.
    const MeshData& q = quad->data();
    // Looking along +Z, +X is right and +Y is up, so the top-left corner has x below 0 and y above
    // 0.
    for (size_t i = 0; i < q.vertexCount(); ++i)
        if (q.uvs[i] == Vec2{0, 0}) {
            EXPECT_TRUE(q.positions[i].x < 0 && q.positions[i].y > 0);
        }
}

TEST(MeshBuilders, SameNameGivesTheSameMesh)
{
    std::string err;
    EXPECT_EQ(Mesh::loadAsset("builtin:cylinder", err).get(), Mesh::loadAsset("builtin:cylinder", err).get());
}

TEST(MeshData, AppendCarriesNormalsThroughScaleAndKeepsFrontsWhenMirrored)
{
    MeshData box = meshes::box();
    // Uneven scale stretches normals unless they are brought back to unit length. The negative x
    // scale turns the winding over, so append has to reverse the index order to keep the fronts
    // outside.
    for (Vec3 s : {Vec3{2, 0.5f, 1}, Vec3{-1, 1, 1}}) {
        MeshData d;
        d.append(box, Mat4::trs({5, 0, 0}, Quat::euler(0, 30, 0), s), Color{1, 0, 0, 1});
        EXPECT_EQ(d.vertexCount(), 24u);
        EXPECT_EQ(d.validate(), "");
        expectFrontsAlongNormals(d, s.x < 0 ? "mirrored" : "scaled");
        Vec3 centre = d.bounds().center();
        for (size_t i = 0; i < d.vertexCount(); ++i) {
            EXPECT_NEAR(d.normals[i].length(), 1, 1e-4f);
            EXPECT_GT(dot(d.normals[i], d.positions[i] - centre), 0);
            EXPECT_EQ(d.colors[i], (Color{1, 0, 0, 1}));
        }
    }
}

TEST(MeshJson, ReadsDataPartsAndBones)
{
    // Positions are nested and uvs flat, and colours come as hex, three or four numbers: the
    // reader takes these forms side by side.
    std::string path = writeTemp("mesh_ok.json", R"({
        "positions": [[0, 0, 0], [0, 1, 0], [1, 1, 0], [1, 0, 0]],
        "uvs": [0, 1, 0, 0, 1, 0, 1, 1],
        "colors": ["#ff0000", [0, 1, 0], [0, 0, 1, 1], "#ffffff"],
        "submeshes": [[0, 1, 2], [0, 2, 3]],
        "parts": [{"mesh": "builtin:box", "position": [0, 3, 0], "scale": [2, 2, 2], "color": "#808080",
                   "submesh": 1, "bone": 2}]
    })");
    std::string err;
    auto m = Mesh::loadAsset(path, err);
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->isPlaceholder());
    const MeshData& d = m->data();
    EXPECT_EQ(d.vertexCount(), 4u + 24u);
    ASSERT_EQ(d.submeshCount(), 2u);
    EXPECT_EQ(d.submesh(0).count, 3u);
    // The part names submesh 1, so the box's 36 indices join the file's own 3 there.
    EXPECT_EQ(d.submesh(1).count, 3u + 36u);
    // Normals were not given: computed from the clockwise triangle, facing -Z.
    EXPECT_NEAR(d.normals[0].z, -1, 1e-5f);
    EXPECT_EQ(d.colors[0], (Color{1, 0, 0, 1}));
    // A unit box scaled by 2 reaches 1 above its position: 3 + 1 = 4.
    EXPECT_NEAR(m->bounds().max.y, 4, 1e-5f);
    // One part with a bone makes the array cover all 28 vertices. Index 4 is the first vertex of
    // the box, after the file's own four.
    ASSERT_EQ(d.boneIndices.size(), d.vertexCount());
    EXPECT_EQ(d.boneIndices[4][0], 2);
    EXPECT_TRUE(m->hasBones());
}

TEST(MeshJson, BrokenFilesWarnOnceAndDrawAPlaceholder)
{
    struct Case {
        const char* file;
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"mesh_bad_index.json", R"({"positions": [[0,0,0],[0,1,0],[1,1,0]], "indices": [0, 1, 5]})", "out of range"},
        {"mesh_partial.json", R"({"positions": [[0,0,0],[0,1,0],[1,1,0]], "indices": [0, 1]})", "whole number"},
        {"mesh_lengths.json", R"({"positions": [[0,0,0],[0,1,0],[1,1,0]], "uvs": [[0,0]], "indices": [0,1,2]})", "uvs"},
        {"mesh_syntax.json", R"({"positions": [)", "not valid JSON"},
        {"mesh_part.json", R"({"parts": [{"mesh": "builtin:teapot"}]})", "unknown mesh"},
    };
    for (const Case& c : cases) {
        WarningCounter warnings;
        std::string path = writeTemp(c.file, c.text), err;
        auto m = Mesh::loadAsset(path, err);
        ASSERT_TRUE(m) << c.file;
        EXPECT_TRUE(m->isPlaceholder()) << c.file;
        EXPECT_EQ(m->vertexCount(), 24u) << c.file;
        EXPECT_EQ(warnings.count, 1) << c.file;
        EXPECT_NE(warnings.last.find(c.reason), std::string::npos) << c.file << ": " << warnings.last;
        Mesh::loadAsset(path, err);
        // The failed result is remembered under its name, so the repeat load logs nothing.
        EXPECT_EQ(warnings.count, 1) << c.file << " warned twice";
    }
    WarningCounter warnings;
    std::string err;
    EXPECT_TRUE(Mesh::loadAsset("meshes/does_not_exist.json", err)->isPlaceholder());
    EXPECT_EQ(warnings.count, 1);
}
