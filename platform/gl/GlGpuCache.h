#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <epoxy/gl.h>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"

namespace Engine {

class Font;
class GlyphAtlas;
class Mesh;
class Texture2D;

/// The GPU copies of what the renderer draws, made on first use and kept while their object
/// lives: a vertex array per mesh (made again when the mesh's version changes), a texture per
/// Texture2D, a texture per glyph atlas page (uploaded again when the page's version changes),
/// plus a white and a magenta texel. Sweep() lets go of the copies of objects that died. Used and
/// destroyed with the renderer's context current.
class GlGpuCache {
public:
    struct GpuMesh {
        Ref<Mesh> mesh;
        std::uint64_t version = 0;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };

    GlGpuCache();
    ~GlGpuCache();
    GlGpuCache(const GlGpuCache&) = delete;
    GlGpuCache& operator=(const GlGpuCache&) = delete;

    /// Drawn where there is nothing to sample.
    GLuint white() const { return white_; }
    /// Drawn where a texture is missing.
    GLuint magenta() const { return magenta_; }

    /// The texture's copy; magenta for a null or empty texture.
    GLuint TextureFor(Texture2D* texture);
    /// The copy of one coverage page of `atlas`, brought up to date; white for a page with no
    /// pixels. `owner`, when known, is the font whose death drops the copy.
    GLuint AtlasPageFor(const GlyphAtlas& atlas, int page, Font* owner);
    /// The mesh's vertex array, brought up to its version; null for a mesh with nothing to draw.
    const GpuMesh* MeshFor(Mesh& mesh);
    /// Lets go of the GPU copies of objects that died.
    void Sweep();

    /// Logs once per object that something it draws with is missing (it then shows in magenta).
    void ReportMissing(const Object& owner, const std::string& what);

    std::size_t meshCount() const { return meshes_.size(); }
    std::size_t textureCount() const { return textures_.size(); }

private:
    struct GpuTexture {
        Ref<Texture2D> texture;
        GLuint id = 0;
    };
    struct GpuAtlasPage {
        Ref<Font> font;  // the atlas's owner when known; a page of a dead font is dropped
        const GlyphAtlas* atlas = nullptr;
        int page = 0;
        std::uint64_t version = 0;
        GLuint id = 0;
    };

    GLuint white_ = 0;
    GLuint magenta_ = 0;
    std::unordered_map<InstanceId, GpuMesh> meshes_;
    std::unordered_map<InstanceId, GpuTexture> textures_;
    std::vector<GpuAtlasPage> atlasPages_;
    std::unordered_set<InstanceId> reportedMissing_;
};

}  // namespace Engine
