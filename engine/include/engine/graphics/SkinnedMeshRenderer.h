#pragma once
// Draws a mesh deformed by bones; `sharedMesh` is the mesh in its bind pose.
#include <memory>
#include <vector>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/Renderer.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class SkinnedMeshRenderer : public Renderer {
  public:
    std::shared_ptr<Mesh> sharedMesh;  // serialized as "mesh"
    Ref<Transform> rootBone;
    std::vector<Ref<Transform>> bones;

    void RemapReferences(const ReferenceMap& map) override {
        Renderer::RemapReferences(map);
        RemapRef(rootBone, map);
        for (auto& b : bones)
            RemapRef(b, map);
    }

    static void Fields(serialize::FieldList<SkinnedMeshRenderer>& f);
};

}  // namespace engine
