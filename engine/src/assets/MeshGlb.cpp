// glTF binary meshes through tinygltf, with every file and image hook switched off and every
// accessor checked against its buffer before it is read.
#include <tiny_gltf.h>

#include <cstring>
#include <limits>

#include "engine/assets/MeshGlb.h"
#include "engine/serialize/Serialize.h"

namespace engine {
namespace {

bool NoFileExists(const std::string&, void*) {
    return false;
}
std::string SamePath(const std::string& p, void*) {
    return p;
}
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "outside file \"" + path + "\" refused; the mesh must be self-contained";
    return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}
// Pictures inside a mesh file are not used; the bundle's textures are separate assets.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
    return true;
}

std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Bounds-checked view of one accessor's elements.
struct View {
    const std::uint8_t* base = nullptr;
    std::size_t stride = 0;
    std::size_t count = 0;
};

bool AccessorView(const tinygltf::Model& model, int index, int type, int componentType, View& out,
                  std::string& error) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        error = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[index];
    const std::string where = "accessor " + std::to_string(index);
    if (a.sparse.isSparse) {
        error = where + " is sparse, which is not supported";
        return false;
    }
    if (a.type != type || a.componentType != componentType) {
        error = where + " has the wrong element type";
        return false;
    }
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) {
        error = where + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& v = model.bufferViews[a.bufferView];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= model.buffers.size()) {
        error = where + " refers to a missing buffer";
        return false;
    }
    const std::vector<unsigned char>& data = model.buffers[v.buffer].data;
    int comp = tinygltf::GetComponentSizeInBytes(componentType);
    int n = tinygltf::GetNumComponentsInType(type);
    if (comp <= 0 || n <= 0) {
        error = where + " has an unknown element type";
        return false;
    }
    const std::uint64_t elem = static_cast<std::uint64_t>(comp) * n;
    const std::uint64_t stride = v.byteStride ? v.byteStride : elem;
    if (stride < elem) {
        error = where + " has a stride smaller than its element";
        return false;
    }
    const std::uint64_t viewEnd = static_cast<std::uint64_t>(v.byteOffset) + v.byteLength;
    if (viewEnd > data.size()) {
        error = where + ": buffer view runs past its buffer";
        return false;
    }
    if (a.count > 0) {
        std::uint64_t start = static_cast<std::uint64_t>(v.byteOffset) + a.byteOffset;
        // count * stride cannot overflow: count is at most the buffer size here.
        if (a.count > data.size()) {
            error = where + " declares more elements than its buffer holds";
            return false;
        }
        std::uint64_t end = start + (static_cast<std::uint64_t>(a.count) - 1) * stride + elem;
        if (end > viewEnd) {
            error = where + " runs past its buffer view";
            return false;
        }
        out.base = data.data() + start;
    }
    out.stride = static_cast<std::size_t>(stride);
    out.count = a.count;
    return true;
}

float F(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

}  // namespace

std::shared_ptr<Mesh> MeshFromGlb(std::span<const std::uint8_t> b, std::uint64_t maxVertices,
                                  std::string& error, MemoryBudget* budget) {
    MemoryBudget unlimited;
    MemoryBudget& spend = budget ? *budget : unlimited;
    // Check the container ourselves so tinygltf only ever sees a well-formed, shallow document.
    if (b.size() < 20 || std::memcmp(b.data(), "glTF", 4) != 0) {
        error = "not a glTF binary file";
        return nullptr;
    }
    if (Le32(b.data() + 4) != 2) {
        error = "glTF binary version " + std::to_string(Le32(b.data() + 4)) + " is not 2";
        return nullptr;
    }
    if (Le32(b.data() + 8) != b.size()) {
        error = "glTF binary declares " + std::to_string(Le32(b.data() + 8)) +
                " bytes but the file has " + std::to_string(b.size());
        return nullptr;
    }
    std::uint32_t jsonLength = Le32(b.data() + 12);
    if (std::memcmp(b.data() + 16, "JSON", 4) != 0 || jsonLength > b.size() - 20) {
        error = "glTF binary has no valid JSON chunk";
        return nullptr;
    }
    std::string_view json(reinterpret_cast<const char*>(b.data() + 20), jsonLength);
    if (!serialize::JsonNestingWithin(json, 64)) {
        error = "glTF JSON is nested too deeply";
        return nullptr;
    }
    if (b.size() > std::numeric_limits<unsigned int>::max()) {
        error = "glTF binary is too large";
        return nullptr;
    }

    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({&NoFileExists, &SamePath, &NoRead, &NoWrite, nullptr});
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    try {
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, b.data(),
                                         static_cast<unsigned int>(b.size()));
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!ok) {
        error = "glTF binary cannot be read: " + (err.empty() ? std::string("unknown error") : err);
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        return nullptr;
    }
    if (model.meshes.empty()) {
        error = "glTF binary holds no mesh";
        return nullptr;
    }

    auto mesh = std::make_shared<Mesh>();
    const tinygltf::Mesh& src = model.meshes.front();
    mesh->name = src.name;
    bool allNormals = true, allUv = true;
    for (std::size_t pi = 0; pi < src.primitives.size(); ++pi) {
        const tinygltf::Primitive& p = src.primitives[pi];
        const std::string where = "primitive " + std::to_string(pi);
        if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) {
            error = where + " is not made of triangles";
            return nullptr;
        }
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) {
            error = where + " has no positions";
            return nullptr;
        }
        View positions;
        if (!AccessorView(model, pos->second, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT,
                          positions, error)) {
            error = where + ": " + error;
            return nullptr;
        }
        if (mesh->vertices.size() + positions.count > maxVertices) {
            error = "mesh has more than " + std::to_string(maxVertices) + " vertices";
            return nullptr;
        }
        if (!spend.Charge(positions.count, sizeof(Vector3), where + ": vertices", error))
            return nullptr;
        const auto first = static_cast<std::uint32_t>(mesh->vertices.size());
        // glTF is right-handed; the engine is left-handed: mirror z and flip the winding.
        for (std::size_t i = 0; i < positions.count; ++i) {
            const std::uint8_t* e = positions.base + i * positions.stride;
            mesh->vertices.push_back({F(e), F(e + 4), -F(e + 8)});
        }
        View normals, uvs;
        auto nrm = p.attributes.find("NORMAL");
        if (nrm != p.attributes.end() && allNormals) {
            if (!AccessorView(model, nrm->second, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT,
                              normals, error) ||
                normals.count != positions.count) {
                error = where + ": normals: " + (error.empty() ? "wrong count" : error);
                return nullptr;
            }
            if (!spend.Charge(normals.count, sizeof(Vector3), where + ": normals", error))
                return nullptr;
            for (std::size_t i = 0; i < normals.count; ++i) {
                const std::uint8_t* e = normals.base + i * normals.stride;
                mesh->normals.push_back({F(e), F(e + 4), -F(e + 8)});
            }
        } else {
            allNormals = false;
        }
        auto tex = p.attributes.find("TEXCOORD_0");
        if (tex != p.attributes.end() && allUv) {
            if (!AccessorView(model, tex->second, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT,
                              uvs, error) ||
                uvs.count != positions.count) {
                error = where + ": texture coordinates: " + (error.empty() ? "wrong count" : error);
                return nullptr;
            }
            if (!spend.Charge(uvs.count, sizeof(Vector2), where + ": texture coordinates", error))
                return nullptr;
            // glTF puts v = 0 at the top of the picture; the engine at the bottom.
            for (std::size_t i = 0; i < uvs.count; ++i) {
                const std::uint8_t* e = uvs.base + i * uvs.stride;
                mesh->uv.push_back({F(e), 1 - F(e + 4)});
            }
        } else {
            allUv = false;
        }

        std::vector<std::uint32_t> indices;
        if (p.indices >= 0) {
            if (p.indices >= static_cast<int>(model.accessors.size())) {
                error = where + ": index accessor does not exist";
                return nullptr;
            }
            int ct = model.accessors[p.indices].componentType;
            if (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                error = where + ": indices must be unsigned integers";
                return nullptr;
            }
            View iv;
            if (!AccessorView(model, p.indices, TINYGLTF_TYPE_SCALAR, ct, iv, error)) {
                error = where + ": indices: " + error;
                return nullptr;
            }
            // Primitives may share one index accessor, so the file's size bounds none of this.
            if (!spend.Charge(iv.count, sizeof(std::uint32_t), where + ": indices", error))
                return nullptr;
            indices.reserve(iv.count);
            for (std::size_t i = 0; i < iv.count; ++i) {
                const std::uint8_t* e = iv.base + i * iv.stride;
                std::uint32_t v = ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ? e[0]
                                  : ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                                      ? (e[0] | (e[1] << 8))
                                      : Le32(e);
                if (v >= positions.count) {
                    error = where + ": index " + std::to_string(v) + " is past the " +
                            std::to_string(positions.count) + " vertices";
                    return nullptr;
                }
                indices.push_back(first + v);
            }
        } else {
            if (!spend.Charge(positions.count, sizeof(std::uint32_t), where + ": indices", error))
                return nullptr;
            indices.reserve(positions.count);
            for (std::size_t i = 0; i < positions.count; ++i)
                indices.push_back(first + static_cast<std::uint32_t>(i));
        }
        if (indices.size() % 3 != 0) {
            error = where + ": index count is not a multiple of 3";
            return nullptr;
        }
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
        mesh->subMeshes.push_back(std::move(indices));
    }
    // Partial attribute sets would misalign vertices; keep them only when every primitive had them.
    if (!allNormals) mesh->normals.clear();
    if (!allUv) mesh->uv.clear();
    return mesh;
}

}  // namespace engine
