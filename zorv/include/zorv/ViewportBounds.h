#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "zorv/IBounds.h"

namespace engine {
class Camera;
}

namespace ZORV {

// An area of a camera's view in viewport units (0..1 across the view on each axis), ends
// included; only points in front of the camera count.
class ViewportBounds : public I2DBounds {
  public:
    engine::Vector2 m_min{0, 0};
    engine::Vector2 m_max{1, 1};

    ViewportBounds() = default;
    ViewportBounds(const engine::Vector2& min, const engine::Vector2& max)
        : m_min(min), m_max(max) {}
    ViewportBounds(float min, float max) : m_min(min, min), m_max(max, max) {}

    [[nodiscard]] engine::Vector2 min() const override { return m_min; }
    void SetMin(const engine::Vector2& value) override { m_min = value; }
    [[nodiscard]] engine::Vector2 max() const override { return m_max; }
    void SetMax(const engine::Vector2& value) override { m_max = value; }
    [[nodiscard]] engine::Vector2 range() const override { return m_max - m_min; }
    [[nodiscard]] float operator[](int i) const override;
    float& operator[](int i) override;

    // `viewportPoint`: x, y in viewport units, z the depth in front of the camera.
    [[nodiscard]] bool WithinBounds(const engine::Vector3& viewportPoint) const {
        return WithinBounds(*this, viewportPoint);
    }
    static bool WithinBounds(const ViewportBounds& bounds, const engine::Vector3& viewportPoint) {
        const engine::Vector3& v = viewportPoint;
        return v.z > 0 && v.x >= bounds.m_min.x && v.x <= bounds.m_max.x && v.y >= bounds.m_min.y &&
               v.y <= bounds.m_max.y;
    }
    [[nodiscard]] bool WithinBounds(const engine::Camera& camera,
                                    const engine::Vector3& worldPosition) const {
        return WithinBounds(*this, camera, worldPosition);
    }
    static bool WithinBounds(const ViewportBounds& bounds, const engine::Camera& camera,
                             const engine::Vector3& worldPosition);

    // Run before the value is saved: each axis is clamped to 0..1, then max is raised to min.
    void OnBeforeSerialize();
};

}  // namespace ZORV
