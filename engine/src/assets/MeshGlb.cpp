// glTF binary meshes through tinygltf, with every file and image hook switched off and every
// accessor checked against its buffer before it is read.
#include <tiny_gltf.h>

#include <cstring>
#include <limits>

#include "engine/assets/MeshGlb.h"
#include "engine/serialize/Serialize.h"

namespace engine {
namespace {

// Together with the three hooks below it keeps the loader off the disk: every path is reported
// absent, unchanged, unreadable and unwritable. The loader only gets the bytes handed to
// MeshFromGlb.
bool NoFileExists(const std::string&, void*) {
    return false;
}
// Stands in for path expansion, so a name in the document is never resolved against the
// environment.
std::string SamePath(const std::string& p, void*) {
    return p;
}
// The text is appended, so messages the loader gathered earlier stay in front of it; MeshFromGlb
// returns the whole as its failure reason.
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
    // True lets the load go on with the picture undecoded; false would make the loader reject a
    // mesh merely because it embeds one.
    return true;
}

// Built byte by byte, so neither alignment nor the host's byte order matters: 02 00 00 00 gives 2.
// The cast keeps a top byte of 0x80 or more from being shifted into an int's sign bit. The caller
// guarantees four readable bytes.
std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Bounds-checked view of one accessor's elements.
struct View {
    // Points into a buffer of the model, so a view must not outlive it. Stays null for an accessor
    // without elements, where the callers' loops run zero times.
    const std::uint8_t* base = nullptr;
    // Bytes from the start of one element to the start of the next, never less than the element's
    // size.
    std::size_t stride = 0;
    std::size_t count = 0;
};

// Follows accessor to buffer view to buffer, checking each index before it is used, then proves
// that the last element ends inside the view. Callers can therefore read element i at base + i *
// stride for every i below count without further checks.
Result<View> AccessorView(const tinygltf::Model& model, int index, int type, int componentType) {
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size()) {
        return Fail("accessor " + std::to_string(index) + " does not exist");
    }
    const tinygltf::Accessor& a = model.accessors[index];
    const std::string where = "accessor " + std::to_string(index);
    // A sparse accessor replaces some elements from a separate list, which a plain base and stride
    // cannot express.
    if (a.sparse.isSparse) return Fail(where + " is sparse, which is not supported");
    // The match is exact because callers decode the raw bytes by the type they asked for; nothing
    // is converted, so texture coordinates stored as integers are refused.
    if (a.type != type || a.componentType != componentType) {
        return Fail(where + " has the wrong element type");
    }
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) {
        return Fail(where + " has no buffer view");
    }
    const tinygltf::BufferView& v = model.bufferViews[a.bufferView];
    if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= model.buffers.size()) {
        return Fail(where + " refers to a missing buffer");
    }
    const std::vector<unsigned char>& data = model.buffers[v.buffer].data;
    int comp = tinygltf::GetComponentSizeInBytes(componentType);
    int n = tinygltf::GetNumComponentsInType(type);
    if (comp <= 0 || n <= 0) return Fail(where + " has an unknown element type");
    const std::uint64_t elem = static_cast<std::uint64_t>(comp) * n;
    // A stride of 0 means tightly packed: three floats then advance by 12 bytes.
    const std::uint64_t stride = v.byteStride ? v.byteStride : elem;
    if (stride < elem) return Fail(where + " has a stride smaller than its element");
    const std::uint64_t viewEnd = static_cast<std::uint64_t>(v.byteOffset) + v.byteLength;
    if (viewEnd > data.size()) return Fail(where + ": buffer view runs past its buffer");
    View out;
    if (a.count > 0) {
        std::uint64_t start = static_cast<std::uint64_t>(v.byteOffset) + a.byteOffset;
        // count * stride cannot overflow: count is at most the buffer size here.
        if (a.count > data.size()) {
            return Fail(where + " declares more elements than its buffer holds");
        }
        // The last element needs only its own bytes, not a full stride, as in interleaved data: 3
        // elements of 12 bytes at stride 24 end at start + 2 * 24 + 12 = start + 60, not start +
        // 72.
        std::uint64_t end = start + (static_cast<std::uint64_t>(a.count) - 1) * stride + elem;
        if (end > viewEnd) return Fail(where + " runs past its buffer view");
        out.base = data.data() + start;
    }
    out.stride = static_cast<std::size_t>(stride);
    out.count = a.count;
    return out;
}

// Copies instead of casting the pointer, as offsets from the file need not be aligned for a float.
float F(const std::uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

}  // namespace

// Checks the container, lets tinygltf parse it, then appends the primitives of the first mesh to
// shared vertex arrays, one submesh each. Node transforms are not applied. Any failure drops the
// partly built mesh, but what was already charged to the caller's budget stays charged.
Result<std::shared_ptr<Mesh>> MeshFromGlb(std::span<const std::uint8_t> b,
                                          std::uint64_t maxVertices, MemoryBudget* budget) {
    // Takes the charges when the caller passes no budget, so the code below needs no null checks.
    MemoryBudget unlimited;
    MemoryBudget& spend = budget ? *budget : unlimited;
    // Check the container ourselves so tinygltf only ever sees a well-formed, shallow document.
    if (b.size() < 20 || std::memcmp(b.data(), "glTF", 4) != 0) {
        return Fail("not a glTF binary file");
    }
    if (Le32(b.data() + 4) != 2) {
        return Fail("glTF binary version " + std::to_string(Le32(b.data() + 4)) + " is not 2");
    }
    if (Le32(b.data() + 8) != b.size()) {
        return Fail("glTF binary declares " + std::to_string(Le32(b.data() + 8)) +
                    " bytes but the file has " + std::to_string(b.size()));
    }
    std::uint32_t jsonLength = Le32(b.data() + 12);
    // The subtraction cannot wrap, since files under 20 bytes (12 of header, 8 of chunk header)
    // were refused above. A 100-byte file may declare at most 80 bytes of JSON.
    if (std::memcmp(b.data() + 16, "JSON", 4) != 0 || jsonLength > b.size() - 20) {
        return Fail("glTF binary has no valid JSON chunk");
    }
    std::string_view json(reinterpret_cast<const char*>(b.data() + 20), jsonLength);
    if (!serialize::JsonNestingWithin(json, 64)) return Fail("glTF JSON is nested too deeply");
    if (b.size() > std::numeric_limits<unsigned int>::max()) {
        return Fail("glTF binary is too large");
    }

    tinygltf::TinyGLTF loader;
    // Both hooks have to be in place before the load. The functions are matched by position, and
    // the final null is the user data they ignore.
    loader.SetFsCallbacks({&NoFileExists, &SamePath, &NoRead, &NoWrite, nullptr});
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // Stays false when the loader throws, so an exception and a reported error leave through the
    // same branch.
    bool ok = false;
    try {
        ok = loader.LoadBinaryFromMemory(&model, &err, &warn, b.data(),
                                         static_cast<unsigned int>(b.size()));
    } catch (const std::exception& e) {
        err = e.what();
    }
    if (!ok) {
        std::string reason =
            "glTF binary cannot be read: " + (err.empty() ? std::string("unknown error") : err);
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
            reason.pop_back();
        return Fail(std::move(reason));
    }
    if (model.meshes.empty()) return Fail("glTF binary holds no mesh");

    auto mesh = std::make_shared<Mesh>();
    const tinygltf::Mesh& src = model.meshes.front();
    mesh->name = src.name;
    // Each flag holds while every primitive so far had the attribute, and then its array is as
    // long as the vertices. Once false it stays false: with normals on primitives 0 and 2 only,
    // those of 2 are neither read nor charged, and those of 0 are cleared at the end.
    bool allNormals = true, allUv = true;
    for (std::size_t pi = 0; pi < src.primitives.size(); ++pi) {
        const tinygltf::Primitive& p = src.primitives[pi];
        const std::string where = "primitive " + std::to_string(pi);
        // -1 means the file gave no mode, for which glTF prescribes triangles. Strips and fans are
        // refused because the indices are later taken three at a time.
        if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) {
            return Fail(where + " is not made of triangles");
        }
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) return Fail(where + " has no positions");
        auto positionView =
            AccessorView(model, pos->second, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT);
        if (!positionView) return Fail(where + ": " + positionView.error());
        const View positions = *positionView;
        // The limit covers all primitives together and is tested before anything is added;
        // reaching it exactly is allowed.
        if (mesh->vertices.size() + positions.count > maxVertices) {
            return Fail("mesh has more than " + std::to_string(maxVertices) + " vertices");
        }
        if (auto charged = spend.Charge(positions.count, sizeof(Vector3), where + ": vertices");
            !charged)
            return charged.failure();
        // Must be taken before the loop grows the array. It shifts this primitive's own indices
        // into the shared one: after 100 earlier vertices, index 5 becomes 105.
        const auto first = static_cast<std::uint32_t>(mesh->vertices.size());
        // glTF is right-handed; the engine is left-handed: mirror z and flip the winding.
        for (std::size_t i = 0; i < positions.count; ++i) {
            const std::uint8_t* e = positions.base + i * positions.stride;
            mesh->vertices.push_back({F(e), F(e + 4), -F(e + 8)});
        }
        auto nrm = p.attributes.find("NORMAL");
        if (nrm != p.attributes.end() && allNormals) {
            auto normalView =
                AccessorView(model, nrm->second, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT);
            // Normals share the vertex index with positions, so a differing count would pair them
            // with the wrong vertices.
            if (!normalView || normalView->count != positions.count)
                return Fail(where + ": normals: " +
                            (normalView ? std::string("wrong count") : normalView.error()));
            const View normals = *normalView;
            if (auto charged = spend.Charge(normals.count, sizeof(Vector3), where + ": normals");
                !charged)
                return charged.failure();
            for (std::size_t i = 0; i < normals.count; ++i) {
                const std::uint8_t* e = normals.base + i * normals.stride;
                // Mirrored like the positions, or the normals would no longer match the surface.
                mesh->normals.push_back({F(e), F(e + 4), -F(e + 8)});
            }
        } else {
            allNormals = false;
        }
        auto tex = p.attributes.find("TEXCOORD_0");
        if (tex != p.attributes.end() && allUv) {
            auto uvView =
                AccessorView(model, tex->second, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT);
            if (!uvView || uvView->count != positions.count)
                return Fail(where + ": texture coordinates: " +
                            (uvView ? std::string("wrong count") : uvView.error()));
            const View uvs = *uvView;
            if (auto charged =
                    spend.Charge(uvs.count, sizeof(Vector2), where + ": texture coordinates");
                !charged)
                return charged.failure();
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
            // The component type is read straight from the accessor to learn the index width,
            // ahead of AccessorView's own checks, so the range is tested here. A negative value
            // means no indices and takes the other branch.
            if (p.indices >= static_cast<int>(model.accessors.size())) {
                return Fail(where + ": index accessor does not exist");
            }
            int ct = model.accessors[p.indices].componentType;
            if (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
                return Fail(where + ": indices must be unsigned integers");
            }
            auto indexView = AccessorView(model, p.indices, TINYGLTF_TYPE_SCALAR, ct);
            if (!indexView) return Fail(where + ": indices: " + indexView.error());
            const View iv = *indexView;
            // Primitives may share one index accessor, so the file's size bounds none of this.
            if (auto charged = spend.Charge(iv.count, sizeof(std::uint32_t), where + ": indices");
                !charged)
                return charged.failure();
            indices.reserve(iv.count);
            for (std::size_t i = 0; i < iv.count; ++i) {
                const std::uint8_t* e = iv.base + i * iv.stride;
                // Widens each little-endian index to 32 bits: the two bytes 2C 01 give 300.
                std::uint32_t v = ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ? e[0]
                                  : ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT
                                      ? (e[0] | (e[1] << 8))
                                      : Le32(e);
                // Compared before the shift by first, so an index can only reach vertices of its
                // own primitive.
                if (v >= positions.count) {
                    return Fail(where + ": index " + std::to_string(v) + " is past the " +
                                std::to_string(positions.count) + " vertices");
                }
                indices.push_back(first + v);
            }
        } else {
            // Without indices the vertices form triangles in file order: 3 vertices after 100
            // earlier ones give 100, 101, 102.
            if (auto charged =
                    spend.Charge(positions.count, sizeof(std::uint32_t), where + ": indices");
                !charged)
                return charged.failure();
            indices.reserve(positions.count);
            for (std::size_t i = 0; i < positions.count; ++i)
                indices.push_back(first + static_cast<std::uint32_t>(i));
        }
        if (indices.size() % 3 != 0) return Fail(where + ": index count is not a multiple of 3");
        // Turns (0, 1, 2) into (0, 2, 1), which keeps the front faces in front after the mirroring
        // of z.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3)
            std::swap(indices[i + 1], indices[i + 2]);
        mesh->subMeshes.push_back(std::move(indices));
    }
    // Partial attribute sets would misalign vertices; keep them only when every primitive had them.
    if (!allNormals) mesh->normals.clear();
    // Decided apart from the normals, so a mesh can keep one and lose the other.
    if (!allUv) mesh->uv.clear();
    return mesh;
}

}  // namespace engine
