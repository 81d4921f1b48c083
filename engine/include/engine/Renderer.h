#pragma once
// Base of everything that draws. Holds the drawn shape's box in the object's own space; its
// world box follows the object's transform.
#include "engine/Component.h"
#include "engine/math/Bounds.h"

namespace engine {

class Renderer : public Component {
  public:
    Renderer() = default;
    Renderer(const Renderer&) = default;

    // Box of the drawn shape in the object's space (a unit cube unless set).
    Bounds localBounds{Vector3::zero(), Vector3::one()};

    // The world-space box around `localBounds` under the object's current transform.
    [[nodiscard]] virtual Bounds bounds() const;
};

// World box of a local box under a transform's position, rotation and scale.
[[nodiscard]] Bounds WorldBoundsOf(const Transform& transform, const Bounds& local);

}  // namespace engine
