#pragma once
// Switches the session's AR service into the mode the loaded experience needs: plane detection
// and placement by the place button for surface experiences, a run-time picture library and
// image tracking for image-target experiences. Lives in the viewing scene.
#include <memory>
#include <string>

#include "engine/ar/ARPlaneManager.h"
#include "engine/ar/ARRaycastManager.h"
#include "engine/ar/ARTrackedImageManager.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "modules/ExperienceInfo.h"
#include "storage/ExperienceAssetCollection.h"

namespace velmora {

class ImageTargetAnchor;

// What the manager and the image anchor need of the scene's experience viewer. The viewer
// component implements it; the manager finds it on the component it is given.
class ARViewerLink {
  public:
    virtual ~ARViewerLink() = default;
    [[nodiscard]] virtual ExperienceAssetCollection* assetCollection() = 0;
    // The placement preview, shown while a ray meets a surface; null before there is one.
    [[nodiscard]] virtual engine::GameObject* previewAnchor() = 0;
    // Frame time at which the experience finished loading.
    [[nodiscard]] virtual double loadedTime() const = 0;
    [[nodiscard]] virtual bool isPlaced() const = 0;
    // Places the experience at the preview's pose.
    virtual void PlaceObject() = 0;
    virtual engine::Event<>& onExperiencePlaced() = 0;
    // Places (or moves) the experience onto a tracked picture.
    virtual void OnImageAnchor(ImageTargetAnchor* anchor) = 0;
};

// The view menu's part in AR set-up (the place button, the guidance text).
class ARViewMenuLink {
  public:
    virtual ~ARViewMenuLink() = default;
    virtual void TogglePlaceButton(bool enabled) = 0;
    virtual void OnNavGuidanceTextChange(const std::string& text) = 0;
};

// The hint overlay for tracked pictures.
class ARTrackableGuidanceLink {
  public:
    virtual ~ARTrackableGuidanceLink() = default;
    virtual void Setup(const ExperienceInfo::TrackableSettings& settings) = 0;
};

class ARManager : public engine::Component {
  public:
    enum class ARStatus : int { idle = 0, scanning = 1, prePlace = 2, placed = 3, lost = 4 };

    ARManager() = default;
    ARManager(const ARManager& other);

    // Components implementing the links above (null when the scene has none).
    engine::Ref<engine::Component> experienceViewer;
    engine::Ref<engine::Component> viewMenu;
    engine::Ref<engine::Component> trackableGuidance;

    ExperienceInfo::ARType currentARMode = ExperienceInfo::ARType::SLAM;
    ARStatus currentARStatus = ARStatus::idle;

    engine::Ref<engine::ar::ARPlaneManager> arPlaneManager;
    engine::Ref<engine::ar::ARRaycastManager> arRaycastManager;
    engine::Ref<engine::ar::ARTrackedImageManager> arImageManager;
    engine::Ref<engine::GameObject> repeatingRaycasterGO;
    engine::Ref<engine::GameObject> surfaceGuesserGO;
    engine::Ref<engine::GameObject> navigationGuidanceGO;

    float rotationSpeed = 10;

    // Image tracking gained (true) or lost / limited (false). Class-level: subscribers stay
    // across scenes and remove themselves when disabled.
    static engine::Event<bool> onTrackingStateChange;

    void InitializeARSession(const ExperienceInfo& experienceInfo);
    bool SetupImageTarget(const ExperienceAssetCollection::TargetImageAsset& targetImageAsset);
    void OnRaycastHit(bool isValid);
    void OnSurfaceValid(bool isValid);
    void OnPlaceSLAM();
    void ExperiencePlaced();
    void HideARPlanes();
    void OnTrackedImageChange(const engine::ar::ARTrackedImagesChangedEventArgs& changes);

    [[nodiscard]] const ExperienceInfo& currentExperienceInfo() const { return info_; }
    [[nodiscard]] const std::shared_ptr<engine::ar::MutableReferenceImageLibrary>& refLibrary()
        const {
        return refLibrary_;
    }
    [[nodiscard]] engine::ar::TrackingState lastTrackingState() const { return lastTrackingState_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    [[nodiscard]] ARViewerLink* viewer() const;
    [[nodiscard]] ARViewMenuLink* menu() const;
    void GiveFoundPicturesAnchors();

    ExperienceInfo info_;
    float rotationValue_ = 0;
    std::shared_ptr<engine::ar::MutableReferenceImageLibrary> refLibrary_;
    engine::ar::TrackingState lastTrackingState_ = engine::ar::TrackingState::None;
    engine::Ref<engine::Component> placedSource_;  // the viewer whose event we listen to
    engine::ListenerId placedListener_ = 0;
};

// On the object the tracked-image manager makes for each found picture: hands it to the
// viewer on the scene object "_main" when it wakes.
class ImageTargetAnchor : public engine::Component {
  public:
    void OnEnable() override;
};

}  // namespace velmora
