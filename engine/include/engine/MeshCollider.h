/*
 * Describes a collider shaped by a mesh, which is null until set and may be shared with other
 * owners.
 */
#pragma once
#include <memory>

#include "engine/Collider.h"
#include "engine/Mesh.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class MeshCollider : public Collider {
  public:
    std::shared_ptr<Mesh> sharedMesh;  // serialized as "mesh"
    bool convex = false;

    static void Fields(serialize::FieldList<MeshCollider>& f);
};

}  // namespace engine
