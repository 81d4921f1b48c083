#pragma once
// Holds the mesh a renderer draws.
#include <memory>

#include "engine/core/Component.h"
#include "engine/graphics/Mesh.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> sharedMesh;  // serialized as "mesh"
    // The mesh unless its bundle was unloaded with its objects.
    [[nodiscard]] Mesh* mesh() const {
        return sharedMesh && sharedMesh->IsAlive() ? sharedMesh.get() : nullptr;
    }

    static void Fields(serialize::FieldList<MeshFilter>& f);
};

}  // namespace engine
