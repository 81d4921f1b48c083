#pragma once
// Draws the mesh of its object; the mesh's box is the renderer's `localBounds`.
#include "engine/graphics/Renderer.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class MeshRenderer : public Renderer {
  public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer&) = default;

    static void Fields(serialize::FieldList<MeshRenderer>& f);
};

}  // namespace engine
