#pragma once
#include "engine/physics/Collider.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

// A box in the object's space, `center` and `size` before the object's scale.
class BoxCollider : public Collider {
  public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;

    Vector3 center;
    Vector3 size = Vector3::one();

    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] bool RaycastShape(const Ray& ray, float maxDistance,
                                    RaycastHit& hit) const override;

    static void Fields(serialize::FieldList<BoxCollider>& f);
};

}  // namespace engine
