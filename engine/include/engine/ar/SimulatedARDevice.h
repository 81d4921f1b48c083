#pragma once
// The AR device of headless runs and tests: a virtual room, a device pose that scripts and
// tests set, plane detection that finds a room plane once the camera sees part of it, and
// image tracking of the room's pictures that are in the reference library.
#include <memory>
#include <vector>

#include "engine/ar/IARDevice.h"
#include "engine/ar/Room.h"

namespace engine::ar {

class SimulatedARDevice final : public IARDevice {
  public:
    explicit SimulatedARDevice(Room room = ConfiguredRoom());

    void Update(float deltaTime) override;
    [[nodiscard]] Pose devicePose() const override { return pose_; }
    [[nodiscard]] Matrix4x4 ProjectionMatrix(float aspect, float zNear, float zFar) const override;
    void SetPlaneDetectionEnabled(bool enabled) override { detection_ = enabled; }
    [[nodiscard]] bool planeDetectionEnabled() const override { return detection_; }
    [[nodiscard]] const std::vector<BoundedPlane>& planes() const override { return found_; }
    bool Raycast(const Ray& ray, TrackableType types, std::vector<XRRaycastHit>& hits) override;

    [[nodiscard]] bool supportsMutableImageLibrary() const override { return true; }
    void SetImageLibrary(std::shared_ptr<const MutableReferenceImageLibrary> library) override;
    void SetImageTrackingEnabled(bool enabled) override { imageTracking_ = enabled; }
    [[nodiscard]] bool imageTrackingEnabled() const override { return imageTracking_; }
    [[nodiscard]] const std::vector<XRTrackedImage>& trackedImages() const override {
        return tracked_;
    }

    // Moves the device at once.
    void SetDevicePose(const Pose& pose) { pose_ = pose; }
    // Moves the device evenly to `pose` over the next `frames` updates (at once when <= 0).
    void GlideTo(const Pose& pose, int frames);
    // Marks every room plane found, as if the room had been scanned.
    void RevealAllPlanes();

    [[nodiscard]] const Room& room() const { return room_; }
    // Vertical field of view of the device camera in degrees.
    float fieldOfView = 60.0f;
    // Aspect (width / height) the device assumes when it looks for planes.
    float detectionAspect = 9.0f / 16.0f;
    // Planes further away than this are not found.
    float detectionRange = 8.0f;
    // A picture seen whole at a larger angle between its normal and the line to the camera is
    // tracked only limited (degrees).
    float steepAngle = 60.0f;

    // What the camera makes of a room picture of the given printed size now: Tracking when it
    // is seen whole, within range and at most `steepAngle` off; Limited when it is seen only in
    // part or at a steeper angle; None when it is out of view, out of range or seen from behind.
    [[nodiscard]] TrackingState SeeImage(const Pose& pose, const Vector2& size) const;

  private:
    void DetectPlanes();
    void TrackImages();
    [[nodiscard]] const ReferenceImage* FindReference(const std::string& name) const;

    Room room_;
    std::vector<BoundedPlane> roomPlanes_;  // every room plane, ids assigned
    std::vector<bool> revealed_;
    std::vector<BoundedPlane> found_;
    Pose pose_;
    Pose glideFrom_, glideTo_;
    int glideFrames_ = 0, glideDone_ = 0;
    bool detection_ = true;

    std::shared_ptr<const MutableReferenceImageLibrary> library_;
    std::vector<ReferenceImage> references_;  // the library's images at `libraryVersion_`
    uint64_t libraryVersion_ = 0;
    std::vector<XRTrackedImage> tracked_;
    std::vector<size_t> trackedRoomImage_;  // index into room_.images of each tracked image
    bool imageTracking_ = false;
};

// Whether the names of a room picture and a reference image match (letter case aside).
bool SameImageName(const std::string& a, const std::string& b);

// Whether `ray` meets the plane's rectangle (within) or its infinite plane, from the front.
// On a hit `distance` is the distance along the ray.
bool IntersectPlane(const BoundedPlane& plane, const Ray& ray, float& distance, bool& within);

}  // namespace engine::ar
