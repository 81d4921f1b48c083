#pragma once
// Triangle mesh data: positions, normals, texture coordinates and index lists (one per
// sub-mesh). Built-in primitives and glTF binary files (engine/assets/MeshGlb.h) make meshes.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class PrimitiveType { Sphere, Cube, Plane, Quad };

class Mesh : public Asset {
  public:
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;                       // empty or one per vertex
    std::vector<Vector2> uv;                            // empty or one per vertex
    std::vector<std::vector<std::uint32_t>> subMeshes;  // triangle index lists

    // Code that changes a mesh already drawn calls MarkModified(), so a render device that keeps
    // an uploaded copy (by instance id and version) uploads it again.
    void MarkModified() { ++version_; }
    [[nodiscard]] uint64_t version() const { return version_; }

    [[nodiscard]] int subMeshCount() const { return static_cast<int>(subMeshes.size()); }
    // Every sub-mesh's indices in order.
    [[nodiscard]] std::vector<std::uint32_t> triangles() const;
    // Axis-aligned box around the vertices, as min and max corners; zero for an empty mesh.
    [[nodiscard]] Vector3 boundsMin() const;
    [[nodiscard]] Vector3 boundsMax() const;
    [[nodiscard]] Bounds bounds() const {
        Bounds b;
        b.SetMinMax(boundsMin(), boundsMax());
        return b;
    }

    // Cube: 1 m edges; Quad: 1 m square in the xy plane facing -z; Plane: 10 m square in the
    // xz plane facing up; Sphere: 0.5 m radius. All centred on the origin.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    static std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);  // "cube", ...

  protected:
    void ReleaseData() override;

  private:
    uint64_t version_ = 0;
};

}  // namespace engine
