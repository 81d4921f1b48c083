#pragma once
// Marks an object (and the colliders on it and below it) as a body that takes part in trigger
// contacts. The physics layer computes no dynamics: the body never moves by itself.
#include "engine/core/Component.h"

namespace engine::serialize {
template <class T>
class FieldList;
}

namespace engine {

class Collider;

class Rigidbody : public Component {
  public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;

    float mass = 1;
    bool isKinematic = false;
    bool useGravity = true;  // kept for the data; nothing falls

    // The rigid body a collider belongs to: on its object or the nearest above it, enabled.
    [[nodiscard]] static Rigidbody* Of(const Collider& collider);

    void OnEnable() override;
    void OnDisable() override;

    static void Fields(serialize::FieldList<Rigidbody>& f);
};

}  // namespace engine
