#pragma once
// Wraps a scene object's collider or renderer so that its world box can be tested against a
// camera's view.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Bounds.h"

namespace ZORV {

class CameraViewBounded {
  public:
    static constexpr int kInvalid = -1;
    static constexpr int kCollider = 0;
    static constexpr int kRenderer = 1;

    // Throws ArgumentNullException for no component and ArgumentException for one that is
    // neither a collider nor a renderer.
    explicit CameraViewBounded(engine::Component* component);
    ~CameraViewBounded() { m_target = nullptr; }
    CameraViewBounded(const CameraViewBounded&) = default;
    CameraViewBounded& operator=(const CameraViewBounded&) = default;

    engine::Ref<engine::Component> m_target;
    int m_internalType = kInvalid;

    [[nodiscard]] engine::Component* target() const { return m_target.get(); }
    // The same target: nothing; not a collider or renderer: cleared; else stored with its type.
    void SetTarget(engine::Component* value);
    // -1 invalid or not yet known, 0 collider, 1 renderer; worked out when -1.
    [[nodiscard]] int internalType();
    void SetInternalType(int value) { m_internalType = value; }

    // The target's world box. Throws MissingReferenceException without a target and
    // std::logic_error "CameraViewBounded has unknown type" for any other type.
    [[nodiscard]] engine::Bounds bounds();
    [[nodiscard]] bool isValid();
    [[nodiscard]] engine::GameObject* gameObject() const;
    [[nodiscard]] engine::Transform* transform() const;

    [[nodiscard]] static bool IsTargetValid(const engine::Component* component);
    [[nodiscard]] static int GetInternalTypeIndex(const engine::Component* component);

    // Whether the box meets the camera's view volume (its six planes).
    [[nodiscard]] bool WithinBounds(const engine::Camera& camera) {
        return WithinBounds(camera, bounds());
    }
    [[nodiscard]] static bool WithinBounds(const engine::Camera& camera,
                                           const engine::Bounds& bounds) {
        return camera.IsVisible(bounds);
    }
};

}  // namespace ZORV
