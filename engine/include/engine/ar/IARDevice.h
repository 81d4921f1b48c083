#pragma once
// What the AR layer needs from the platform's AR service. The simulated device implements it
// over a virtual room; a device port implements it over the platform SDK. All calls come from
// the main thread.
#include <memory>
#include <vector>

#include "engine/ar/ARTypes.h"
#include "engine/ar/ReferenceImageLibrary.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Pose.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"

namespace engine::ar {

class IARDevice {
  public:
    virtual ~IARDevice() = default;

    // Called once per frame before anything reads the pose or the planes.
    virtual void Update(float deltaTime) = 0;

    // Pose of the device camera in session space.
    [[nodiscard]] virtual Pose devicePose() const = 0;
    // The projection the device camera sees with, for a view of the given aspect.
    [[nodiscard]] virtual Matrix4x4 ProjectionMatrix(float aspect, float zNear,
                                                     float zFar) const = 0;

    virtual void SetPlaneDetectionEnabled(bool enabled) = 0;
    [[nodiscard]] virtual bool planeDetectionEnabled() const = 0;
    // Planes found so far, in the order found.
    [[nodiscard]] virtual const std::vector<BoundedPlane>& planes() const = 0;

    // Casts a ray in session space against the found trackables of the given kinds. Appends
    // the hits to `hits`, nearest first; true when there is at least one.
    virtual bool Raycast(const Ray& ray, TrackableType types, std::vector<XRRaycastHit>& hits) = 0;

    // Image tracking. A device without it keeps these defaults: no run-time library, nothing
    // ever tracked.
    [[nodiscard]] virtual bool supportsMutableImageLibrary() const { return false; }
    // The pictures to look for; null looks for none. Images found before stay known.
    virtual void SetImageLibrary(std::shared_ptr<const MutableReferenceImageLibrary> library) {
        (void)library;
    }
    virtual void SetImageTrackingEnabled(bool enabled) { (void)enabled; }
    [[nodiscard]] virtual bool imageTrackingEnabled() const { return false; }
    // Every image found so far, in the order found, with its state of this frame.
    [[nodiscard]] virtual const std::vector<XRTrackedImage>& trackedImages() const {
        static const std::vector<XRTrackedImage> kNone;
        return kNone;
    }
};

}  // namespace engine::ar
