#pragma once
// Meshes and textures on the GPU, uploaded once per identity and version and dropped when a
// few frames pass without them.
#include <cstdint>
#include <unordered_map>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Texture2D.h"
#include "gl/Gl.h"

namespace engine::gl {

struct GpuMesh {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    // Each sub-mesh's range in the index buffer.
    struct Range {
        GLsizei first = 0, count = 0;
    };
    std::vector<Range> subMeshes;
    std::uint64_t version = 0;
    std::uint64_t lastFrame = 0;
    std::size_t triangles = 0;
};

struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = 0;
    std::uint64_t lastFrame = 0;
};

struct CacheCounters {
    std::size_t meshUploads = 0, textureUploads = 0;
};

class GpuCache {
  public:
    GpuCache() = default;
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // Marks the start of a frame; entries unused for `kKeepFrames` frames are released.
    void NextFrame();
    // The mesh on the GPU by its id, uploaded when new or when its version changed.
    const GpuMesh& Mesh(std::uint64_t id, std::uint64_t version, const engine::Mesh& mesh);
    GLuint Texture(std::uint64_t id, std::uint64_t version, const Texture2D& texture);
    // A 1 x 1 white texture, for materials without one.
    GLuint White();

    [[nodiscard]] const CacheCounters& counters() const { return counters_; }
    [[nodiscard]] std::size_t meshCount() const { return meshes_.size(); }

    static constexpr std::uint64_t kKeepFrames = 120;

  private:
    std::unordered_map<std::uint64_t, GpuMesh> meshes_;
    std::unordered_map<std::uint64_t, GpuTexture> textures_;
    GLuint white_ = 0;
    std::uint64_t frame_ = 0;
    CacheCounters counters_;
};

}  // namespace engine::gl
