/*
 * Draws a frame with OpenGL (desktop 3.3 or ES 3.0) from the scene's registered components,
 * keeping GPU copies of their data between frames. Render sweeps copies of dead objects, clears
 * the framebuffer, runs DrawCamera per camera in depth order, then draws UI canvases and overlays
 * over the whole framebuffer. Within a camera, meshes go first because opaque ones write the depth
 * that blended meshes, sprites, texts and particles are then tested against. The passes share
 * State's scratch vectors and one stream buffer, so a pass must issue its draws before the next
 * one refills them. A current GL context is needed from construction to destruction.
 */
#include "platform/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <epoxy/gl.h>

#include "platform/camera/Camera.h"
#include "platform/camera/RenderRegistry.h"
#include "platform/font/Font.h"
#include "platform/font/TextLayout.h"
#include "platform/log/LogConsole.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRendererBase.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteMask.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UIDrawList.h"

namespace Engine {

namespace {

// Both dialects take the same bodies: only the first lines differ.
constexpr const char* kDesktopHeader = "#version 330 core\n";
// GLSL ES gives fragment shaders no default float precision, so the precision lines must come
// before the shared bodies. The version line has to stay first in the source, which is why the
// headers are prepended.
constexpr const char* kEsHeader = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Texture tiling is applied here: with scale (2, 2) and offset (0.5, 0), a vertex uv of (1, 1)
// becomes (2.5, 2). Normals use their own matrix, so a non-uniform scale in the model matrix does
// not tilt them off the surface.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat4 uNormalMatrix;
uniform vec4 uTextureTransform;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
    vNormal = mat3(uNormalMatrix) * aNormal;
    vUV = aUV * uTextureTransform.xy + uTextureTransform.zw;
    vColor = aColor;
}
)";

constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor * texture(uTexture, vUV);
    vec3 normal = normalize(vNormal);
    float diffuse = max(dot(normal, uToLight), 0.0);
    fragColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse), base.a);
}
)";

// uMatrix is the camera's view-projection for sprites, texts and particles, and a pixel-to-clip
// matrix for canvases and overlays. Vertices arrive already transformed to world or pixel space,
// so quads of many objects can share one draw.
constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uMatrix * vec4(aPosition, 1.0);
    vUV = aUV;
    vColor = aColor;
}
)";

// uMode: 0 a colour texture, 1 a coverage texture (glyphs: red is alpha), 2 a round dot (particles).
constexpr const char* kQuadFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
uniform float uAlphaCutoff;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (uMode == 1) {
        color.a *= texture(uTexture, vUV).r;
    } else if (uMode == 2) {
        float r = length(vUV * 2.0 - vec2(1.0));
        color.a *= clamp((1.0 - r) * 3.0, 0.0, 1.0);
    } else {
        color *= texture(uTexture, vUV);
    }
    if (color.a <= uAlphaCutoff) {
        discard;
    }
    fragColor = color;
}
)";

// Nine tightly packed floats, 36 bytes a vertex. The constructor describes this layout to GL by
// offsetof, and PushQuad, DrawCanvases and DrawOverlayBatch fill it by position, so a change of
// field order must reach all of them.
struct QuadVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

/// The driver's message for a shader or program that failed (the getters differ only by name).
template <class GetParameter, class GetLog>
std::string InfoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
    // The length GL reports counts the terminating zero and is 0 when there is no log. At least
    // one byte is kept so that GL has somewhere to write.
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log;
}

// Returns a compiled shader the caller must delete, or throws with the driver's log after deleting
// the failed one.
GLuint Compile(GLenum kind, const std::string& source) {
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        throw std::runtime_error("a shader does not compile: " + log);
    }
    return shader;
}

// Builds a program from two bodies under the same dialect header. It either returns a linked
// program owned by the caller or throws with no GL object left behind.
GLuint Link(const std::string& header, const char* vertex, const char* fragment) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, header + vertex);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, header + fragment);
    } catch (...) {
        // The vertex shader already exists at this point and nothing else would free it once the
        // exception leaves.
        glDeleteShader(vs);
        throw;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes away together with the program,
    // so both the success and the failure path need to delete nothing but the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program);
        throw std::runtime_error("the shaders do not link: " + log);
    }
    return program;
}

// Locations start at -1, which is also what GL returns for a uniform the driver removed; setting a
// uniform at -1 is silently ignored.
struct MeshProgram {
    GLuint id = 0;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, textureTransform = -1, texture = -1, color = -1,
          toLight = -1, lightColor = -1, ambient = -1;
};

// One program serves the flat passes; DrawQuads switches its behaviour through mode and
// alphaCutoff between draws.
struct QuadProgram {
    GLuint id = 0;
    GLint matrix = -1, texture = -1, mode = -1, alphaCutoff = -1;
};

// Buffers for one mesh, keyed by instance id. The reference tells Sweep when the mesh has died,
// and version is that of the data last uploaded, with 0 standing for nothing uploaded yet.
struct GpuMesh {
    Ref<Mesh> mesh;
    std::uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
};

// The reference does not serve drawing; Sweep tests it to learn that the texture object is gone
// and its GL name can be deleted.
struct GpuTexture {
    Ref<Texture2D> texture;
    GLuint id = 0;
};

// Looked up by atlas address and page number together. The stored pointer is compared but not
// followed, since the atlas passed to AtlasPageFor supplies the pixels.
struct GpuAtlasPage {
    Ref<Font> font;  // the atlas's owner when known; a page of a dead font is dropped
    const GlyphAtlas* atlas = nullptr;
    int page = 0;
    std::uint64_t version = 0;
    GLuint id = 0;
};

// The finished layout of a text along with the inputs it was made from, so TextFor can tell
// whether it still holds. Colour and transform are absent because DrawTexts applies them
// afterwards.
struct CachedText {
    Ref<TextMesh> owner;
    std::string text;
    int fontSize = 0;
    float lineSpacing = 0.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    std::uint64_t atlasVersion = 0;
    std::vector<GlyphQuad> quads;
};

// A draw waiting for its turn. Blended meshes put view depth in key1; sprites put the sorting
// order in key1 and view depth in key2.
struct SortedItem {
    float key1 = 0.0f;
    float key2 = 0.0f;
    const Component* item = nullptr;
    /// Where it was listed: the last key, so the order is stable without stable_sort's buffer.
    std::size_t order = 0;
};

// Tests the object's layer against the camera's 32-bit mask: a mask of 5 (binary 101) shows layers
// 0 and 2, and -1 shows all 32. Layers outside 0 to 31 are hidden, which also keeps the shift
// within the width of the type.
bool Visible(const Component& component, int cullingMask) {
    const SceneObject* object = component.sceneObject();
    if (!object) {
        return false;
    }
    const int layer = object->layer();
    // The mask is shifted as unsigned so that a negative one, with bit 31 set, brings in zeros
    // instead of copies of its sign.
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u) != 0;
}

// Makes a 1x1 texture, so the same colour is sampled at whatever uv a quad or mesh has.
GLuint MakeSolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    const std::uint8_t pixel[4] = {r, g, b, a};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // GL's default minification filter expects mipmaps; without them the texture would be
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

}  // namespace

// Holds the GL objects, caches and scratch storage. Its address must stay fixed, because
// overlayDraw captures a reference to it.
struct GlRenderer::State {
    bool es = false;
    MeshProgram meshProgram;
    QuadProgram quadProgram;
    GLuint quadVao = 0;
    GLuint quadVbo = 0;
    std::size_t quadCapacity = 0;
    // Bound where no texture is wanted: multiplying by white leaves the vertex or material colour
    // as it is, so untextured drawing needs no shader of its own.
    GLuint white = 0;
    GLuint magenta = 0;

    // GPU copies by instance id. References to entries survive later insertions in these maps;
    // erasing is done in Sweep, before a frame's drawing starts.
    std::unordered_map<InstanceId, GpuMesh> meshes;
    std::unordered_map<InstanceId, GpuTexture> textures;
    std::vector<GpuAtlasPage> atlasPages;
    std::unordered_map<InstanceId, CachedText> texts;
    std::unordered_set<InstanceId> reportedMissing;
    std::vector<Overlay> overlays;

    // Per-frame scratch, kept so an unchanged frame allocates nothing.
    struct UiRun {
        UITextureSource texture;
        std::size_t first = 0;
        std::size_t count = 0;
    };
    // These vectors are cleared rather than recreated, so they keep their capacity. Passes reuse
    // sorted and quads, whose contents are valid just until the next pass begins.
    std::vector<UICanvasDrawList> uiLists;
    std::vector<UiRun> uiRuns;
    std::vector<SortedItem> sorted;
    std::vector<QuadVertex> quads;
    std::vector<Camera*> cameras;
    // Stands in for a mesh renderer that has no material.
    Material defaultMaterial{"Default"};
    OverlayDraw overlayDraw;
    int frame = 0;

    // View of the camera being drawn, set by DrawCamera before its passes run. ViewDepth, the
    // particle quads and BeginWorldQuads read it, so they are meaningful only within that camera.
    Matrix4x4 viewProjection;
    Vector3 cameraPosition;
    Vector3 cameraForward;
    Vector3 cameraRight;
    Vector3 cameraUp;

    // Logs once per owner, since insert reports success just the first time an id is seen. Without
    // this a missing texture would log a warning on each frame.
    void ReportMissing(const Object& owner, const std::string& what) {
        if (reportedMissing.insert(owner.GetInstanceID()).second) {
            LogConsole::Warning("Renderer: " + what + " of '" + owner.name() +
                                "' is missing; drawn in magenta");
        }
    }

    // Finds or creates the GL texture for an image. The pixels are uploaded when the entry is made
    // and later calls return the same name. A null or zero-sized texture gives magenta.
    GLuint TextureFor(Texture2D* texture) {
        if (!texture || texture->width() <= 0 || texture->height() <= 0) {
            return magenta;
        }
        auto [it, made] = textures.try_emplace(texture->GetInstanceID());
        GpuTexture& gpu = it->second;
        if (made) {
            gpu.texture = texture;
            glGenTextures(1, &gpu.id);
            glBindTexture(GL_TEXTURE_2D, gpu.id);
            // RGBA rows are a multiple of 4 bytes at any width, so an alignment of 4 adds no
            // padding.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, texture->pixels().data());
            // A single level is uploaded, so the filter must not be one that uses mipmaps.
            // Clamping keeps linear filtering at the border from blending in the opposite edge.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        return gpu.id;
    }

    // Finds or creates the texture of one glyph page and uploads it again when its version has
    // moved, which happens as new glyphs are rasterised. Call it after the layouts whose glyphs
    // are to be drawn, or the upload may lack them. The owner may be null.
    GLuint AtlasPageFor(const GlyphAtlas& atlas, int page, Font* owner) {
        const auto pixels = atlas.pagePixels(page);
        if (pixels.empty()) {
            // White has a red value of 1, so in coverage mode a quad of a page without pixels is
            // drawn solid.
            return white;
        }
        GpuAtlasPage* entry = nullptr;
        for (auto& candidate : atlasPages) {
            if (candidate.atlas == &atlas && candidate.page == page) {
                entry = &candidate;
                break;
            }
        }
        if (!entry) {
            // Version 0 marks the new texture as holding no pixels, so the comparison below
            // uploads any page whose version is not 0.
            atlasPages.push_back({owner, &atlas, page, 0, 0});
            entry = &atlasPages.back();
            glGenTextures(1, &entry->id);
            glBindTexture(GL_TEXTURE_2D, entry->id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        const std::uint64_t version = atlas.pageVersion(page);
        if (entry->version != version) {
            glBindTexture(GL_TEXTURE_2D, entry->id);
            // A page row has one byte per pixel, so its length need not be a multiple of 4. With
            // an alignment of 4, GL would expect padding after rows of, say, 510 bytes and skew
            // the image. The usual 4 is restored afterwards.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.pageSize(), atlas.pageSize(), 0, GL_RED,
                         GL_UNSIGNED_BYTE, pixels.data());
            glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            entry->version = version;
        }
        return entry->id;
    }

    // Returns the mesh's buffers, uploading when its version differs from the one recorded, or
    // null if there is nothing to draw. The pointer stays valid until Sweep erases the entry.
    const GpuMesh* MeshFor(Mesh& mesh) {
        if (mesh.vertices().empty() || mesh.triangles().empty()) {
            return nullptr;
        }
        auto [it, made] = meshes.try_emplace(mesh.GetInstanceID());
        GpuMesh& gpu = it->second;
        if (made) {
            gpu.mesh = &mesh;
            glGenVertexArrays(1, &gpu.vao);
            glGenBuffers(1, &gpu.vbo);
            glGenBuffers(1, &gpu.ibo);
        }
        if (gpu.version != mesh.version()) {
            // Interleaved: position, normal, uv, colour.
            constexpr std::size_t kFloats = 12;
            std::vector<float> data(mesh.vertices().size() * kFloats);
            // Normals, uv and colours are optional, but one that is present is indexed by vertex
            // and so needs an entry for each. The defaults are an upward normal, uv (0, 0) and
            // white.
            const bool hasNormals = !mesh.normals().empty();
            const bool hasUV = !mesh.uv().empty();
            const bool hasColors = !mesh.colors().empty();
            for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
                float* v = data.data() + i * kFloats;
                const Vector3& p = mesh.vertices()[i];
                const Vector3 n = hasNormals ? mesh.normals()[i] : Vector3::up;
                const Vector2 t = hasUV ? mesh.uv()[i] : Vector2();
                const Color c = hasColors ? mesh.colors()[i] : Color::white;
                const float values[kFloats] = {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a};
                std::memcpy(v, values, sizeof(values));
            }
            // The vertex array must be bound first: it records the index buffer binding and the
            // attribute pointers set below, so DrawMesh has to bind nothing else.
            glBindVertexArray(gpu.vao);
            glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                         GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(std::uint32_t)),
                         mesh.triangles().data(), GL_STATIC_DRAW);
            // Twelve floats make a stride of 48 bytes. The offsets count floats, so colour at 8
            // starts at byte 32; the order matches attribute locations 0 to 3 in the mesh vertex
            // shader.
            const GLsizei stride = kFloats * sizeof(float);
            const std::size_t offsets[4] = {0, 3, 6, 8};
            const GLint sizes[4] = {3, 3, 2, 4};
            for (GLuint attribute = 0; attribute < 4; ++attribute) {
                glEnableVertexAttribArray(attribute);
                glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<const void*>(offsets[attribute] * sizeof(float)));
            }
            // Unbinding keeps a later index buffer binding from being recorded in this mesh's
            // vertex array.
            glBindVertexArray(0);
            gpu.indexCount = static_cast<GLsizei>(mesh.triangles().size());
            // Recorded after the upload, so the next call with an unchanged mesh skips all of
            // this.
            gpu.version = mesh.version();
        }
        return &gpu;
    }

    /// Lets go of the GPU copies of objects that died.
    void Sweep() {
        // erase returns the next entry, so the iterator advances by hand only when nothing was
        // removed.
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (!it->second.mesh) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = meshes.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (!it->second.texture) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = atlasPages.begin(); it != atlasPages.end();) {
            // A page without an owner also has an empty reference, so WasAssigned separates it
            // from a page whose font died. Dropping the dead ones matters because the lookup goes
            // by address, and a new atlas could be given the address of an old one.
            if (it->font.WasAssigned() && !it->font) {
                glDeleteTextures(1, &it->id);
                it = atlasPages.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = texts.begin(); it != texts.end();) {
            // A cached text holds no GL objects, so erasing the entry is enough.
            it = it->second.owner ? std::next(it) : texts.erase(it);
        }
    }

    // Draws a stretch of the uploaded vertices; first and count are in vertices, not quads. It
    // relies on the quad program being in use and on UploadQuads having left the quad vertex array
    // bound.
    void DrawQuads(std::size_t first, std::size_t count, GLuint texture, int mode, float alphaCutoff) {
        if (count == 0) {
            return;
        }
        glUniform1i(quadProgram.mode, mode);
        glUniform1f(quadProgram.alphaCutoff, alphaCutoff);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    }

    /// Sends the frame's quad vertices to the stream buffer (growing it when needed).
    void UploadQuads() {
        glBindVertexArray(quadVao);
        glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
        const std::size_t bytes = quads.size() * sizeof(QuadVertex);
        if (bytes > quadCapacity) {
            // Growing at least twofold keeps reallocations rare: with room for 10 quads (2160
            // bytes), 12 quads (2592) raise it to 4320, while 30 quads (6480) take exactly what
            // they need. The buffer keeps its name, so the attribute pointers stay valid.
            quadCapacity = std::max(bytes, quadCapacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes > 0) {
            // Writing starts at byte 0 and replaces the previous pass's vertices, which is why
            // that pass must have issued its draws already.
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quads.data());
        }
    }

    // Appends 6 vertices, two triangles sharing the diagonal from bottom-left to top-right.
    // Callers that step through the stream depend on this count. A negative uv width or height
    // mirrors the image, as it swaps which edge samples which side.
    void PushQuad(const Vector3 corners[4], const Rect& uv, const Color& color) {
        // Corners: bottom-left, bottom-right, top-right, top-left.
        const float us[4] = {uv.x, uv.x + uv.width, uv.x + uv.width, uv.x};
        const float vs[4] = {uv.y, uv.y, uv.y + uv.height, uv.y + uv.height};
        constexpr int order[6] = {0, 1, 2, 0, 2, 3};
        for (int index : order) {
            quads.push_back({corners[index].x, corners[index].y, corners[index].z, us[index], vs[index],
                             color.r, color.g, color.b, color.a});
        }
    }

    // Places a rectangle of the local z = 0 plane in the world. The transform is applied on the
    // CPU, so quads with different transforms can go out in one draw.
    void PushRect(const Matrix4x4& world, const Rect& local, const Rect& uv, const Color& color) {
        const Vector3 corners[4] = {
            world.MultiplyPoint3x4({local.x, local.y, 0}),
            world.MultiplyPoint3x4({local.x + local.width, local.y, 0}),
            world.MultiplyPoint3x4({local.x + local.width, local.y + local.height, 0}),
            world.MultiplyPoint3x4({local.x, local.y + local.height, 0}),
        };
        PushQuad(corners, uv, color);
    }

    // Depth along the view direction, not distance: from the origin looking along +z, the point
    // (3, 4, 10) has depth 10. Points behind the camera come out negative.
    float ViewDepth(const Vector3& world) const {
        return Vector3::Dot(world - cameraPosition, cameraForward);
    }

    // Draws one mesh with the program and per-camera uniforms DrawMeshes has set; blending and
    // depth writing are left as the caller chose them.
    void DrawMesh(const Renderer& renderer, Mesh& mesh, const Material& material) {
        const GpuMesh* gpu = MeshFor(mesh);
        if (!gpu) {
            return;
        }
        const Transform* transform = renderer.transform();
        const Matrix4x4 model = transform->localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular to a stretched surface: scaling x by 2
        // scales the normal's x by 0.5. The shader uses the upper 3x3 part, so translation has no
        // effect.
        const Matrix4x4 normal = model.inverse().transpose();
        glUniformMatrix4fv(meshProgram.model, 1, GL_FALSE, model.data());
        glUniformMatrix4fv(meshProgram.normalMatrix, 1, GL_FALSE, normal.data());
        glUniform4f(meshProgram.color, material.color.r, material.color.g, material.color.b,
                    material.color.a);
        glUniform4f(meshProgram.textureTransform, material.mainTextureScale.x, material.mainTextureScale.y,
                    material.mainTextureOffset.x, material.mainTextureOffset.y);
        // A material whose texture was never assigned is drawn in its plain colour. One that was
        // assigned but now yields nothing is reported and drawn in magenta, so the loss can be
        // seen.
        GLuint texture = white;
        if (Texture2D* image = material.mainTexture.get()) {
            texture = TextureFor(image);
        } else if (material.mainTexture.WasAssigned()) {
            ReportMissing(material, "the texture");
            texture = magenta;
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glBindVertexArray(gpu->vao);
        glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    }

    // Hands out the renderer with its mesh, which may be null, so the visitor has to check it.
    template <class F>
    void ForEachMeshRenderer(RenderRegistry& registry, F&& visit) {
        for (MeshRendererBase* renderer : registry.meshRenderers) {
            visit(static_cast<const Renderer&>(*renderer), renderer->drawnMesh());
        }
    }

    // Sets the light once for the camera, draws opaque meshes as they are listed, and holds the
    // transparent ones back to be drawn sorted. Depth writing is left off at the end.
    void DrawMeshes(RenderRegistry& registry, const Camera& camera) {
        glUseProgram(meshProgram.id);
        glUniformMatrix4fv(meshProgram.viewProjection, 1, GL_FALSE, viewProjection.data());
        glUniform1i(meshProgram.texture, 0);
        const Color ambient = RenderSettings::ambientLight();
        glUniform3f(meshProgram.ambient, ambient.r, ambient.g, ambient.b);
        if (const Light* light = Light::main()) {
            // The shader wants the direction towards the light, the reverse of the one it shines
            // in.
            const Vector3 toLight = -light->transform()->forward();
            glUniform3f(meshProgram.toLight, toLight.x, toLight.y, toLight.z);
            glUniform3f(meshProgram.lightColor, light->color.r * light->intensity,
                        light->color.g * light->intensity, light->color.b * light->intensity);
        } else {
            // With a black light colour the diffuse term is zero whatever the direction, so just
            // the ambient light remains.
            glUniform3f(meshProgram.toLight, 0.0f, 1.0f, 0.0f);
            glUniform3f(meshProgram.lightColor, 0.0f, 0.0f, 0.0f);
        }

        // Opaque first, writing depth.
        glDisable(GL_BLEND);
        // Depth writing may still be off from an earlier pass, and opaque meshes need it to hide
        // one another in any order.
        glDepthMask(GL_TRUE);
        sorted.clear();
        ForEachMeshRenderer(registry, [&](const Renderer& renderer, Mesh* mesh) {
            if (!mesh || !Visible(renderer, camera.cullingMask)) {
                return;
            }
            const Material* material = renderer.drawnMaterial();
            if (!material) {
                material = &defaultMaterial;
            }
            if (material->IsTransparent()) {
                // The centre of the bounds stands for the whole mesh, so the order is per object;
                // overlapping parts of two large meshes are not sorted against each other.
                const Vector3 center = renderer.transform()->TransformPoint(mesh->bounds().center);
                sorted.push_back({ViewDepth(center), 0.0f, &renderer, sorted.size()});
                return;
            }
            DrawMesh(renderer, *mesh, *material);
        });

        // Then the blended ones, farthest first, over the opaque scene without hiding each other.
        std::sort(sorted.begin(), sorted.end(), [](const SortedItem& a, const SortedItem& b) {
            // Greater depth goes first. Falling back to the listing order keeps equal depths from
            // swapping places between frames and flickering.
            return a.key1 != b.key1 ? a.key1 > b.key1 : a.order < b.order;
        });
        glEnable(GL_BLEND);
        // Depth is still tested, so opaque meshes in front hide blended ones, but nothing is
        // written that could cut off a nearer blended mesh drawn later.
        glDepthMask(GL_FALSE);
        for (const SortedItem& item : sorted) {
            const auto& renderer = static_cast<const Renderer&>(*item.item);
            const auto* meshRenderer = dynamic_cast<const MeshRendererBase*>(&renderer);
            Mesh* mesh = meshRenderer ? meshRenderer->drawnMesh() : nullptr;
            if (mesh) {
                DrawMesh(renderer, *mesh, *renderer.drawnMaterial());
            }
        }
        glBindVertexArray(0);
    }

    // Returns the texture to bind and sets uv to the sprite's part of it. A rect of (64, 32, 128,
    // 64) in a 256x128 texture gives (0.25, 0.25, 0.5, 0.5). When the texture is missing, uv
    // covers the whole magenta texture, so the caller can draw in either case.
    GLuint SpriteTexture(const Object& owner, const Sprite* sprite, Rect& uv) {
        Texture2D* texture = sprite ? sprite->texture() : nullptr;
        if (!texture || texture->width() <= 0 || texture->height() <= 0) {
            ReportMissing(owner, "the sprite's texture");
            uv = Rect(0, 0, 1, 1);
            return magenta;
        }
        const auto w = static_cast<float>(texture->width());
        const auto h = static_cast<float>(texture->height());
        uv = Rect(sprite->rect().x / w, sprite->rect().y / h, sprite->rect().width / w,
                  sprite->rect().height / h);
        return TextureFor(texture);
    }

    // Works in two rounds over the same lists: the first fills the vertex stream, the second draws
    // from it with the textures. Both must skip the same items, since positions in the stream are
    // found by counting 6 vertices a quad.
    void DrawSprites(RenderRegistry& registry, const Camera& camera) {
        sorted.clear();
        bool anyMasked = false;
        for (SpriteRenderer* sprite : registry.spriteRenderers) {
            if (!sprite->sprite || !Visible(*sprite, camera.cullingMask)) {
                continue;
            }
            // Stencil work is done only if a visible sprite asks for masking; otherwise the masks
            // are not even added to the stream.
            anyMasked = anyMasked || sprite->maskInteraction != SpriteMaskInteraction::None;
            sorted.push_back({static_cast<float>(sprite->sortingOrder),
                              ViewDepth(sprite->transform()->position()), sprite, sorted.size()});
        }
        if (sorted.empty()) {
            return;
        }
        std::sort(sorted.begin(), sorted.end(), [](const SortedItem& a, const SortedItem& b) {
            // A lower sorting order is drawn first and so lies underneath, whatever the depth.
            // Within one order the farther sprite goes first, then the one listed earlier: (order
            // 1, depth 2) is drawn after (order 0, depth 1).
            if (a.key1 != b.key1) {
                return a.key1 < b.key1;
            }
            return a.key2 != b.key2 ? a.key2 > b.key2 : a.order < b.order;
        });

        // One vertex stream for the masks and sprites of this camera: masks first, then sprites.
        quads.clear();
        std::size_t maskVertices = 0;
        if (anyMasked) {
            for (SpriteMask* mask : registry.spriteMasks) {
                if (!mask->sprite || !Visible(*mask, camera.cullingMask)) {
                    continue;
                }
                Rect uv;
                SpriteTexture(*mask, mask->sprite.get(), uv);
                PushRect(mask->transform()->localToWorldMatrix(), mask->localRect(), uv, Color::white);
            }
            maskVertices = quads.size();
        }
        for (const SortedItem& item : sorted) {
            const auto& sprite = static_cast<const SpriteRenderer&>(*item.item);
            Rect uv;
            SpriteTexture(sprite, sprite.sprite.get(), uv);
            if (sprite.flipX) {
                // Starting at the right edge with a negative width mirrors the image without
                // moving the quad: x 0.25 and width 0.5 become x 0.75 and width -0.5, so the left
                // corners sample 0.75 and the right ones 0.25.
                uv = Rect(uv.x + uv.width, uv.y, -uv.width, uv.height);
            }
            if (sprite.flipY) {
                uv = Rect(uv.x, uv.y + uv.height, uv.width, -uv.height);
            }
            Color color = sprite.color;
            if (const Material* material = sprite.drawnMaterial()) {
                color = color * material->color;
            }
            PushRect(sprite.transform()->localToWorldMatrix(), sprite.localRect(), uv, color);
        }
        // The upload has to precede the stencil round, because the masks are drawn from the same
        // stream as the sprites.
        BeginWorldQuads();

        if (anyMasked) {
            // Masks mark the stencil where their sprite's pixels are solid enough; nothing is seen.
            glClear(GL_STENCIL_BUFFER_BIT);
            glEnable(GL_STENCIL_TEST);
            // A mask pixel that survives the alpha cutoff and the depth test writes 1, so
            // overlapping masks act as their union. With the colour mask off and depth writing
            // disabled, the stencil is all that changes.
            glStencilFunc(GL_ALWAYS, 1, 0xff);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
            glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
            std::size_t first = 0;
            for (SpriteMask* mask : registry.spriteMasks) {
                if (!mask->sprite || !Visible(*mask, camera.cullingMask)) {
                    continue;
                }
                Rect uv;
                const GLuint texture = SpriteTexture(*mask, mask->sprite.get(), uv);
                // The shader discards alpha at or below the cutoff: 0 marks any pixel that is not
                // fully transparent, while 1 marks none.
                DrawQuads(first, 6, texture, 0, std::clamp(mask->alphaCutoff, 0.0f, 1.0f));
                first += 6;
            }
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            // Sprites test the stencil from here on but must not alter it, or one sprite would
            // mask the next.
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        }
        // Sprite vertices start behind those of the masks: with two masks drawn, the first sprite
        // begins at vertex 12.
        std::size_t first = maskVertices;
        for (const SortedItem& item : sorted) {
            const auto& sprite = static_cast<const SpriteRenderer&>(*item.item);
            if (anyMasked) {
                switch (sprite.maskInteraction) {
                    // Each sprite sets its own test, since the previous one may have left a
                    // stricter one. With no mask in view the stencil is 0 throughout, so inside
                    // sprites vanish and outside ones show whole.
                    case SpriteMaskInteraction::None:
                        glStencilFunc(GL_ALWAYS, 1, 0xff);
                        break;
                    case SpriteMaskInteraction::VisibleInsideMask:
                        glStencilFunc(GL_EQUAL, 1, 0xff);
                        break;
                    case SpriteMaskInteraction::VisibleOutsideMask:
                        glStencilFunc(GL_NOTEQUAL, 1, 0xff);
                        break;
                }
            }
            Rect uv;
            const GLuint texture = SpriteTexture(sprite, sprite.sprite.get(), uv);
            DrawQuads(first, 6, texture, 0, 0.0f);
            first += 6;
        }
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_CULL_FACE);
    }

    // Returns the glyph quads of a text, laying it out again only when its string, size, spacing
    // or anchor changed, or when the recorded atlas version is 0. The layout is in font pixels
    // around the origin; DrawTexts scales it into the world.
    const CachedText& TextFor(TextMesh& text, Font& font) {
        CachedText& cached = texts[text.GetInstanceID()];
        const int size = text.effectiveFontSize();
        if (!cached.owner || cached.text != text.text || cached.fontSize != size ||
            cached.lineSpacing != text.lineSpacing || cached.anchor != text.anchor ||
            cached.atlasVersion == 0) {
            cached.owner = &text;
            cached.text = text.text;
            cached.fontSize = size;
            cached.lineSpacing = text.lineSpacing;
            cached.anchor = text.anchor;
            TextSettings settings;
            settings.font = &font;
            settings.fontSize = static_cast<float>(size);
            // White lets DrawTexts multiply in the text's current colour, so recolouring needs no
            // new layout, while colours from rich-text tags are kept as a tint.
            settings.color = Color::white;
            settings.alignment = text.anchor;
            settings.horizontalOverflow = HorizontalWrapMode::Overflow;
            settings.verticalOverflow = VerticalWrapMode::Overflow;
            settings.lineSpacing = text.lineSpacing;
            settings.richText = true;
            // An empty rectangle at the origin combined with overflow both ways makes the anchor
            // place the text relative to the object's own position, without wrapping or dropping
            // lines.
            settings.rect = Rect(0, 0, 0, 0);
            cached.quads = TextLayout::Layout(text.text, settings).quads;
            cached.atlasVersion = font.atlas().version();
        }
        return cached;
    }

    // The first loop lays out all visible texts and fills the stream; the second walks the same
    // glyphs again to split it by page. Page textures are fetched in the second loop, when the
    // glyphs rasterised by these layouts are in the atlas.
    void DrawTexts(RenderRegistry& registry, const Camera& camera) {
        if (registry.textMeshes.empty()) {
            return;
        }
        Font* font = Font::Default();
        if (!font) {
            return;
        }
        quads.clear();
        for (TextMesh* text : registry.textMeshes) {
            if (text->text.empty() || !Visible(*text, camera.cullingMask)) {
                continue;
            }
            const CachedText& cached = TextFor(*text, *font);
            const float unit = text->unitsPerPixel();
            // The scale is applied before the object's transform, turning font pixels into local
            // units.
            const Matrix4x4 world =
                text->transform()->localToWorldMatrix() * Matrix4x4::Scale({unit, unit, unit});
            for (const GlyphQuad& glyph : cached.quads) {
                PushRect(world, glyph.position, glyph.uv, text->color * glyph.color);
            }
        }
        if (quads.empty()) {
            return;
        }
        BeginWorldQuads();
        // The glyphs of one text can sit on several pages; draw runs of the same page together.
        std::size_t first = 0;
        std::size_t vertex = 0;
        // No page yet, so the first glyph opens a run without drawing one. Glyphs on pages 0, 0, 1
        // give a draw of 12 vertices from 0 and one of 6 from 12. A run may continue from one text
        // into the next.
        int page = -1;
        for (TextMesh* text : registry.textMeshes) {
            if (text->text.empty() || !Visible(*text, camera.cullingMask)) {
                continue;
            }
            for (const GlyphQuad& glyph : texts[text->GetInstanceID()].quads) {
                if (glyph.page != page) {
                    if (page >= 0) {
                        DrawQuads(first, vertex - first, AtlasPageFor(font->atlas(), page, font), 1, 0.0f);
                    }
                    page = glyph.page;
                    first = vertex;
                }
                vertex += 6;
            }
        }
        // The loop draws a run when the page changes, so the last run is still waiting here.
        if (page >= 0) {
            DrawQuads(first, vertex - first, AtlasPageFor(font->atlas(), page, font), 1, 0.0f);
        }
        glEnable(GL_CULL_FACE);
    }

    /// Uploads this pass's quads and sets up their drawing in the camera's view: blended, two-sided,
    /// without writing depth (sprites, 3-D text, particles).
    void BeginWorldQuads() {
        UploadQuads();
        glUseProgram(quadProgram.id);
        glUniformMatrix4fv(quadProgram.matrix, 1, GL_FALSE, viewProjection.data());
        glUniform1i(quadProgram.texture, 0);
        // PushQuad's corners run counter-clockwise when seen upright from the front, which counts
        // as a back face here, so culling would remove them. Callers turn culling on again after
        // their draws.
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
    }

    // Builds a quad per particle from the camera's right and up axes, so it faces the camera from
    // any angle. Particles are drawn in the order they are listed, not by depth.
    void DrawParticles(RenderRegistry& registry, const Camera& camera) {
        quads.clear();
        for (ParticleSystem* system : registry.particleSystems) {
            if (!Visible(*system, camera.cullingMask)) {
                continue;
            }
            for (const Particle& particle : system->particles()) {
                const float half = particle.size * 0.5f;
                const Vector3 right = cameraRight * half;
                const Vector3 up = cameraUp * half;
                const Vector3 corners[4] = {particle.position - right - up, particle.position + right - up,
                                            particle.position + right + up, particle.position - right + up};
                Color color = particle.color;
                if (system->fadeOut && particle.startLifetime > 0.0f) {
                    // The colour fades with the share of life left: 1 second remaining of 4 leaves
                    // a quarter of the alpha. A start lifetime of 0 is skipped to avoid dividing
                    // by it.
                    color.a *= std::clamp(particle.remainingLifetime / particle.startLifetime, 0.0f, 1.0f);
                }
                PushQuad(corners, Rect(0, 0, 1, 1), color);
            }
        }
        if (quads.empty()) {
            return;
        }
        BeginWorldQuads();
        // Mode 2 shapes the dot from uv alone. Alpha is full up to two thirds of the radius and
        // falls to 0 at the rim: at 0.8 it is (1 - 0.8) * 3 = 0.6. The corners lie beyond the rim
        // and are discarded.
        DrawQuads(0, quads.size(), white, 2, 0.0f);
        glEnable(GL_CULL_FACE);
    }

    // Draws one camera into its part of the framebuffer, given as fractions of the size. The part
    // is cut to the framebuffer, and nothing happens if less than a pixel remains.
    void DrawCamera(RenderRegistry* registry, Camera& camera, int width, int height) {
        const Rect& r = camera.rect;
        // Edges are rounded rather than sizes, so neighbouring views meet without a gap: halves of
        // a 101-pixel width share the edge lround(50.5) = 51 and become 51 and 50 pixels wide.
        const int x0 = std::clamp(static_cast<int>(std::lround(r.x * static_cast<float>(width))), 0, width);
        const int y0 = std::clamp(static_cast<int>(std::lround(r.y * static_cast<float>(height))), 0, height);
        const int x1 =
            std::clamp(static_cast<int>(std::lround((r.x + r.width) * static_cast<float>(width))), 0, width);
        const int y1 = std::clamp(
            static_cast<int>(std::lround((r.y + r.height) * static_cast<float>(height))), 0, height);
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        glViewport(x0, y0, x1 - x0, y1 - y0);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        // glClear ignores the viewport but obeys the scissor, so without this a camera's clear, or
        // the stencil clear in DrawSprites, would wipe the other cameras' areas.
        glEnable(GL_SCISSOR_TEST);
        GLbitfield clear = 0;
        switch (camera.clearFlags) {
            case CameraClearFlags::Skybox:
            case CameraClearFlags::SolidColor:
                glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                             camera.backgroundColor.a);
                clear = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
                break;
            case CameraClearFlags::Depth:
                // Keeps the colours already drawn while dropping their depth, so this camera's
                // scene lies over that of earlier cameras.
                clear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
                break;
            case CameraClearFlags::Nothing:
                break;
        }
        if (clear != 0) {
            // A depth clear has no effect while depth writing is off.
            glDepthMask(GL_TRUE);
            glClear(clear);
        }
        if (!registry) {
            glDisable(GL_SCISSOR_TEST);
            return;
        }
        const Transform* transform = camera.transform();
        // Points go to view space first and then to clip space, so the projection stands on the
        // left.
        viewProjection = camera.projectionMatrix() * camera.worldToCameraMatrix();
        cameraPosition = transform->position();
        cameraForward = transform->forward();
        cameraRight = transform->right();
        cameraUp = transform->up();

        glEnable(GL_DEPTH_TEST);
        // Equal depth passes, so a sprite or text lying in the plane of an opaque surface is not
        // rejected for the tie.
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        DrawMeshes(*registry, camera);
        DrawSprites(*registry, camera);
        DrawTexts(*registry, camera);
        DrawParticles(*registry, camera);
        // Blended passes leave depth writing off; the next camera and the next frame expect it on.
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
    }

    /// Every UI canvas, in its draw order, over the whole framebuffer: the draw list is rebuilt
    /// into the same storage each frame, every batch's triangles go up in one upload, then each
    /// batch draws its stretch of it.
    void DrawCanvases() {
        // Canvas vertices are used as framebuffer pixels under the matrix DrawOverlays has set, so
        // this must run after that setup.
        UIDrawList::Build(uiLists);
        quads.clear();
        uiRuns.clear();
        for (const UICanvasDrawList& list : uiLists) {
            for (const UIDrawBatch& batch : list.batches) {
                const std::size_t first = quads.size();
                for (std::uint32_t index : batch.indices) {
                    if (index >= batch.vertices.size()) {
                        continue;
                    }
                    const UIVertex& v = batch.vertices[index];
                    quads.push_back({v.position.x, v.position.y, 0.0f, v.uv.x, v.uv.y, v.color.r, v.color.g,
                                     v.color.b, v.color.a});
                }
                // Whole triangles only.
                quads.resize(first + (quads.size() - first) / 3 * 3);
                if (quads.size() == first) {
                    continue;
                }
                // Only neighbouring batches are joined, which keeps the painting order. Their
                // vertices lie next to each other in the stream because a batch that adds nothing
                // leaves it unchanged.
                if (!uiRuns.empty() && uiRuns.back().texture == batch.texture) {
                    uiRuns.back().count += quads.size() - first;  // the same texture across canvases
                } else {
                    uiRuns.push_back({batch.texture, first, quads.size() - first});
                }
            }
        }
        if (uiRuns.empty()) {
            return;
        }
        UploadQuads();
        for (const UiRun& run : uiRuns) {
            // White in colour mode serves batches without a texture. A texture batch whose texture
            // is null shows magenta, and a glyph batch without a font falls back to plain white.
            GLuint id = white;
            int mode = 0;
            switch (run.texture.kind) {
                case UITextureSource::Kind::None:
                    break;
                case UITextureSource::Kind::Texture:
                    id = run.texture.texture ? TextureFor(run.texture.texture) : magenta;
                    break;
                case UITextureSource::Kind::GlyphPage:
                    if (run.texture.font) {
                        id = AtlasPageFor(run.texture.font->atlas(), run.texture.page, run.texture.font);
                        mode = 1;
                    }
                    break;
            }
            DrawQuads(run.first, run.count, id, mode, 0.0f);
        }
    }

    // Draws what lies in front of all cameras: canvases first, then the overlays in the order they
    // were added. The viewport is reset because the last camera may have covered just a part.
    void DrawOverlays(int width, int height) {
        glViewport(0, 0, width, height);
        // With the depth test off depth is not written either, so painting order alone decides
        // what is on top.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glUseProgram(quadProgram.id);
        // Screen pixels, origin at the bottom left, to clip space.
        const Matrix4x4 pixels =
            Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
        // At a width of 800, x = 0 maps to -1, 400 to 0 and 800 to 1. The batches drawn below do
        // not set the program or this matrix again, so an overlay that changes either affects
        // those after it.
        glUniformMatrix4fv(quadProgram.matrix, 1, GL_FALSE, pixels.data());
        glUniform1i(quadProgram.texture, 0);
        DrawCanvases();
        for (const Overlay& overlay : overlays) {
            overlay(width, height, overlayDraw);
        }
        glEnable(GL_DEPTH_TEST);
    }

    // Called back by overlays through overlayDraw. The vertices are copied and drawn at once, so
    // the caller can reuse its array on return. Fewer than 3 vertices draw nothing.
    void DrawOverlayBatch(const OverlayVertex* vertices, std::size_t count, OverlayTexture texture) {
        if (!vertices || count < 3) {
            return;
        }
        quads.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const OverlayVertex& v = vertices[i];
            quads.push_back({v.x, v.y, 0.0f, v.u, v.v, v.r, v.g, v.b, v.a});
        }
        UploadQuads();
        GLuint id = white;
        int mode = 0;
        if (texture.atlas) {
            // No font is known here, so a page first seen this way is stored without an owner and
            // Sweep keeps it. An atlas takes precedence if a texture is set as well.
            id = AtlasPageFor(*static_cast<const GlyphAtlas*>(texture.atlas), texture.page, nullptr);
            mode = 1;
        } else if (texture.texture2D) {
            id = TextureFor(const_cast<Texture2D*>(static_cast<const Texture2D*>(texture.texture2D)));
        }
        // Leftover vertices are uploaded but not drawn: a count of 8 draws 6.
        DrawQuads(0, count - count % 3, id, mode, 0.0f);
    }
};

GlRenderer::GlRenderer() : state_(std::make_unique<State>()) {
    State& s = *state_;
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // ES contexts put "OpenGL ES" in the version string and desktop ones do not. The string is
    // null if GL has no answer, which is then treated as desktop.
    s.es = version && std::string(version).find("OpenGL ES") != std::string::npos;
    const std::string header = s.es ? kEsHeader : kDesktopHeader;
    s.meshProgram.id = Link(header, kMeshVertex, kMeshFragment);
    try {
        s.quadProgram.id = Link(header, kQuadVertex, kQuadFragment);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the first program has to be
        // deleted here.
        glDeleteProgram(s.meshProgram.id);
        throw;
    }
    auto& m = s.meshProgram;
    m.model = glGetUniformLocation(m.id, "uModel");
    m.viewProjection = glGetUniformLocation(m.id, "uViewProjection");
    m.normalMatrix = glGetUniformLocation(m.id, "uNormalMatrix");
    m.textureTransform = glGetUniformLocation(m.id, "uTextureTransform");
    m.texture = glGetUniformLocation(m.id, "uTexture");
    m.color = glGetUniformLocation(m.id, "uColor");
    m.toLight = glGetUniformLocation(m.id, "uToLight");
    m.lightColor = glGetUniformLocation(m.id, "uLightColor");
    m.ambient = glGetUniformLocation(m.id, "uAmbient");
    auto& q = s.quadProgram;
    q.matrix = glGetUniformLocation(q.id, "uMatrix");
    q.texture = glGetUniformLocation(q.id, "uTexture");
    q.mode = glGetUniformLocation(q.id, "uMode");
    q.alphaCutoff = glGetUniformLocation(q.id, "uAlphaCutoff");

    glGenVertexArrays(1, &s.quadVao);
    glGenBuffers(1, &s.quadVbo);
    // The vertex array remembers these pointers together with the buffer, so UploadQuads has only
    // to bind it again. The locations match those in the quad vertex shader.
    glBindVertexArray(s.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.quadVbo);
    constexpr GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
    glBindVertexArray(0);

    s.white = MakeSolidTexture(255, 255, 255, 255);
    s.magenta = MakeSolidTexture(255, 0, 255, 255);
    // Capturing the State rather than this keeps the callback tied to heap storage that does not
    // move with the renderer.
    s.overlayDraw = [&s](const OverlayVertex* vertices, std::size_t count, OverlayTexture texture) {
        s.DrawOverlayBatch(vertices, count, texture);
    };

    // The engine is left-handed with clockwise front faces.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Alpha is blended with its own factors so that an opaque target stays opaque: a source alpha
    // of 0.5 over 1 gives 0.5 + 1 * 0.5 = 1. With the colour factors it would be 0.25 + 0.5 =
    // 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// Deletes the GL objects by hand, as State holds plain names that free nothing themselves. The
// context they were made in must still be current.
GlRenderer::~GlRenderer() {
    State& s = *state_;
    for (auto& [id, mesh] : s.meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }
    for (auto& [id, texture] : s.textures) {
        glDeleteTextures(1, &texture.id);
    }
    for (auto& page : s.atlasPages) {
        glDeleteTextures(1, &page.id);
    }
    glDeleteTextures(1, &s.white);
    glDeleteTextures(1, &s.magenta);
    glDeleteVertexArrays(1, &s.quadVao);
    glDeleteBuffers(1, &s.quadVbo);
    glDeleteProgram(s.meshProgram.id);
    glDeleteProgram(s.quadProgram.id);
}

// An empty overlay is dropped here, since calling it in DrawOverlays would fail.
void GlRenderer::AddOverlay(Overlay overlay) {
    if (overlay) {
        state_->overlays.push_back(std::move(overlay));
    }
}

// Draws into whichever framebuffer is bound and does nothing for an empty size, such as a
// minimised window.
void GlRenderer::Render(int width, int height) {
    State& s = *state_;
    if (width <= 0 || height <= 0) {
        return;
    }
    // Runs before any drawing, while no pass holds a pointer or reference into the caches.
    s.Sweep();
    glViewport(0, 0, width, height);
    // Clearing obeys the scissor and the write masks, so they are reset first to reach the whole
    // framebuffer.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Whatever no camera covers is black, as on a screen with nothing to show.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    RenderRegistry* registry = RenderRegistry::Current();
    // Equal depths draw in the order the cameras were enabled.
    s.cameras.clear();
    if (registry) {
        s.cameras.insert(s.cameras.end(), registry->cameras.begin(), registry->cameras.end());
    }
    // An insertion sort: a few cameras, stable, and no buffer to allocate as stable_sort takes.
    for (std::size_t i = 1; i < s.cameras.size(); ++i) {
        // The strict comparison never moves a camera past one of equal depth: depths 1, 0 (a), 0
        // (b) end as a, b, 1. Lower depths are drawn first and so end up underneath.
        for (std::size_t j = i; j > 0 && s.cameras[j]->depth < s.cameras[j - 1]->depth; --j) {
            std::swap(s.cameras[j], s.cameras[j - 1]);
        }
    }
    for (Camera* camera : s.cameras) {
        s.DrawCamera(registry, *camera, width, height);
    }
    s.DrawOverlays(width, height);
    glBindVertexArray(0);
    ++s.frame;
}

// Returns RGBA bytes with the bottom row first, as GL stores them; 2x3 pixels give 24 bytes. A
// zero or negative size gives an empty result without calling GL.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int width, int height) const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(width, 0)) *
                                     static_cast<std::size_t>(std::max(height, 0)) * 4);
    if (!pixels.empty()) {
        // Rows are written without padding, matching the buffer size computed above.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    return pixels;
}

std::string GlRenderer::description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // An ES version string already begins with "OpenGL ES", so the prefix is added for desktop
    // alone. A string GL does not supply shows as a question mark.
    return std::string(state_->es ? "" : "OpenGL ") + (version ? version : "?") + " (" +
           (renderer ? renderer : "?") + ")";
}

// Counts meshes that have GPU buffers. A mesh that died stays in the count until the next Render
// sweeps it, and one without vertices or triangles is not entered.
std::size_t GlRenderer::cachedMeshCount() const {
    return state_->meshes.size();
}

// Covers image textures alone: glyph pages and the built-in white and magenta are kept elsewhere.
std::size_t GlRenderer::cachedTextureCount() const {
    return state_->textures.size();
}

}  // namespace Engine
