#pragma once
// Base of the physics shapes: each knows its world-space box and answers ray casts. Enabled
// colliders on active objects are what the physics queries see (engine/physics/Physics.h).
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Ray.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

struct RaycastHit;
namespace detail {
class PhysicsWorld;
}

class Collider : public Component {
  public:
    Collider() = default;
    // A copy is not registered with the physics layer until it is enabled.
    Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}

    bool isTrigger = false;

    [[nodiscard]] virtual Bounds bounds() const = 0;
    // Where `ray` first meets the shape within `maxDistance`; a ray that starts inside meets
    // it at 0. Fills every field of `hit` but `collider`.
    [[nodiscard]] virtual bool RaycastShape(const Ray& ray, float maxDistance,
                                            RaycastHit& hit) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Fields(serialize::FieldList<Collider>& f);

  private:
    friend class detail::PhysicsWorld;
    int slot_ = -1;  // index in the physics layer's list while registered
};

}  // namespace engine
