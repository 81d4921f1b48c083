/*
 * Supplies the repeating raycaster with hits from the AR raycast manager, cast through the middle
 * of the screen as measured in Awake. A missing manager or camera throws, while a cast that finds
 * nothing gives an empty optional, which the base class takes as no hit.
 */
#include "zorv/RepeatingRaycasters/ARPlacementRaycaster.h"

#include "engine/core/Screen.h"
#include "zorv/Errors.h"

namespace ZORV::RepeatingRaycasters {

// Shared by all instances as a buffer; RaycastRawHits copies the poses out before it returns.
std::vector<engine::ar::ARRaycastHit> ARPlacementRaycaster::arHits;

engine::Transform* ARPlacementRaycaster::origin() const {
    engine::Camera* cam = raycastCamera.get();
    return cam ? cam->transform() : nullptr;
}

void ARPlacementRaycaster::Awake() {
    // Whole pixels, as the screen size halves are integers; not updated when the screen turns.
    screenPoint = {static_cast<float>(engine::Screen::width() / 2),
                   static_cast<float>(engine::Screen::height() / 2)};
}

void ARPlacementRaycaster::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(raycastCamera, map);
    engine::RemapRef(arRaycastManager, map);
}

HitList ARPlacementRaycaster::RaycastRawHits() {
    engine::ar::ARRaycastManager* manager = arRaycastManager.get();
    if (!manager) {
        throw NullReferenceException(
            "ARPlacementRaycaster has no AR raycast manager (arRaycastManager) to raycast with");
    }
    if (!camera())
        throw NullReferenceException("ARPlacementRaycaster has no camera (raycastCamera)");
    if (!manager->Raycast(screenPoint, arHits, layer)) return std::nullopt;
    std::vector<engine::Pose> poses;
    poses.reserve(arHits.size());
    // The order is kept, since the base class takes the front pose once the filters have run.
    for (const auto& h : arHits)
        poses.push_back(h.pose);
    return poses;
}

}  // namespace ZORV::RepeatingRaycasters
