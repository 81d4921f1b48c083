/*
 * Turns engine meshes and textures into GL objects and keeps them in maps keyed by id, so that an
 * unchanged version costs only a lookup. NextFrame advances the frame counter and evicts; each
 * later lookup stamps its entry with that counter, which is what keeps it alive. Textures whose
 * data can't be used fall back to the shared white one. Everything here, the destructor included,
 * needs the GL context that owns the objects to be current.
 */
#include "gl/GpuCache.h"

#include <cstring>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine::gl {

namespace {

// Normals from the faces, for meshes that come without them.
std::vector<Vector3> FaceNormals(const engine::Mesh& mesh,
                                 const std::vector<std::vector<std::uint32_t>>& lists) {
    // The lists must already be free of indices past the vertices, since they are used here
    // unchecked; Mesh filters them before calling.
    std::vector<Vector3> normals(mesh.vertices.size(), Vector3::zero());
    for (const auto& list : lists)
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            const Vector3& a = mesh.vertices[list[i]];
            const Vector3& b = mesh.vertices[list[i + 1]];
            const Vector3& c = mesh.vertices[list[i + 2]];
            // The cross product is left unnormalised: its length is twice the triangle's area, so
            // large faces weigh more in a shared vertex's normal. A triangle with no area adds
            // zero.
            Vector3 n = Vector3::Cross(b - a, c - a);
            for (size_t k = 0; k < 3; ++k)
                normals[list[i + k]] = normals[list[i + k]] + n;
        }
    for (auto& n : normals)
        n = n.sqrMagnitude() > 0 ? n.normalized() : Vector3::up();
    return normals;
}

}  // namespace

GpuCache::~GpuCache() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        GLuint buffers[] = {m.vertexBuffer, m.indexBuffer};
        glDeleteBuffers(2, buffers);
    }
    for (auto& [id, t] : textures_)
        glDeleteTextures(1, &t.id);
    if (white_) glDeleteTextures(1, &white_);
}

void GpuCache::NextFrame() {
    ++frame_;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // An entry last used in frame 10 survives frame 130 (a difference of 120) and goes in
        // frame 131. lastFrame is never ahead of frame_, so the unsigned subtraction can't wrap.
        // The white texture is outside the maps and is not evicted.
        if (frame_ - it->second.lastFrame > kKeepFrames) {
            glDeleteVertexArrays(1, &it->second.vao);
            GLuint buffers[] = {it->second.vertexBuffer, it->second.indexBuffer};
            glDeleteBuffers(2, buffers);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastFrame > kKeepFrames) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// The returned reference stays valid while other meshes are added, because unordered_map does not
// move its elements, but a later NextFrame may erase the entry.
const GpuMesh& GpuCache::Mesh(std::uint64_t id, std::uint64_t version, const engine::Mesh& mesh) {
    auto [it, added] = meshes_.try_emplace(id);
    GpuMesh& g = it->second;
    g.lastFrame = frame_;
    // The test of added is needed because a fresh entry has version 0, which would match a
    // caller's version 0 and skip the first upload.
    if (!added && g.version == version) return g;
    g.version = version;
    ++counters_.meshUploads;
    // A changed version reuses the same GL names; only the contents of the buffers are replaced
    // below.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vertexBuffer);
        glGenBuffers(1, &g.indexBuffer);
    }

    // Bundle meshes are outside input: a triangle with an index past the vertices would make
    // the GPU read beyond the buffer, so such triangles are left out.
    const size_t vertexCount = mesh.vertices.size();
    std::vector<std::vector<std::uint32_t>> lists;
    lists.reserve(mesh.subMeshes.size());
    for (const auto& source : mesh.subMeshes) {
        // A sub-mesh gets its list even when no triangle survives, so positions in g.subMeshes
        // keep matching those in mesh.subMeshes.
        auto& list = lists.emplace_back();
        list.reserve(source.size());
        for (size_t i = 0; i + 2 < source.size(); i += 3)
            if (source[i] < vertexCount && source[i + 1] < vertexCount &&
                source[i + 2] < vertexCount)
                list.insert(list.end(), source.begin() + static_cast<std::ptrdiff_t>(i),
                            source.begin() + static_cast<std::ptrdiff_t>(i + 3));
    }
    // Normals and uvs are used only when there is exactly one per vertex; otherwise normals are
    // computed and uvs become zero.
    const bool hasNormals = mesh.normals.size() == vertexCount;
    const bool hasUv = mesh.uv.size() == vertexCount;
    std::vector<Vector3> computed;
    if (!hasNormals) computed = FaceNormals(mesh, lists);
    const std::vector<Vector3>& normals = hasNormals ? mesh.normals : computed;

    std::vector<float> interleaved;
    interleaved.reserve(vertexCount * 8);
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vector3& p = mesh.vertices[i];
        const Vector3& n = normals[i];
        const Vector2 uv = hasUv ? mesh.uv[i] : Vector2{0, 0};
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    std::vector<std::uint32_t> indices;
    g.subMeshes.clear();
    g.triangles = 0;
    for (const auto& list : lists) {
        // The range starts where the joined index array ends so far: lists of 6 and 3 indices give
        // {0, 6} and {6, 3}. first counts indices, not bytes.
        g.subMeshes.push_back(
            {static_cast<GLsizei>(indices.size()), static_cast<GLsizei>(list.size())});
        indices.insert(indices.end(), list.begin(), list.end());
        g.triangles += list.size() / 3;
    }

    // The vertex array must be bound before the index buffer, since it records that binding along
    // with the attribute layout. The attribute pointers in turn capture the buffer bound to
    // GL_ARRAY_BUFFER when they are set.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    // Eight floats make 32 bytes per vertex: position at byte 0, normal at 12, uv at 24. The
    // locations 0, 1 and 2 must match the inputs of the vertex shader in Shaders.cpp.
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    return g;
}

// GL_TEXTURE_2D is bound here only when something is uploaded, so the caller must bind the
// returned name itself.
GLuint GpuCache::Texture(std::uint64_t id, std::uint64_t version, const Texture2D& texture) {
    const int w = texture.width(), h = texture.height();
    const size_t rowBytes = static_cast<size_t>(w > 0 ? w : 0) * 4;
    // The byte count must match the size exactly, or the row copies below would run past the
    // pixels: 2 x 3 needs 2 * 4 * 3 = 24 bytes. A mismatch creates no entry and counts no upload.
    if (w <= 0 || h <= 0 || texture.pixels().size() != rowBytes * static_cast<size_t>(h))
        return White();
    auto [it, added] = textures_.try_emplace(id);
    GpuTexture& g = it->second;
    g.lastFrame = frame_;
    if (!added && g.version == version) return g.id;
    g.version = version;
    ++counters_.textureUploads;
    if (!g.id) glGenTextures(1, &g.id);
    // Engine textures run top-down; GL's first row is the bottom one, where uv v = 0 lies.
    std::vector<std::uint8_t> bottomUp(texture.pixels().size());
    for (int y = 0; y < h; ++y)
        std::memcpy(bottomUp.data() + static_cast<size_t>(y) * rowBytes,
                    texture.pixels().data() + static_cast<size_t>(h - 1 - y) * rowBytes, rowBytes);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return g.id;
}

GLuint GpuCache::White() {
    if (white_) return white_;
    const std::uint8_t pixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The default minifying filter expects mipmaps; without them this single-level texture would
    // be incomplete and would not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return white_;
}

}  // namespace engine::gl
