#include "ViewingRig.h"

#include <memory>
#include <string>

#include "content/Scenes.h"
#include "core/ARManager.h"
#include "core/ExperienceViewer.h"
#include "core/ViewerARLink.h"
#include "engine/ar/ARPlaneManager.h"
#include "engine/ar/ARRaycastManager.h"
#include "engine/ar/ARSession.h"
#include "engine/ar/ARTrackedImageManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Button.h"
#include "menus/ViewMenu.h"
#include "zorv/NavigationGuidance/NavigationArrow.h"
#include "zorv/NavigationGuidance/NavigationGuide.h"
#include "zorv/NavigationGuidance/NavigationMessages.h"
#include "zorv/RepeatingRaycasters/ARPlacementRaycaster.h"
#include "zorv/RepeatingRaycasters/DistanceFilter.h"
#include "zorv/RepeatingRaycasters/HeightFilter.h"
#include "zorv/RepeatingRaycasters/RepeatingRaycastVisualizer.h"
#include "zorv/SurfaceGuessing/RotationSpeedInspector.h"
#include "zorv/SurfaceGuessing/SurfaceDistanceInspector.h"
#include "zorv/SurfaceGuessing/SurfaceGuesser.h"
#include "zorv/SurfaceGuessing/SurfaceGuesserMessages.h"
#include "zorv/SurfaceGuessing/SurfaceHeightInspector.h"
#include "zorv/SurfaceGuessing/SurfaceViewportInspector.h"
#include "zorv/SurfaceGuessing/TimedValidSurfaceInspector.h"

namespace velmora::content {

namespace {

using engine::GameObject;
using namespace ZORV::RepeatingRaycasters;
using namespace ZORV::SurfaceGuessing;
using namespace ZORV::NavigationGuidance;

// The hint shown over a tracked picture. It keeps the experience's settings and says them in
// the log; the distance and off-screen warnings are not drawn yet.
class TrackableHint : public engine::Component, public ARTrackableGuidanceLink {
  public:
    ExperienceInfo::TrackableSettings settings;
    void Setup(const ExperienceInfo::TrackableSettings& s) override {
        settings = s;
        engine::Log::Info("Trackable guidance: distance " +
                          std::string(s.distanceGuidance ? "on" : "off") + ", off-screen " +
                          std::string(s.offScreenGuidance ? "on" : "off"));
    }
};

// The marker of the viewing scene last built; the reference clears with the scene.
engine::Ref<engine::Transform> placementMarker;

}  // namespace

engine::Transform* ShownPlacementMarker() {
    engine::Transform* marker = placementMarker.get();
    return marker && marker->gameObject()->activeInHierarchy() ? marker : nullptr;
}

void BuildViewingRig(ExperienceViewer& viewer, ViewMenu& viewMenu) {
    namespace ar = engine::ar;
    engine::Ref<ViewMenu> menu(&viewMenu);

    // The session on the simulated device over the configured room; its camera is the main one.
    GameObject* origin = GameObject::Create("AR Session Origin");
    auto* session = origin->AddComponent<ar::ARSession>();
    GameObject* cameraGO = GameObject::Create("AR Camera", origin->transform());
    cameraGO->tag = engine::Camera::kMainCameraTag;
    auto* camera = cameraGO->AddComponent<engine::Camera>();
    session->camera = camera;
    auto* planes = origin->AddComponent<ar::ARPlaneManager>();
    auto* raycasts = origin->AddComponent<ar::ARRaycastManager>();
    auto* images = origin->AddComponent<ar::ARTrackedImageManager>();

    // Placement: the raycaster through the screen centre, its filters, the guesser and its
    // inspectors (registered in this order), the guidance text; the marker and the preview
    // follow the hit. Switched on by the AR manager for surface experiences only.
    GameObject* placement = GameObject::Create("Placement");
    placement->SetActive(false);
    auto* raycaster = placement->AddComponent<ARPlacementRaycaster>();
    raycaster->raycastCamera = camera;
    raycaster->arRaycastManager = raycasts;
    placement->AddComponent<DistanceFilter>();
    placement->AddComponent<HeightFilter>();
    auto* guesser = placement->AddComponent<SurfaceGuesser>();
    guesser->SetRaycaster(raycaster);
    placement->AddComponent<SurfaceDistanceInspector>()->Reset();
    placement->AddComponent<SurfaceHeightInspector>()->Reset();
    placement->AddComponent<SurfaceViewportInspector>()->Reset();
    placement->AddComponent<RotationSpeedInspector>()->Reset();
    placement->AddComponent<TimedValidSurfaceInspector>()->Reset();
    auto* messages = placement->AddComponent<SurfaceGuesserMessages>();
    messages->SetSurfaceGuesser(guesser);
    messages->onInspectionMessage.Add([menu](const std::string& text) {
        if (auto* m = menu.get()) m->UpdatePrePlacementText(text);
    });
    GameObject* marker = GameObject::Create("PlacementMarker", placement->transform());
    auto* markerFollow = placement->AddComponent<RepeatingRaycastVisualizer>();
    markerFollow->m_repeatingRaycaster = raycaster;
    markerFollow->SetVisualizer(marker->transform());
    placementMarker = marker->transform();
    if (GameObject* preview = viewer.previewAnchor.get()) {
        preview->SetActive(false);  // shown at the first hit
        auto* previewFollow = placement->AddComponent<RepeatingRaycastVisualizer>();
        previewFollow->m_repeatingRaycaster = raycaster;
        previewFollow->SetVisualizer(preview->transform());
    }

    // Navigation guidance towards the placed experience's target; the viewer switches it on.
    GameObject* navigation = GameObject::Create("NavigationGuidance");
    navigation->SetActive(false);
    auto* guide = navigation->AddComponent<NavigationGuide>();
    guide->m_camera = camera;
    auto* navMessages = navigation->AddComponent<NavigationMessages>();
    navMessages->SetNavigationGuide(guide);
    navMessages->SetText(std::make_shared<NavigationText>());
    navMessages->onNavigationMessage.Add([menu](const std::string& text) {
        if (auto* m = menu.get()) m->OnNavGuidanceTextChange(text);
    });
    viewer.navigationGuidance = guide;
    if (GameObject* arrowGO = viewer.navigationGuidanceArrowGO.get()) {
        // The picture is a child: the arrow shows and hides it while its object stays on.
        GameObject* picture = GameObject::Create("Arrow", arrowGO->transform());
        auto* arrow = arrowGO->AddComponent<NavigationArrow>();
        arrow->SetNavigationGuide(guide);
        arrow->m_arrow = picture->transform();
    }

    GameObject* hint = GameObject::Create("TrackableGuidance");
    auto* trackable = hint->AddComponent<TrackableHint>();

    // The viewer as the manager sees it sits on "_main", where the image anchors look for it.
    auto* link = viewer.gameObject()->AddComponent<ViewerARLink>();
    link->viewer = &viewer;

    GameObject* managerGO = GameObject::Create("ARManager");
    auto* manager = managerGO->AddComponent<ARManager>();
    manager->experienceViewer = link;
    manager->viewMenu = &viewMenu;
    manager->trackableGuidance = trackable;
    manager->arPlaneManager = planes;
    manager->arRaycastManager = raycasts;
    manager->arImageManager = images;
    manager->repeatingRaycasterGO = placement;
    manager->surfaceGuesserGO = placement;
    manager->navigationGuidanceGO = navigation;
    viewer.arManager = manager;

    engine::Ref<ARManager> managerRef(manager);
    if (GameObject* place = viewMenu.placeButtonGO.get()) {
        if (auto* button = place->GetComponent<engine::Button>()) {
            button->onClick.Add([managerRef] {
                if (auto* m = managerRef.get()) m->OnPlaceSLAM();
            });
        }
    }
}

}  // namespace velmora::content
