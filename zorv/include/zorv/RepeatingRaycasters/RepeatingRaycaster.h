#pragma once
// Raycasts a few times per second on a repeating timer, passes the raw hits through an ordered
// chain of filters, keeps the first survivor as the current hit and tells listeners only when
// the hit state changes (and `false` at every start).
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "zorv/InterfaceRef.h"
#include "zorv/RepeatingRaycasters/ICanHit.h"
#include "zorv/RepeatingRaycasters/IFilterHits.h"

namespace ZORV::RepeatingRaycasters {

class RepeatingRaycaster : public engine::Component, public ICanHit {
  public:
    static constexpr const char* InvokeRepeatingMethod = "FilterNewRaycastHits";

    RepeatingRaycaster() = default;
    // A copy keeps the settings; listeners, filters and the hit state stay with the original.
    RepeatingRaycaster(const RepeatingRaycaster& other);

    bool m_raycastWithEnabled = true;
    int checksPerSecond = 2;
    engine::Event<bool> onFindHit;
    float repeatTime = 0;
    // Dropped (empty optional) when the raycaster is destroyed.
    std::optional<std::vector<InterfaceRef<IFilterHits>>> filters{std::in_place};

    [[nodiscard]] bool raycastWithEnabled() const { return m_raycastWithEnabled; }
    void SetRaycastWithEnabled(bool value) { m_raycastWithEnabled = value; }

    [[nodiscard]] engine::Pose hit() const override { return m_hit; }
    [[nodiscard]] bool hasHit() const override { return m_hasHit; }
    // The camera whose view is cast from, and the transform that counts as the viewer.
    [[nodiscard]] virtual engine::Camera* camera() const = 0;
    [[nodiscard]] virtual engine::Transform* origin() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual void StartRaycasting();
    virtual void StopRaycasting();
    [[nodiscard]] bool isRaycasting() const { return IsInvoking(InvokeRepeatingMethod); }

    void RegisterFilter(IFilterHits* filter);
    void UnregisterFilter(IFilterHits* filter);

    // One cycle: RegisterHit(FilterRawHits()). Errors of the cycle propagate to the caller; on
    // the timer they are logged and the cycle records nothing.
    void FilterNewRaycastHits();
    // The first hit that survives the filter chain, or none.
    [[nodiscard]] std::optional<engine::Pose> FilterRawHits();
    void RegisterHit(const std::optional<engine::Pose>& hit);

    void ForceRegisterNoHit() { RegisterHit(std::nullopt); }
    void ForceRegisterHit(const engine::Vector3& position) {
        RegisterHit(engine::Pose(position, engine::Quaternion::identity()));
    }
    void ForceRegisterHit(const engine::Quaternion& rotation) {
        RegisterHit(engine::Pose(engine::Vector3::zero(), rotation));
    }
    void ForceRegisterHit(const engine::Vector3& position, const engine::Quaternion& rotation) {
        RegisterHit(engine::Pose(position, rotation));
    }
    void ForceRegisterHit(const engine::Pose& pose) { RegisterHit(pose); }

  protected:
    // The unfiltered hit poses of one raycast, or none.
    virtual HitList RaycastRawHits() = 0;
    virtual void OnDestroyRaycaster() {}
    virtual void OnStartRaycasting() {}
    virtual void OnStopRaycasting() {}

    engine::Pose m_hit;
    bool m_hasHit = false;
};

}  // namespace ZORV::RepeatingRaycasters
