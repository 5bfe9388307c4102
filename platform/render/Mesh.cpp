/*
 * Stores triangle-mesh data and generates the built-in shapes. The setters keep one rule between
 * them: a channel is empty or has one entry per vertex, and each triangle index names an existing
 * vertex; RecalculateNormals relies on that. The shape functions collect their data in a Builder,
 * whose Make passes it through those same setters. Builtin resolves a name, generates the shape on
 * first request and afterwards returns the one cached in the current Runtime. The die's pips,
 * DieFaceValue and DieFaceNormal read one face table, so drawn and reported numbers agree.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/reflect/Reflect.h"
#include "platform/scene/Runtime.h"

ENGINE_REFLECT_DEFINE(Engine::Mesh);

namespace Engine {

void Mesh::Changed() {
    ++version_;
}

// Other channels survive only if their length still matches, and triangles only if each index
// still fits. Moving the points of a mesh therefore keeps its old normals, which are not
// recomputed here; that takes RecalculateNormals.
void Mesh::SetVertices(std::vector<Vector3> vertices) {
    vertices_ = std::move(vertices);
    if (normals_.size() != vertices_.size()) {
        normals_.clear();
    }
    if (uv_.size() != vertices_.size()) {
        uv_.clear();
    }
    if (colors_.size() != vertices_.size()) {
        colors_.clear();
    }
    const bool indicesFit = std::all_of(triangles_.begin(), triangles_.end(),
                                        [&](std::uint32_t index) { return index < vertices_.size(); });
    if (!indicesFit) {
        triangles_.clear();
    }
    bounds_ = Bounds();
    if (!vertices_.empty()) {
        // Starts from a point-sized box at the first vertex, so the default box takes no part:
        // vertices at x = 5 and x = 7 span 5 to 7 and leave out the origin.
        bounds_ = Bounds(vertices_.front(), Vector3::zero);
        for (const Vector3& vertex : vertices_) {
            bounds_.Encapsulate(vertex);
        }
    }
    Changed();
}

namespace {
// An empty channel passes and means the mesh has none. The setters call this before the move, so a
// failed check leaves the mesh as it was.
template <class T>
void CheckChannel(const std::vector<T>& channel, std::size_t vertexCount, const char* what) {
    if (!channel.empty() && channel.size() != vertexCount) {
        throw std::invalid_argument(std::string("Mesh: ") + what + " has " + std::to_string(channel.size()) +
                                    " entries for " + std::to_string(vertexCount) + " vertices");
    }
}
}  // namespace

void Mesh::SetNormals(std::vector<Vector3> normals) {
    CheckChannel(normals, vertices_.size(), "the normal list");
    normals_ = std::move(normals);
    Changed();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    CheckChannel(uv, vertices_.size(), "the texture coordinate list");
    uv_ = std::move(uv);
    Changed();
}

void Mesh::SetColors(std::vector<Color> colors) {
    CheckChannel(colors, vertices_.size(), "the colour list");
    colors_ = std::move(colors);
    Changed();
}

// Both checks run before anything is stored, so a throw leaves the old triangles in place.
// Vertices must be set first: with four of them, index 3 is accepted and 4 throws.
void Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        throw std::invalid_argument("Mesh: " + std::to_string(triangles.size()) +
                                    " indices do not make whole triangles");
    }
    for (std::uint32_t index : triangles) {
        if (index >= vertices_.size()) {
            throw std::invalid_argument("Mesh: index " + std::to_string(index) +
                                        " names no vertex (there are " + std::to_string(vertices_.size()) +
                                        ")");
        }
    }
    triangles_ = std::move(triangles);
    Changed();
}

// Adds each triangle's cross product to its three corners and normalizes at the end. The product's
// length is twice the triangle's area, so large triangles weigh more. Triangles that share a
// vertex are smoothed together; to keep an edge hard, its two sides need separate vertices.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(vertices_.size(), Vector3::zero);
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        const Vector3& a = vertices_[triangles_[i]];
        const Vector3& b = vertices_[triangles_[i + 1]];
        const Vector3& c = vertices_[triangles_[i + 2]];
        // Clockwise front faces: this cross product points out of the front.
        const Vector3 face = Vector3::Cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) {
            normals[triangles_[i + k]] += face;
        }
    }
    for (Vector3& normal : normals) {
        normal = normal.normalized();
    }
    normals_ = std::move(normals);
    Changed();
}

namespace {

/// Collects the channels while a shape is generated, then hands them to a mesh in one go.
struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    std::vector<std::uint32_t> indices;

    std::uint32_t Vertex(const Vector3& position, const Vector3& normal, const Vector2& texture,
                         const Color& color = Color::white) {
        positions.push_back(position);
        normals.push_back(normal);
        uv.push_back(texture);
        colors.push_back(color);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }

    /// Adds the triangle wound so that its front faces `outward`.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward) {
        // Callers need not care about corner order: if the cross product points away from
        // `outward`, swapping two corners turns the front round.
        const Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (Vector3::Dot(face, outward) < 0.0f) {
            std::swap(b, c);
        }
        indices.insert(indices.end(), {a, b, c});
    }

    /// A flat rectangle centred on `center`, facing `normal`, `up` along its second side.
    void Face(const Vector3& center, const Vector3& normal, const Vector3& up, float width, float height,
              const Color& color = Color::white) {
        // Seen from the front, normal × up points to the right: for (0, 0, -1) and (0, 1, 0) it is
        // (1, 0, 0), so texture u grows rightwards. `normal` and `up` must be perpendicular unit
        // vectors, or the sides change length.
        const Vector3 right = Vector3::Cross(normal, up) * (width * 0.5f);
        const Vector3 upHalf = up * (height * 0.5f);
        const auto topLeft = Vertex(center - right + upHalf, normal, {0, 1}, color);
        const auto topRight = Vertex(center + right + upHalf, normal, {1, 1}, color);
        const auto bottomRight = Vertex(center + right - upHalf, normal, {1, 0}, color);
        const auto bottomLeft = Vertex(center - right - upHalf, normal, {0, 0}, color);
        Triangle(topLeft, topRight, bottomRight, normal);
        Triangle(topLeft, bottomRight, bottomLeft, normal);
    }

    /// A filled disc (a fan) facing `normal`.
    void Disc(const Vector3& center, const Vector3& normal, const Vector3& up, float radius, int segments,
              const Color& color) {
        const Vector3 right = Vector3::Cross(normal, up);
        const auto middle = Vertex(center, normal, {0.5f, 0.5f}, color);
        std::uint32_t first = 0;
        std::uint32_t previous = 0;
        // Runs one step past the last rim point. At i = segments it reuses the first rim vertex,
        // which closes the ring without a duplicate or a rounding gap, so 12 segments give 13
        // vertices and 12 triangles.
        for (int i = 0; i <= segments; ++i) {
            const float angle =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            const auto current = (i == segments) ? first
                                                 : Vertex(center + (right * c + up * s) * radius, normal,
                                                          {0.5f + 0.5f * c, 0.5f + 0.5f * s}, color);
            if (i == 0) {
                first = current;
            } else {
                Triangle(middle, previous, current, normal);
            }
            previous = current;
        }
    }

    std::unique_ptr<Mesh> Make(std::string name) {
        auto mesh = std::make_unique<Mesh>(std::move(name));
        // Vertices go first because the other setters check their lengths and indices against
        // them. The lists are moved out, so a Builder makes one mesh.
        mesh->SetVertices(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUV(std::move(uv));
        mesh->SetColors(std::move(colors));
        mesh->SetTriangles(std::move(indices));
        return mesh;
    }
};

struct DieFace {
    Vector3 normal;
    Vector3 up;
    int value;
};

// The face numbering of the physics dice: each face marker reports the number on the face
// opposite it, so the face pointing up is read when its opposite touches the floor.
constexpr std::array<DieFace, 6> kDieFaces = {{
    {{0, 1, 0}, {0, 0, 1}, 1},
    {{1, 0, 0}, {0, 1, 0}, 2},
    {{0, 0, 1}, {0, 1, 0}, 3},
    {{0, 0, -1}, {0, 1, 0}, 4},
    {{-1, 0, 0}, {0, 1, 0}, 5},
    {{0, -1, 0}, {0, 0, -1}, 6},
}};

// Each face centre lies half a unit out along its normal, which gives a cube of side 1 around the
// origin. Its 24 vertices, four per face, keep the edges hard.
void BoxFaces(Builder& builder, const Color& color) {
    for (const DieFace& face : kDieFaces) {
        builder.Face(face.normal * 0.5f, face.normal, face.up, 1.0f, 1.0f, color);
    }
}

}  // namespace

std::unique_ptr<Mesh> Mesh::Box() {
    Builder builder;
    BoxFaces(builder, Color::white);
    return builder.Make("Box");
}

std::unique_ptr<Mesh> Mesh::Die() {
    Builder builder;
    BoxFaces(builder, Color::white);
    // Pips are dark discs standing a hair above their face, so they never fight the face for depth.
    const Color pip(0.08f, 0.08f, 0.1f, 1.0f);
    constexpr float kSpread = 0.25f;
    constexpr float kRadius = 0.085f;
    constexpr float kLift = 0.002f;
    // Pip places on a 3 × 3 grid (column, row from -1 to 1), per face value.
    static const std::array<std::vector<std::array<int, 2>>, 6> layouts = {{
        {{0, 0}},
        {{-1, 1}, {1, -1}},
        {{-1, 1}, {0, 0}, {1, -1}},
        {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}},
        {{-1, 1}, {1, 1}, {0, 0}, {-1, -1}, {1, -1}},
        {{-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}},
    }};
    for (const DieFace& face : kDieFaces) {
        const Vector3 right = Vector3::Cross(face.normal, face.up);
        for (const auto& place : layouts[static_cast<std::size_t>(face.value - 1)]) {
            // For value 2, on the +x face, `right` is (0, 0, 1), so the place (-1, 1) puts a pip
            // at (0.502, 0.25, -0.25).
            const Vector3 center = face.normal * (0.5f + kLift) +
                                   right * (kSpread * static_cast<float>(place[0])) +
                                   face.up * (kSpread * static_cast<float>(place[1]));
            builder.Disc(center, face.normal, face.up, kRadius, 12, pip);
        }
    }
    return builder.Make("Die");
}

// Two units high and one across, centred on the origin. Side and discs have separate rim vertices,
// so the shading breaks at the edge; n segments give 6n + 2 vertices and 4n triangles, so the
// least, 3, gives 20 and 12.
std::unique_ptr<Mesh> Mesh::Cylinder(int segments) {
    segments = std::clamp(segments, 3, 256);
    Builder builder;
    constexpr float kRadius = 0.5f;
    constexpr float kHalfHeight = 1.0f;
    for (int i = 0; i < segments; ++i) {
        const float a0 =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 n0(std::cos(a0), 0, std::sin(a0));
        const Vector3 n1(std::cos(a1), 0, std::sin(a1));
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const auto b0 = builder.Vertex(n0 * kRadius + Vector3(0, -kHalfHeight, 0), n0, {u0, 0});
        const auto b1 = builder.Vertex(n1 * kRadius + Vector3(0, -kHalfHeight, 0), n1, {u1, 0});
        const auto t0 = builder.Vertex(n0 * kRadius + Vector3(0, kHalfHeight, 0), n0, {u0, 1});
        const auto t1 = builder.Vertex(n1 * kRadius + Vector3(0, kHalfHeight, 0), n1, {u1, 1});
        const Vector3 outward = (n0 + n1).normalized();
        builder.Triangle(b0, t0, t1, outward);
        builder.Triangle(b0, t1, b1, outward);
    }
    builder.Disc({0, kHalfHeight, 0}, Vector3::up, Vector3::forward, kRadius, segments, Color::white);
    builder.Disc({0, -kHalfHeight, 0}, Vector3::down, Vector3::back, kRadius, segments, Color::white);
    return builder.Make("Cylinder");
}

std::unique_ptr<Mesh> Mesh::Cone(int segments) {
    segments = std::clamp(segments, 3, 256);
    Builder builder;
    constexpr float kRadius = 0.5f;
    constexpr float kHeight = 1.0f;
    const Vector3 apex(0, kHeight * 0.5f, 0);
    // The side's normals lean up by the slope of the cone.
    const float slope = kRadius / kHeight;
    for (int i = 0; i < segments; ++i) {
        const float a0 =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i + 1) / static_cast<float>(segments);
        const float am = 0.5f * (a0 + a1);
        const Vector3 d0(std::cos(a0), 0, std::sin(a0));
        const Vector3 d1(std::cos(a1), 0, std::sin(a1));
        const Vector3 n0 = (d0 + Vector3(0, slope, 0)).normalized();
        const Vector3 n1 = (d1 + Vector3(0, slope, 0)).normalized();
        const Vector3 nm = (Vector3(std::cos(am), 0, std::sin(am)) + Vector3(0, slope, 0)).normalized();
        const float u0 = static_cast<float>(i) / static_cast<float>(segments);
        const float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const auto b0 = builder.Vertex(d0 * kRadius + Vector3(0, -kHeight * 0.5f, 0), n0, {u0, 0});
        const auto b1 = builder.Vertex(d1 * kRadius + Vector3(0, -kHeight * 0.5f, 0), n1, {u1, 0});
        // The apex is added once per slice, because each slice needs its own normal there,
        // pointing through the slice's middle, with texture u halfway between its edges.
        const auto top = builder.Vertex(apex, nm, {0.5f * (u0 + u1), 1});
        builder.Triangle(b0, top, b1, nm);
    }
    builder.Disc({0, -kHeight * 0.5f, 0}, Vector3::down, Vector3::back, kRadius, segments, Color::white);
    return builder.Make("Cone");
}

std::unique_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
    segments = std::clamp(segments, 3, 256);
    rings = std::clamp(rings, 2, 256);
    Builder builder;
    constexpr float kRadius = 0.5f;
    // Rings run from the bottom pole (v = 0) to the top one (v = 1). Each has segments + 1
    // vertices: the last sits where the first does but carries u = 1 rather than 0, so the texture
    // does not run backwards across the seam.
    for (int ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / static_cast<float>(rings);
        const float polar = std::numbers::pi_v<float> * v;
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const float azimuth = 2.0f * std::numbers::pi_v<float> * u;
            const Vector3 normal(std::sin(polar) * std::cos(azimuth), -std::cos(polar),
                                 std::sin(polar) * std::sin(azimuth));
            builder.Vertex(normal * kRadius, normal, {u, v});
        }
    }
    // A ring starts at its number times the stride. With 4 segments the stride is 5, so the cell
    // at ring 1, i = 2 has a = 7, b = 8, c = 12 and d = 13.
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int ring = 0; ring < rings; ++ring) {
        for (int i = 0; i < segments; ++i) {
            const auto a = static_cast<std::uint32_t>(ring) * stride + static_cast<std::uint32_t>(i);
            const auto b = a + 1;
            const auto c = a + stride;
            const auto d = c + 1;
            const Vector3 outward =
                (builder.normals[a] + builder.normals[b] + builder.normals[c] + builder.normals[d])
                    .normalized();
            // The poles' degenerate triangles are left out.
            if (ring != 0) {
                // In ring 0, a and b coincide at the bottom pole; in the last ring c and d
                // coincide at the top. With 4 segments and 2 rings, 8 of 16 triangles remain.
                builder.Triangle(a, b, d, outward);
            }
            if (ring != rings - 1) {
                builder.Triangle(a, d, c, outward);
            }
        }
    }
    return builder.Make("Sphere");
}

// Ten units square in the xz plane, centred on the origin: 11 × 11 vertices, one unit apart, make
// 100 cells of two triangles.
std::unique_ptr<Mesh> Mesh::Plane() {
    Builder builder;
    constexpr int kCells = 10;
    for (int row = 0; row <= kCells; ++row) {
        for (int column = 0; column <= kCells; ++column) {
            const float u = static_cast<float>(column) / kCells;
            const float v = static_cast<float>(row) / kCells;
            builder.Vertex({-5.0f + 10.0f * u, 0, -5.0f + 10.0f * v}, Vector3::up, {u, v});
        }
    }
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            const auto a = static_cast<std::uint32_t>(row * (kCells + 1) + column);
            const auto c = a + kCells + 1;
            // In the first cell the corners (-5, -5), (-4, -5), (-4, -4) in x and z give a cross
            // product that points down, so Triangle swaps the last two.
            builder.Triangle(a, a + 1, c + 1, Vector3::up);
            builder.Triangle(a, c + 1, c, Vector3::up);
        }
    }
    return builder.Make("Plane");
}

std::unique_ptr<Mesh> Mesh::Quad() {
    Builder builder;
    builder.Face(Vector3::zero, Vector3::back, Vector3::up, 1.0f, 1.0f);
    return builder.Make("Quad");
}

namespace {

// Shapes made so far, by canonical name. Each mesh is held by unique_ptr, so pointers given out
// stay valid when the vector grows.
struct BuiltinMeshes {
    std::vector<std::pair<std::string, std::unique_ptr<Mesh>>> made;
};

// Ignores case and accepts two aliases, so "CUBE" gives "Box" and "sphere" gives "Sphere"; an
// unknown name gives an empty string. The cast to unsigned char matters because tolower is
// undefined for negative values other than EOF.
std::string Canonical(std::string_view name) {
    std::string lower;
    for (char c : name) {
        lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (lower == "cube") {
        return "Box";
    }
    if (lower == "dice") {
        return "Die";
    }
    for (const std::string& known : Mesh::BuiltinNames()) {
        std::string knownLower;
        for (char c : known) {
            knownLower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        if (knownLower == lower) {
            return known;
        }
    }
    return {};
}

}  // namespace

const std::vector<std::string>& Mesh::BuiltinNames() {
    static const std::vector<std::string> names = {"Box",    "Die",   "Cylinder", "Cone",
                                                   "Sphere", "Plane", "Quad"};
    return names;
}

// Null when no Runtime is current or the name is unknown. The cache owns the result and gives the
// same mesh to each caller, so changing it changes it for all of them.
Mesh* Mesh::Builtin(std::string_view name) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        return nullptr;
    }
    const std::string canonical = Canonical(name);
    if (canonical.empty()) {
        return nullptr;
    }
    auto& cache = runtime->Service<BuiltinMeshes>();
    for (auto& [known, mesh] : cache.made) {
        if (known == canonical) {
            return mesh.get();
        }
    }
    std::unique_ptr<Mesh> mesh;
    if (canonical == "Box") {
        mesh = Box();
    } else if (canonical == "Die") {
        mesh = Die();
    } else if (canonical == "Cylinder") {
        mesh = Cylinder();
    } else if (canonical == "Cone") {
        mesh = Cone();
    } else if (canonical == "Sphere") {
        mesh = Sphere();
    } else if (canonical == "Plane") {
        mesh = Plane();
    } else {
        // Canonical returns only names from BuiltinNames, so Quad is the one left. A name added
        // there needs a branch here, or it would produce a quad.
        mesh = Quad();
    }
    Mesh* raw = mesh.get();
    cache.made.emplace_back(canonical, std::move(mesh));
    return raw;
}

// Picks the face whose normal lies closest to the given direction in the die's own space: (0.1,
// -0.9, 0.2) gives 6. On a tie the face earlier in the table wins, so a direction halfway between
// +y and +x gives 1.
int Mesh::DieFaceValue(const Vector3& localNormal) {
    int best = 1;
    float bestDot = -2.0f;
    const Vector3 direction = localNormal.normalized();
    for (const DieFace& face : kDieFaces) {
        const float dot = Vector3::Dot(face.normal, direction);
        if (dot > bestDot) {
            bestDot = dot;
            best = face.value;
        }
    }
    return best;
}

// The reverse lookup of DieFaceValue: 1 to 6 are found and other values throw.
Vector3 Mesh::DieFaceNormal(int value) {
    for (const DieFace& face : kDieFaces) {
        if (face.value == value) {
            return face.normal;
        }
    }
    throw std::out_of_range("Mesh::DieFaceNormal: a die has no face " + std::to_string(value));
}

}  // namespace Engine
