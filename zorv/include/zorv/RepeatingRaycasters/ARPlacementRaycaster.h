#pragma once
// The repeating raycaster of surface placement: casts through a fixed screen point against the
// AR device's trackables.
#include <vector>

#include "engine/ar/ARRaycastManager.h"
#include "zorv/RepeatingRaycasters/RepeatingRaycaster.h"

namespace ZORV::RepeatingRaycasters {

class ARPlacementRaycaster : public RepeatingRaycaster {
  public:
    ARPlacementRaycaster() = default;
    ARPlacementRaycaster(const ARPlacementRaycaster&) = default;

    engine::Ref<engine::Camera> raycastCamera;
    engine::Ref<engine::ar::ARRaycastManager> arRaycastManager;
    engine::ar::TrackableType layer = engine::ar::TrackableType::PlaneWithinPolygon;
    // Set once when the component wakes, to the screen centre in whole pixels.
    engine::Vector2 screenPoint;

    // One scratch list shared by every instance (main thread only).
    static std::vector<engine::ar::ARRaycastHit> arHits;

    [[nodiscard]] engine::Camera* camera() const override { return raycastCamera.get(); }
    [[nodiscard]] engine::Transform* origin() const override;

    void Awake() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  protected:
    // Throws NullReferenceException when the raycast manager or the camera is missing.
    HitList RaycastRawHits() override;
    void OnDestroyRaycaster() override { arHits.clear(); }
    void OnStopRaycasting() override { arHits.clear(); }
};

}  // namespace ZORV::RepeatingRaycasters
