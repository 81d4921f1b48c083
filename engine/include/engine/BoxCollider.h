#pragma once
#include "engine/Collider.h"

namespace engine {

// A box in the object's space, `center` and `size` before the object's scale.
class BoxCollider : public Collider {
  public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;

    Vector3 center;
    Vector3 size = Vector3::one();

    [[nodiscard]] Bounds bounds() const override;
};

}  // namespace engine
