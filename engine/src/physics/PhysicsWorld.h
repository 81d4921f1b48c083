#pragma once
// The physics layer of one engine, kept as its service: the registered colliders and rigid
// bodies, the primary pointer's press on a collider, the trigger contacts of the last fixed
// step. Installed by the first collider or body that is enabled.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine::detail {

class PhysicsWorld {
  public:
    // The running engine's, created on first use; null without an engine.
    static PhysicsWorld* Get();
    static PhysicsWorld* Find();

    void Register(Collider* c);
    void Unregister(Collider* c);
    void Register(Rigidbody* b);
    void Unregister(Rigidbody* b);

    [[nodiscard]] const std::vector<Collider*>& colliders() const { return colliders_; }
    [[nodiscard]] Collider* pressed() const { return pressed_.get(); }

    void PointerFrame();
    void FixedStep();

  private:
    struct Contact {
        Ref<Collider> a;
        Ref<Collider> b;
        bool seen = false;
    };
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    Ref<Collider> pressed_;
    std::map<std::pair<std::uint64_t, std::uint64_t>, Contact> contacts_;
};

}  // namespace engine::detail
