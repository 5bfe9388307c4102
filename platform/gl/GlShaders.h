#pragma once

#include <epoxy/gl.h>

namespace Engine {

/// The renderer's two GL programs, compiled and linked for the context current at construction
/// (OpenGL 3.3 core, or OpenGL ES 3.0: the sources keep to what both accept and differ only in
/// their first lines), with the locations of their uniforms. Used and destroyed with that context
/// current.
///
/// - The mesh program lights opaque and translucent meshes: one directional light plus ambient,
///   material colour × texture × vertex colour.
/// - The quad program draws screen or world quads from the quad stream: a colour texture, a
///   coverage texture (glyph pages: red is alpha) or a round dot (particles), selected by `mode`.
class GlShaders {
public:
    struct MeshProgram {
        GLuint id = 0;
        GLint model = -1, viewProjection = -1, normalMatrix = -1, textureTransform = -1, texture = -1,
              color = -1, toLight = -1, lightColor = -1, ambient = -1;
    };
    struct QuadProgram {
        GLuint id = 0;
        GLint matrix = -1, texture = -1, mode = -1, alphaCutoff = -1;
    };
    /// What the quad program's `mode` selects.
    static constexpr int kColourTexture = 0;
    static constexpr int kCoverageTexture = 1;
    static constexpr int kRoundDot = 2;

    /// Compiles both programs; std::runtime_error with the driver's message when one does not
    /// compile or link (nothing is left behind then).
    explicit GlShaders(bool es);
    ~GlShaders();
    GlShaders(const GlShaders&) = delete;
    GlShaders& operator=(const GlShaders&) = delete;

    const MeshProgram& mesh() const { return mesh_; }
    const QuadProgram& quad() const { return quad_; }

private:
    MeshProgram mesh_;
    QuadProgram quad_;
};

}  // namespace Engine
