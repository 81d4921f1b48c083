#pragma once
// Draws the mesh of the object's MeshFilter.
#include "engine/Renderer.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class MeshRenderer : public Renderer {
  public:
    static void Fields(serialize::FieldList<MeshRenderer>& f);
};

}  // namespace engine
