#pragma once
// Image tracking of the session: while enabled the device looks for the pictures of the
// reference library. Each picture found gets a scene object (an ARTrackedImage) below the
// session object, and every frame with news raises trackedImagesChanged.
#include <functional>
#include <memory>
#include <vector>

#include "engine/ar/ARTypes.h"
#include "engine/ar/ReferenceImageLibrary.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ar {

class ARSession;

// The scene object of one found picture; its transform carries the picture's pose.
class ARTrackedImage : public Component {
  public:
    ARTrackedImage() = default;
    ARTrackedImage(const ARTrackedImage&) = default;

    TrackableId trackableId = kInvalidTrackableId;
    std::string referenceImageName;
    Vector2 size;  // metres along the object's x and z axes
    TrackingState trackingState = TrackingState::None;
};

struct ARTrackedImagesChangedEventArgs {
    std::vector<ARTrackedImage*> added;
    std::vector<ARTrackedImage*> updated;
    std::vector<ARTrackedImage*> removed;  // objects destroyed at the end of the frame
};

class ARTrackedImageManager : public Component {
  public:
    ARTrackedImageManager() = default;
    ARTrackedImageManager(const ARTrackedImageManager& other)
        : Component(other), session(other.session), setUpTrackedImage(other.setUpTrackedImage) {}

    // The session whose device is used; the session on the same object when not set.
    Ref<ARSession> session;

    // Runs on each new picture's object while it is still inactive, with its pose and its
    // ARTrackedImage set, so components added here wake knowing where the picture is.
    std::function<void(GameObject&)> setUpTrackedImage;

    // Raised once a frame when a picture was found, its state was updated or it was removed.
    // Every picture already known is in `updated` each frame, as the platform services report.
    Event<const ARTrackedImagesChangedEventArgs&> trackedImagesChanged;

    // A new empty run-time library, or null when the device cannot change one at run time.
    [[nodiscard]] std::shared_ptr<MutableReferenceImageLibrary> CreateRuntimeLibrary();
    // The library the device looks for; pictures no longer in it are removed.
    void SetReferenceLibrary(std::shared_ptr<MutableReferenceImageLibrary> library);
    [[nodiscard]] const std::shared_ptr<MutableReferenceImageLibrary>& referenceLibrary() const {
        return library_;
    }

    // Every picture found so far whose object still exists, in the order found.
    [[nodiscard]] std::vector<ARTrackedImage*> trackables() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const ReferenceMap& map) override;

  private:
    ARSession* ResolveSession();
    std::shared_ptr<MutableReferenceImageLibrary> library_;
    std::vector<Ref<ARTrackedImage>> images_;
};

}  // namespace engine::ar
