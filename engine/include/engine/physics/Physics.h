#pragma once
// Physics queries of one engine (docs/physics.md): ray casts against the enabled colliders of
// active objects, pointer events on colliders for the primary pointer, and trigger contacts at
// the fixed step. There is no dynamics: rigid bodies only mark which objects take part in
// contacts; nothing is moved by the physics layer.
//
//   RaycastHit hit;
//   if (Physics::Raycast(camera->ScreenPointToRay(p), hit, 100, 1 << 9)) Use(hit.collider);
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Transform;
class GameObject;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;   // world space
    Vector3 normal;  // world space, unit length, facing the ray
    float distance = 0;
    [[nodiscard]] Transform* transform() const;
    [[nodiscard]] GameObject* gameObject() const;
};

// Whether a query hits colliders whose trigger flag is set.
enum class QueryTriggerInteraction : std::int32_t { Collide, Ignore };

class Physics {
  public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
    // Every layer but "Ignore Raycast" (2).
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit along `ray` within `maxDistance` among colliders whose object's layer is
    // in `layerMask`. A ray starting inside a collider hits it at distance 0. Hits on triggers
    // count unless `triggers` says Ignore (the pointer reaches trigger boxes).
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity,
        std::uint32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    // Colliders the physics layer knows now (enabled, on active objects).
    [[nodiscard]] static int colliderCount();

    // Pointer routing: the collider that holds the primary pointer's press, or null.
    [[nodiscard]] static Collider* pressedCollider();
};

// Implemented by a component that wants the primary pointer's events on the colliders of its
// object. A press that begins over the UI never reaches a collider.
class ColliderPointerHandler {
  public:
    virtual ~ColliderPointerHandler() = default;
    // The press began on a collider of this object (the nearest hit of the main camera's ray).
    virtual void OnColliderPointerDown() {}
    // Every later frame while that press is held, wherever the pointer is now.
    virtual void OnColliderPointerHeld() {}
    // The press ended (or was cancelled), wherever it is now.
    virtual void OnColliderPointerUp() {}
};

// Implemented by a component that wants the trigger contacts of its object's colliders.
// `own` is the collider of this object, `other` the collider it touches. Reported at the fixed
// step for a pair where at least one collider is a trigger and at least one of the two has a
// rigid body (on its object or above it).
class TriggerContactHandler {
  public:
    virtual ~TriggerContactHandler() = default;
    virtual void OnTriggerEnter(Collider& /*own*/, Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*own*/, Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*own*/, Collider& /*other*/) {}
};

}  // namespace engine
