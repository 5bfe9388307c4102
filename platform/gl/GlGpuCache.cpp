/*
 * Copies textures, glyph atlas pages and meshes to OpenGL on first request and hands out the
 * stored GL names afterwards. Textures and meshes are found by instance id, atlas pages by atlas
 * address and page number. Pages and meshes are uploaded again when the source's version differs
 * from the stored one. The names stay owned by the cache: Sweep() deletes those whose object has
 * died, and the destructor deletes the rest.
 */
#include "platform/gl/GlGpuCache.h"

#include <cstring>
#include <iterator>

#include "platform/font/Font.h"
#include "platform/log/LogConsole.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"
#include "platform/resources/Texture2D.h"

namespace Engine {

namespace {

// The filters must be set: GL's default minifying filter expects mipmaps, and a texture with only
// level 0 would be incomplete and not give its colour.
GLuint MakeSolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    const std::uint8_t pixel[4] = {r, g, b, a};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return id;
}

}  // namespace

GlGpuCache::GlGpuCache()
    : white_(MakeSolidTexture(255, 255, 255, 255)), magenta_(MakeSolidTexture(255, 0, 255, 255)) {}

GlGpuCache::~GlGpuCache() {
    for (auto& [id, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
    }
    for (auto& [id, texture] : textures_) {
        glDeleteTextures(1, &texture.id);
    }
    for (auto& page : atlasPages_) {
        glDeleteTextures(1, &page.id);
    }
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &magenta_);
}

// insert().second is true only the first time an id is seen, so a second missing item of the same
// object is not logged, whatever `what` says.
void GlGpuCache::ReportMissing(const Object& owner, const std::string& what) {
    if (reportedMissing_.insert(owner.GetInstanceID()).second) {
        LogConsole::Warning("Renderer: " + what + " of '" + owner.name() + "' is missing; drawn in magenta");
    }
}

// The pixels are uploaded once per instance id and then released. There is no version check as for
// meshes, so a later change to the pixels does not reach the GL copy.
GLuint GlGpuCache::TextureFor(Texture2D* texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) {
        return magenta_;
    }
    auto [it, made] = textures_.try_emplace(texture->GetInstanceID());
    GpuTexture& gpu = it->second;
    if (made) {
        gpu.texture = texture;
        glGenTextures(1, &gpu.id);
        glBindTexture(GL_TEXTURE_2D, gpu.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture->pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // GL has its copy now (with software GL, in this process's memory too).
        texture->ReleasePixels();
    }
    return gpu.id;
}

GLuint GlGpuCache::AtlasPageFor(const GlyphAtlas& atlas, int page, Font* owner) {
    const auto pixels = atlas.pagePixels(page);
    if (pixels.empty()) {
        return white_;
    }
    GpuAtlasPage* entry = nullptr;
    for (auto& candidate : atlasPages_) {
        if (candidate.atlas == &atlas && candidate.page == page) {
            entry = &candidate;
            break;
        }
    }
    if (!entry) {
        // Version 0 marks the new entry as not yet uploaded, so the comparison below fills it;
        // this relies on filled pages having a version other than 0. The entry pointer holds only
        // until the next push_back.
        atlasPages_.push_back({owner, &atlas, page, 0, 0});
        entry = &atlasPages_.back();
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
        // Pages hold one byte per texel, so rows need not be a multiple of 4 bytes: at alignment 4
        // a row of 510 would be read as 512 and the image would slant. GL's default of 4 is put
        // back for other uploads.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.pageSize(), atlas.pageSize(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     pixels.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        entry->version = version;
    }
    return entry->id;
}

const GlGpuCache::GpuMesh* GlGpuCache::MeshFor(Mesh& mesh) {
    if (mesh.vertices().empty() || mesh.triangles().empty()) {
        return nullptr;
    }
    // Elements of an unordered_map keep their address when others are added, so the returned
    // pointer holds until Sweep() erases the entry.
    auto [it, made] = meshes_.try_emplace(mesh.GetInstanceID());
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
        // Absent attributes get fixed values: normal up, uv zero, colour white. Arrays that are
        // present are read at each vertex index, so they must be as long as vertices().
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
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        // The bound vertex array records this index buffer and, below, the attribute pointers into
        // the vertex buffer, so a draw needs only the vao. It is unbound afterwards so that later
        // index buffer bindings do not change it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(std::uint32_t)),
                     mesh.triangles().data(), GL_STATIC_DRAW);
        const GLsizei stride = kFloats * sizeof(float);
        // Offsets are in floats: with a stride of 48 bytes the attributes start at bytes 0, 12, 24
        // and 32.
        const std::size_t offsets[4] = {0, 3, 6, 8};
        const GLint sizes[4] = {3, 3, 2, 4};
        for (GLuint attribute = 0; attribute < 4; ++attribute) {
            glEnableVertexAttribArray(attribute);
            glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsets[attribute] * sizeof(float)));
        }
        glBindVertexArray(0);
        gpu.indexCount = static_cast<GLsizei>(mesh.triangles().size());
        gpu.version = mesh.version();
    }
    return &gpu;
}

void GlGpuCache::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (!it->second.mesh) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (!it->second.texture) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = atlasPages_.begin(); it != atlasPages_.end();) {
        // A page added without an owner stays until the destructor; the WasAssigned() test keeps
        // its empty reference from counting as a dead font.
        if (it->font.WasAssigned() && !it->font) {
            glDeleteTextures(1, &it->id);
            it = atlasPages_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace Engine
