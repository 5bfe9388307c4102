#include <cmath>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

namespace {

using Engine::Mesh;
using Engine::Vector3;

void ExpectWellFormed(const Mesh& mesh) {
    ASSERT_FALSE(mesh.vertices().empty());
    ASSERT_FALSE(mesh.triangles().empty());
    EXPECT_EQ(mesh.triangles().size() % 3, 0u);
    EXPECT_EQ(mesh.normals().size(), mesh.vertices().size());
    EXPECT_EQ(mesh.uv().size(), mesh.vertices().size());
    EXPECT_EQ(mesh.colors().size(), mesh.vertices().size());
    for (std::uint32_t index : mesh.triangles()) {
        ASSERT_LT(index, mesh.vertices().size());
    }
    for (const Vector3& normal : mesh.normals()) {
        EXPECT_NEAR(normal.magnitude(), 1.0f, 1e-4f);
    }
    for (const Vector3& vertex : mesh.vertices()) {
        EXPECT_TRUE(mesh.bounds().Contains(vertex));
    }
}

/// For a convex shape around the origin, every front face must point away from the centre: the
/// renderer culls back faces, so a face wound the wrong way would vanish or show the inside.
void ExpectWoundOutwards(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    int wrong = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        const Vector3 centroid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) * (1.0f / 3.0f);
        if (face.sqrMagnitude() > 1e-12f && Vector3::Dot(face, centroid) <= 0.0f) {
            ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(MeshTest, ClosedShapesAreWellFormedAndWoundOutwards) {
    struct Case {
        const char* name;
        std::unique_ptr<Mesh> mesh;
        Vector3 size;
    };
    Case cases[] = {
        {"Box", Mesh::Box(), {1, 1, 1}},           {"Die", Mesh::Die(), {1.004f, 1.004f, 1.004f}},
        {"Cylinder", Mesh::Cylinder(), {1, 2, 1}}, {"Cone", Mesh::Cone(), {1, 1, 1}},
        {"Sphere", Mesh::Sphere(), {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWellFormed(*c.mesh);
        ExpectWoundOutwards(*c.mesh);
        EXPECT_NEAR(c.mesh->bounds().size().x, c.size.x, 0.01f);
        EXPECT_NEAR(c.mesh->bounds().size().y, c.size.y, 0.01f);
        EXPECT_NEAR(c.mesh->bounds().size().z, c.size.z, 0.01f);
    }
}

TEST(MeshTest, BoxIsClosedWithFlatFaceNormals) {
    const auto box = Mesh::Box();
    const auto& v = box->vertices();
    const auto& t = box->triangles();
    // The area-weighted normals of a closed surface cancel out.
    Vector3 sum = Vector3::zero;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        sum += face;
        // Each corner's normal is its face's own: the box is flat-shaded.
        for (int k = 0; k < 3; ++k) {
            EXPECT_GT(Vector3::Dot(box->normals()[t[i + k]], face.normalized()), 0.999f);
        }
    }
    EXPECT_LT(sum.magnitude(), 1e-5f);
    EXPECT_EQ(t.size(), 36u);
}

TEST(MeshTest, FlatShapesFaceTheirDocumentedWay) {
    const struct {
        const char* name;
        std::unique_ptr<Mesh> mesh;
        Vector3 facing;
    } cases[] = {{"Plane", Mesh::Plane(), Vector3::up}, {"Quad", Mesh::Quad(), Vector3::back}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectWellFormed(*c.mesh);
        const auto& v = c.mesh->vertices();
        const auto& t = c.mesh->triangles();
        for (std::size_t i = 0; i < t.size(); i += 3) {
            const Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).normalized();
            EXPECT_GT(Vector3::Dot(face, c.facing), 0.999f);
        }
    }
}

TEST(MeshTest, DieFacesMatchThePhysicsReadingAndSumToSeven) {
    // The physics dice carry a marker on each face that reports the number opposite it (the face
    // pointing up when the marked face lies on the floor): marker normal -> number reported.
    const struct {
        Vector3 markerNormal;
        int reported;
    } markers[] = {{{0, 1, 0}, 6},  {{0, -1, 0}, 1}, {{1, 0, 0}, 5},
                   {{-1, 0, 0}, 2}, {{0, 0, 1}, 4},  {{0, 0, -1}, 3}};
    for (const auto& marker : markers) {
        SCOPED_TRACE(marker.reported);
        EXPECT_EQ(Mesh::DieFaceValue(-marker.markerNormal), marker.reported);
        EXPECT_EQ(Mesh::DieFaceValue(marker.markerNormal) + Mesh::DieFaceValue(-marker.markerNormal), 7);
        EXPECT_EQ(Mesh::DieFaceNormal(marker.reported), -marker.markerNormal);
    }
    // Tilted a little, a face still reads as itself.
    EXPECT_EQ(Mesh::DieFaceValue({0.2f, 1.0f, -0.1f}), 1);
    EXPECT_THROW(Mesh::DieFaceNormal(7), std::out_of_range);
}

TEST(MeshTest, DieShowsAsManyPipsAsItsFaceNumber) {
    const auto die = Mesh::Die();
    // A pip is a dark disc: its centre vertex has the disc's middle texture coordinate.
    int pips[7] = {0, 0, 0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < die->vertices().size(); ++i) {
        const bool dark = die->colors()[i].r < 0.5f;
        const bool middle = die->uv()[i].x == 0.5f && die->uv()[i].y == 0.5f;
        if (dark && middle) {
            const int face = Mesh::DieFaceValue(die->normals()[i]);
            ++pips[face];
            // The pip lies on the face it counts for, just above it.
            EXPECT_NEAR(Vector3::Dot(die->vertices()[i], Mesh::DieFaceNormal(face)), 0.502f, 1e-4f);
        }
    }
    for (int face = 1; face <= 6; ++face) {
        EXPECT_EQ(pips[face], face) << "face " << face;
    }
}

TEST(MeshTest, EditsAreCheckedAndBumpTheVersion) {
    Mesh mesh("Triangle");
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    const auto before = mesh.version();
    mesh.SetTriangles({0, 1, 2});
    EXPECT_GT(mesh.version(), before);
    EXPECT_THROW(mesh.SetTriangles({0, 1, 3}), std::invalid_argument);
    EXPECT_THROW(mesh.SetTriangles({0, 1}), std::invalid_argument);
    EXPECT_THROW(mesh.SetNormals({{0, 0, 1}}), std::invalid_argument);
    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.normals().size(), 3u);
    // Clockwise seen from -z: the front faces -z.
    EXPECT_NEAR(mesh.normals()[0].z, -1.0f, 1e-6f);
    // Fewer vertices drop the triangles that no longer fit, never leave them dangling.
    mesh.SetVertices({{0, 0, 0}});
    EXPECT_TRUE(mesh.triangles().empty());
    EXPECT_TRUE(mesh.normals().empty());
}

TEST(MeshTest, BuiltinsAreSharedPerRuntimeAndFoundByName) {
    EXPECT_EQ(Mesh::Builtin("Box"), nullptr) << "no engine running";
    Engine::Runtime runtime;
    Mesh* box = Mesh::Builtin("Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Mesh::Builtin("cube"), box);
    EXPECT_EQ(Mesh::Builtin("BOX"), box);
    EXPECT_EQ(Mesh::Builtin("Dice"), Mesh::Builtin("Die"));
    for (const std::string& name : Mesh::BuiltinNames()) {
        ASSERT_NE(Mesh::Builtin(name), nullptr) << name;
        EXPECT_EQ(Mesh::Builtin(name)->name(), name);
    }
    EXPECT_EQ(Mesh::Builtin("Teapot"), nullptr);
}

}  // namespace
