#pragma once

#include <cstddef>
#include <vector>

#include <epoxy/gl.h>

#include "platform/gl/GlShaders.h"

namespace Engine {

struct Color;
struct Rect;
class Matrix4x4;
struct Vector3;

/// The one stream of quad vertices the renderer's passes share (sprites, 3-D text, particles, UI,
/// overlays): a pass lists its vertices, uploads them in one go (the buffer grows and is never
/// shrunk, so a frame like the last allocates nothing) and draws stretches of them with the quad
/// program. Used and destroyed with the renderer's context current.
class GlQuadStream {
public:
    struct Vertex {
        float x, y, z;
        float u, v;
        float r, g, b, a;
    };

    GlQuadStream();
    ~GlQuadStream();
    GlQuadStream(const GlQuadStream&) = delete;
    GlQuadStream& operator=(const GlQuadStream&) = delete;

    /// The vertices listed so far, three per triangle.
    std::vector<Vertex>& vertices() { return vertices_; }
    void Clear() { vertices_.clear(); }
    /// Two triangles; corners in this order: bottom-left, bottom-right, top-right, top-left.
    void PushQuad(const Vector3 corners[4], const Rect& uv, const Color& color);
    /// A rectangle in `world`'s local plane (z = 0).
    void PushRect(const Matrix4x4& world, const Rect& local, const Rect& uv, const Color& color);

    /// Sends the listed vertices to the stream buffer and leaves its vertex array bound.
    void Upload();
    /// Draws `count` uploaded vertices from `first` with the quad program (already in use).
    void Draw(const GlShaders::QuadProgram& program, std::size_t first, std::size_t count, GLuint texture,
              int mode, float alphaCutoff) const;

private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    std::size_t capacity_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace Engine
