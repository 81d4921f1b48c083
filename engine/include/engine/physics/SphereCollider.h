#pragma once
#include "engine/physics/Collider.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

// A sphere in the object's space; the largest axis of the object's scale scales the radius.
class SphereCollider : public Collider {
  public:
    SphereCollider() = default;
    SphereCollider(const SphereCollider&) = default;

    Vector3 center;
    float radius = 0.5f;

    [[nodiscard]] Bounds bounds() const override;
    [[nodiscard]] bool RaycastShape(const Ray& ray, float maxDistance,
                                    RaycastHit& hit) const override;

    static void Fields(serialize::FieldList<SphereCollider>& f);
};

}  // namespace engine
