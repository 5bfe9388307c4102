/*
 * Collects quads as plain triangles in memory and draws ranges of them from one GL buffer. A pass
 * calls Clear(), pushes its quads, calls Upload() and then Draw() for each stretch; vertices
 * pushed after Upload() are not in the buffer yet. Upload() overwrites the buffer from the start,
 * so one pass must issue its draws before the next one uploads.
 */
#include "platform/gl/GlQuadStream.h"

#include <algorithm>
#include <cstddef>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"

namespace Engine {

GlQuadStream::GlQuadStream() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    constexpr GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);
}

GlQuadStream::~GlQuadStream() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

// Splits the quad along the diagonal from bottom-left to top-right into six vertices, so with only
// quads pushed, quad n (from 0) starts at vertex 6n.
void GlQuadStream::PushQuad(const Vector3 corners[4], const Rect& uv, const Color& color) {
    const float us[4] = {uv.x, uv.x + uv.width, uv.x + uv.width, uv.x};
    const float vs[4] = {uv.y, uv.y, uv.y + uv.height, uv.y + uv.height};
    constexpr int order[6] = {0, 1, 2, 0, 2, 3};
    for (int index : order) {
        vertices_.push_back({corners[index].x, corners[index].y, corners[index].z, us[index], vs[index],
                             color.r, color.g, color.b, color.a});
    }
}

void GlQuadStream::PushRect(const Matrix4x4& world, const Rect& local, const Rect& uv, const Color& color) {
    const Vector3 corners[4] = {
        world.MultiplyPoint3x4({local.x, local.y, 0}),
        world.MultiplyPoint3x4({local.x + local.width, local.y, 0}),
        world.MultiplyPoint3x4({local.x + local.width, local.y + local.height, 0}),
        world.MultiplyPoint3x4({local.x, local.y + local.height, 0}),
    };
    PushQuad(corners, uv, color);
}

void GlQuadStream::Upload() {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const std::size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > capacity_) {
        // At least doubling keeps reallocations rare. With 36 byte vertices three quads need 648
        // bytes; from a capacity of 432 the buffer grows to 864.
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());
    }
}

// `first` and `count` are vertices, not quads: the second quad alone is first 6, count 6. The
// vertex array is not bound here, so it must still be bound from Upload().
void GlQuadStream::Draw(const GlShaders::QuadProgram& program, std::size_t first, std::size_t count,
                        GLuint texture, int mode, float alphaCutoff) const {
    if (count == 0) {
        return;
    }
    glUniform1i(program.mode, mode);
    glUniform1f(program.alphaCutoff, alphaCutoff);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
}

}  // namespace Engine
