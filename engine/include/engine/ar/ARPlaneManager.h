#pragma once
// Plane detection of the session: while enabled the device looks for planes; every plane found
// so far gets a scene object (an ARPlane) below the session object.
#include <vector>

#include "engine/ar/ARPlane.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ar {

class ARSession;

class ARPlaneManager : public Component {
  public:
    ARPlaneManager() = default;
    ARPlaneManager(const ARPlaneManager& other) : Component(other), session(other.session) {}

    // The session whose device is used; the session on the same object when not set.
    Ref<ARSession> session;

    // Raised with the planes added in a frame.
    Event<const std::vector<ARPlane*>&> planesChanged;

    // Every plane found so far whose object still exists, in the order found.
    [[nodiscard]] std::vector<ARPlane*> trackables() const;
    [[nodiscard]] ARPlane* GetPlane(TrackableId id) const;
    // Shows or hides the planes' objects.
    void SetTrackablesActive(bool active);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const ReferenceMap& map) override;

  private:
    ARSession* ResolveSession();
    std::vector<Ref<ARPlane>> planes_;
    size_t seen_ = 0;  // device planes already given an object
};

}  // namespace engine::ar
