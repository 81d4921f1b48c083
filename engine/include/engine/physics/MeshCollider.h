#pragma once
#include <memory>

#include "engine/graphics/Mesh.h"
#include "engine/physics/Collider.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class MeshCollider : public Collider {
  public:
    std::shared_ptr<Mesh> sharedMesh;  // serialized as "mesh"
    bool convex = false;

    // The mesh's box under the object's transform (a point at the object without a mesh).
    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] bool RaycastShape(const Ray& ray, float maxDistance,
                                    RaycastHit& hit) const override;

    static void Fields(serialize::FieldList<MeshCollider>& f);
};

}  // namespace engine
