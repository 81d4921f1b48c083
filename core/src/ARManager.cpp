/*
 * Drives an AR session for the viewer, by surface scanning or by picture tracking. Awake switches
 * the AR helpers off, and InitializeARSession switches on those the descriptor's kind needs. In
 * SLAM mode raycast hits toggle the preview and surface verdicts toggle the place button, until
 * placement ends the scan. In image mode the matching picture goes into a runtime library, and a
 * picture found gets an ImageTargetAnchor that reports to the viewer. OnEnable and OnDisable must
 * cover the same events, or listeners outlive the manager's active time.
 */
#include "core/ARManager.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Texture2D.h"
#include "spine/AppManager.h"
#include "zorv/RepeatingRaycasters/RepeatingRaycaster.h"
#include "zorv/SurfaceGuessing/SurfaceGuesser.h"

namespace velmora {

using engine::Log;
using engine::ar::TrackingState;

engine::Event<bool> ARManager::onTrackingStateChange;

namespace {

std::string Upper(std::string s) {
    // The unsigned char parameter matters: toupper has undefined behaviour for negative values,
    // which plain char can give for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

void SetObjectActive(const engine::Ref<engine::GameObject>& g, bool active) {
    if (engine::GameObject* o = g.get()) o->SetActive(active);
}

template <class T>
void SetComponentEnabled(const engine::Ref<T>& c, bool enabled) {
    if (T* component = c.get()) component->SetEnabled(enabled);
}

std::string Vec(const engine::Vector3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

}  // namespace

// Copies the wiring and the mode, but leaves out the session descriptor, the picture library and
// the placement listener. A clone therefore starts unsubscribed and makes its own subscriptions in
// OnEnable.
ARManager::ARManager(const ARManager& other)
    : Component(other),
      experienceViewer(other.experienceViewer),
      viewMenu(other.viewMenu),
      trackableGuidance(other.trackableGuidance),
      currentARMode(other.currentARMode),
      currentARStatus(other.currentARStatus),
      arPlaneManager(other.arPlaneManager),
      arRaycastManager(other.arRaycastManager),
      arImageManager(other.arImageManager),
      repeatingRaycasterGO(other.repeatingRaycasterGO),
      surfaceGuesserGO(other.surfaceGuesserGO),
      navigationGuidanceGO(other.navigationGuidanceGO),
      rotationSpeed(other.rotationSpeed) {}

ARViewerLink* ARManager::viewer() const {
    // The field holds a general component, so the cast gives null both when nothing is set and
    // when the component does not implement the link. Callers here check for that.
    return dynamic_cast<ARViewerLink*>(experienceViewer.get());
}

ARViewMenuLink* ARManager::menu() const {
    return dynamic_cast<ARViewMenuLink*>(viewMenu.get());
}

void ARManager::Awake() {
    // Everything starts switched off, so no scanning or tracking runs before InitializeARSession
    // has chosen a mode.
    currentARStatus = ARStatus::idle;
    SetComponentEnabled(arPlaneManager, false);
    SetComponentEnabled(arRaycastManager, false);
    SetComponentEnabled(arImageManager, false);
    SetObjectActive(repeatingRaycasterGO, false);
    SetObjectActive(surfaceGuesserGO, false);
    SetObjectActive(navigationGuidanceGO, false);
    if (trackableGuidance) trackableGuidance->gameObject()->SetActive(false);
    GiveFoundPicturesAnchors();
}

void ARManager::GiveFoundPicturesAnchors() {
    // Every picture found gets its anchor, which hands it to the viewer.
    if (auto* images = arImageManager.get()) {
        images->setUpTrackedImage = [](engine::GameObject& g) {
            g.AddComponent<ImageTargetAnchor>();
        };
    }
}

void ARManager::OnEnable() {
    if (ARViewerLink* v = viewer()) {
        // Remembers which component was subscribed to, since experienceViewer may be set to
        // another one before OnDisable has to remove the listener.
        placedSource_ = experienceViewer;
        // The event may outlive this scene, and the viewer may go before this is disabled,
        // leaving nothing to remove the listener through: it reaches this only while it lives.
        placedListener_ = v->onExperiencePlaced().Add(
            [self = engine::Ref<ARManager>(this)] {
                if (ARManager* m = self.get()) m->ExperiencePlaced();
            },
            this);
    }
    if (auto* images = arImageManager.get()) {
        images->trackedImagesChanged.Add(
            [this](const engine::ar::ARTrackedImagesChangedEventArgs& c) {
                OnTrackedImageChange(c);
            },
            this);
    }
    // The scene's wiring of the raycaster's hit state and the guesser's verdict.
    if (auto* g = repeatingRaycasterGO.get()) {
        // The component is looked up on the object again in OnDisable, where RemoveOwner drops the
        // listeners added with this as owner.
        if (auto* r = g->GetComponent<ZORV::RepeatingRaycasters::RepeatingRaycaster>())
            r->onFindHit.Add([this](bool hit) { OnRaycastHit(hit); }, this);
    }
    if (auto* g = surfaceGuesserGO.get()) {
        if (auto* s = g->GetComponent<ZORV::SurfaceGuessing::SurfaceGuesser>())
            s->onValidSurface.Add([this](bool valid) { OnSurfaceValid(valid); }, this);
    }
}

void ARManager::OnDisable() {
    // Uses the remembered source rather than viewer(), so the listener handle goes back to the
    // event that issued it. A source that is gone gives null and is skipped.
    if (auto* v = dynamic_cast<ARViewerLink*>(placedSource_.get())) {
        v->onExperiencePlaced().Remove(placedListener_);
    }
    placedSource_ = nullptr;
    if (auto* images = arImageManager.get()) images->trackedImagesChanged.RemoveOwner(this);
    if (auto* g = repeatingRaycasterGO.get()) {
        if (auto* r = g->GetComponent<ZORV::RepeatingRaycasters::RepeatingRaycaster>())
            r->onFindHit.RemoveOwner(this);
    }
    if (auto* g = surfaceGuesserGO.get()) {
        if (auto* s = g->GetComponent<ZORV::SurfaceGuessing::SurfaceGuesser>())
            s->onValidSurface.RemoveOwner(this);
    }
}

void ARManager::InitializeARSession(const ExperienceInfo& experienceInfo) {
    // Kept for later: OnTrackedImageChange reads the guidance settings from it once a picture
    // turns up.
    info_ = experienceInfo;
    switch (experienceInfo.arType) {
        case ExperienceInfo::ARType::objectTracking:
            // Object targets belong to the tracking-SDK module.
            Log::Error("Object Tracking not yet implemented");
            return;
        case ExperienceInfo::ARType::imageTracking: {
            ARViewerLink* v = viewer();
            ExperienceAssetCollection* assets = v ? v->assetCollection() : nullptr;
            // Without a viewer or its collection there is no picture to track, so the image
            // manager stays off. The collection must be loaded before this call, as SetupRoutine
            // in the viewer does.
            if (!assets) return;
            // Slugs are compared in upper case, so "Poster" and "POSTER" match.
            const std::string wanted = Upper(experienceInfo.imageTargetSlug);
            // A copy: setting up must not be upset by a collection that changes meanwhile.
            auto list = assets->assets;
            for (const auto& asset : list) {
                if (!asset) continue;
                Log::Info("Asset slug: " + asset->slug);
                if (Upper(asset->slug) != wanted) continue;
                Log::Info("Found match: " + asset->slug);
                auto* target =
                    dynamic_cast<ExperienceAssetCollection::TargetImageAsset*>(asset.get());
                // A matching asset of another type fails the cast and takes the error branch, just
                // like a picture that could not be added.
                if (target && SetupImageTarget(*target)) {
                    if (ARViewMenuLink* m = menu()) m->OnNavGuidanceTextChange("");
                    GiveFoundPicturesAnchors();  // also when the manager was set after waking
                    SetComponentEnabled(arImageManager, true);
                } else if (auto* app = AppManager::Instance()) {
                    app->SetError("Couldn't setup Image Target");
                } else {
                    Log::Error("Couldn't setup Image Target");
                }
            }
            return;
        }
        case ExperienceInfo::ARType::SLAM:
            // Scanning needs all four: planes and raycasts from the AR service, and the two
            // objects whose events drive the preview and the place button.
            SetComponentEnabled(arPlaneManager, true);
            SetComponentEnabled(arRaycastManager, true);
            SetObjectActive(repeatingRaycasterGO, true);
            SetObjectActive(surfaceGuesserGO, true);
            currentARStatus = ARStatus::scanning;
            return;
    }
    // The cases above return, so this is reached only by a value outside the known kinds.
    Log::Error("Unsupported AR Mode: " + std::to_string(static_cast<int>(experienceInfo.arType)));
}

bool ARManager::SetupImageTarget(const ExperienceAssetCollection::TargetImageAsset& target) {
    if (!target.targetTexture) {
        Log::Error("NULL IMAGE");
        return false;
    }
    const engine::Texture2D& texture = *target.targetTexture;
    Log::Info("Texture dimensions: " + std::to_string(texture.width()) + "x" +
              std::to_string(texture.height()));
    Log::Info("ARF_WORK: Scheduling job");
    engine::ar::ARTrackedImageManager* images = arImageManager.get();
    auto library = images ? images->CreateRuntimeLibrary() : nullptr;
    if (!library) {
        Log::Error("ARF_WORK: refLibrary null!");
        return true;
    }
    // The physical width goes along with the texture and the slug, as the tracker needs a real
    // size to judge distance.
    engine::ar::AddReferenceImageJob job =
        library->ScheduleAddImageJob(target.targetTexture, target.slug, target.targetWidth);
    Log::Info("ARF_WORK: waiting on job");
    // Blocks until the job is done, so the state read below is final and the library is not handed
    // over half filled.
    job.Complete();
    Log::Info("ARF_WORK: Job complete, set reference library");
    // A picture the service refused would never be tracked: report it rather than wait forever.
    if (job.state() != engine::ar::AddImageJobState::Succeeded) {
        Log::Error("ARF_WORK: could not add '" + target.slug + "': " + job.error());
        return false;
    }
    // The library is stored and given to the manager only after the picture was accepted.
    // InitializeARSession enables the manager after that.
    refLibrary_ = library;
    images->SetReferenceLibrary(library);
    Log::Info("ARF_WORK: Tracking: " + std::to_string(library->count()));
    return true;
}

void ARManager::OnRaycastHit(bool isValid) {
    ARViewerLink* v = viewer();
    // The preview shows while the ray hits a surface and hides when it is lost. ExperiencePlaced
    // switches the raycaster off first, so that later hits do not bring the preview back.
    if (engine::GameObject* preview = v ? v->previewAnchor() : nullptr) preview->SetActive(isValid);
}

void ARManager::OnSurfaceValid(bool isValid) {
    if (ARViewMenuLink* m = menu()) m->TogglePlaceButton(isValid);
}

void ARManager::OnPlaceSLAM() {
    ARViewerLink* v = viewer();
    if (!v || v->isPlaced()) return;
    // With a load at 10.0 seconds, a press at 10.5 is still ignored and one at 10.6 places the
    // experience.
    if (engine::Time::time() - v->loadedTime() <= 0.5) return;  // a press carried over from loading
    v->PlaceObject();
    // ExperiencePlaced does not touch the button, so it is hidden here.
    if (ARViewMenuLink* m = menu()) m->TogglePlaceButton(false);
}

void ARManager::ExperiencePlaced() {
    HideARPlanes();
    SetObjectActive(repeatingRaycasterGO, false);
    SetObjectActive(surfaceGuesserGO, false);
    ARViewerLink* v = viewer();
    if (engine::GameObject* preview = v ? v->previewAnchor() : nullptr) preview->SetActive(false);
}

void ARManager::HideARPlanes() {
    if (auto* planes = arPlaneManager.get()) {
        // Hides the planes already found, then disables the manager so that it stops looking for
        // more.
        planes->SetTrackablesActive(false);
        planes->SetEnabled(false);
    }
}

void ARManager::OnTrackedImageChange(const engine::ar::ARTrackedImagesChangedEventArgs& changes) {
    if (!changes.added.empty()) {
        onTrackingStateChange.Invoke(true);
        if (auto* g = dynamic_cast<ARTrackableGuidanceLink*>(trackableGuidance.get())) {
            // The guidance gets its settings before its object is activated, so it does not start
            // up with old ones.
            g->Setup(info_.trackableSettings);
            trackableGuidance->gameObject()->SetActive(true);
        }
    }
    // Follows the first updated picture only, which suits a session with a single target. An event
    // goes out when the state enters or leaves Tracking; a change between two other states is
    // stored but not reported.
    if (!changes.updated.empty() && changes.updated.front()) {
        TrackingState s = changes.updated.front()->trackingState;
        if (lastTrackingState_ == TrackingState::Tracking && s != TrackingState::Tracking) {
            onTrackingStateChange.Invoke(false);
        } else if (lastTrackingState_ != TrackingState::Tracking && s == TrackingState::Tracking) {
            onTrackingStateChange.Invoke(true);
        }
        lastTrackingState_ = s;
    }
    if (!changes.removed.empty()) onTrackingStateChange.Invoke(false);
}

void ARManager::RemapReferences(const engine::ReferenceMap& map) {
    // Covers the same references as the copy constructor. A new reference field belongs in both,
    // or a clone keeps pointing at the original's objects.
    RemapRef(experienceViewer, map);
    RemapRef(viewMenu, map);
    RemapRef(trackableGuidance, map);
    RemapRef(arPlaneManager, map);
    RemapRef(arRaycastManager, map);
    RemapRef(arImageManager, map);
    RemapRef(repeatingRaycasterGO, map);
    RemapRef(surfaceGuesserGO, map);
    RemapRef(navigationGuidanceGO, map);
}

void ImageTargetAnchor::OnEnable() {
    Log::Info("ARF: IMAGE ANCHOR SPAWNED AT " + Vec(transform()->position()) +
              " and with rot: " + Vec(transform()->rotation().eulerAngles()));
    // The viewer is found by object name, so renaming "_main" in the scene cuts picture tracking
    // off from placement.
    engine::GameObject* main = engine::GameObject::Find("_main");
    auto* v = main ? main->GetComponent<ARViewerLink>() : nullptr;
    if (!v) {
        Log::Error("Cannot find ExperienceViewer");
        return;
    }
    v->OnImageAnchor(this);
}

}  // namespace velmora
