#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <boost/describe/class.hpp>

#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Object.h"

namespace Engine {

/// Triangles to draw: per-vertex positions, normals, texture coordinates and colours, and three
/// indices per triangle (clockwise seen from the front, the engine being left-handed). Positions
/// are required; the other channels are either empty or one entry per vertex. Renderers multiply
/// the vertex colour with the material's, so a mesh without colours draws in its material colour.
///
/// The built-in shapes are made in code, so the game needs no model files for its board pieces:
///   Box/Cube  1 × 1 × 1, centred          Die   a box with pips (see DieFaceValue)
///   Cylinder  radius 0.5, height 2        Cone  radius 0.5, height 1, base at y = -0.5
///   Sphere    diameter 1                  Plane 10 × 10 in x-z, facing +y
///   Quad      1 × 1 in x-y, facing -z (towards a camera that looks down +z)
class Mesh : public Object {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : Object(std::move(name)) {}

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<std::uint32_t>& triangles() const { return triangles_; }

    /// Replacing the positions drops the channels that no longer match their count.
    void SetVertices(std::vector<Vector3> vertices);
    /// std::invalid_argument unless empty or one per vertex.
    void SetNormals(std::vector<Vector3> normals);
    void SetUV(std::vector<Vector2> uv);
    void SetColors(std::vector<Color> colors);
    /// std::invalid_argument unless a multiple of three, every index naming a vertex.
    void SetTriangles(std::vector<std::uint32_t> triangles);

    /// Face normals averaged per vertex (shared vertices come out smooth).
    void RecalculateNormals();
    const Bounds& bounds() const { return bounds_; }
    /// Changes with every edit, so a GPU copy knows when to upload again.
    std::uint64_t version() const { return version_; }

    // Built-in shapes, each a new mesh the caller owns.
    static std::unique_ptr<Mesh> Box();
    static std::unique_ptr<Mesh> Die();
    static std::unique_ptr<Mesh> Cylinder(int segments = 24);
    static std::unique_ptr<Mesh> Cone(int segments = 24);
    static std::unique_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
    static std::unique_ptr<Mesh> Plane();
    static std::unique_ptr<Mesh> Quad();

    /// A built-in shape by name ("Box", "Cube", "Die", "Cylinder", "Cone", "Sphere", "Plane", "Quad",
    /// any case), shared by everything in the running engine and destroyed with it; null for an
    /// unknown name or without a running engine.
    static Mesh* Builtin(std::string_view name);
    /// The names Builtin knows, in their canonical spelling.
    static const std::vector<std::string>& BuiltinNames();

    /// The number a die shows on the face whose outward normal (in the die's own space) is closest
    /// to `localNormal`: +y 1, +x 2, +z 3, -z 4, -x 5, -y 6, so opposite faces sum to seven. This is
    /// the reading of the physics dice, whose face markers report the face that points up.
    static int DieFaceValue(const Vector3& localNormal);
    /// The outward normal of the face showing `value` (1 to 6); std::out_of_range otherwise.
    static Vector3 DieFaceNormal(int value);

private:
    void Changed();

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color> colors_;
    std::vector<std::uint32_t> triangles_;
    Bounds bounds_;
    std::uint64_t version_ = 1;

    BOOST_DESCRIBE_CLASS(Mesh, (Object), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Mesh);
