/*
 * Mirrors the device's tracked images as scene objects. Update matches the device's list against
 * images_ by trackableId: objects whose id is gone are destroyed, known ones are refreshed, and
 * new ids get an object. One event then carries all three groups. The library is kept in library_
 * and given to the device both when it is set and when the component is enabled, so either may
 * come first.
 */
#include "engine/ar/ARTrackedImageManager.h"

#include <algorithm>

#include "engine/ar/ARSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine::ar {

ARSession* ARTrackedImageManager::ResolveSession() {
    if (!session) session = GetComponent<ARSession>();
    if (!session) session = ARSession::current();
    return session.get();
}

// Null means there is no session or device, or the device takes no library built at run time. The
// new library has no effect until it is passed to SetReferenceLibrary.
std::shared_ptr<MutableReferenceImageLibrary> ARTrackedImageManager::CreateRuntimeLibrary() {
    ARSession* s = ResolveSession();
    if (!s || !s->device() || !s->device()->supportsMutableImageLibrary()) return nullptr;
    return std::make_shared<MutableReferenceImageLibrary>();
}

void ARTrackedImageManager::SetReferenceLibrary(
    std::shared_ptr<MutableReferenceImageLibrary> library) {
    library_ = std::move(library);
    ARSession* s = ResolveSession();
    if (s && s->device()) s->device()->SetImageLibrary(library_);
}

void ARTrackedImageManager::OnEnable() {
    ARSession* s = ResolveSession();
    if (!s || !s->device()) return;
    s->device()->SetImageLibrary(library_);
    s->device()->SetImageTrackingEnabled(true);
}

void ARTrackedImageManager::OnDisable() {
    // Only tracking stops; the library and the objects already made are kept.
    ARSession* s = session.get();
    if (s && s->device()) s->device()->SetImageTrackingEnabled(false);
}

void ARTrackedImageManager::Update() {
    ARSession* s = ResolveSession();
    if (!s || !s->device()) return;
    const std::vector<XRTrackedImage>& found = s->device()->trackedImages();
    ARTrackedImagesChangedEventArgs changes;

    // Pictures the device no longer knows.
    for (auto it = images_.begin(); it != images_.end();) {
        ARTrackedImage* image = it->get();
        // An empty reference counts as unknown: its slot is erased without being reported as
        // removed. If the device still lists that id, the second loop makes a new object for it.
        bool known = image && std::any_of(found.begin(), found.end(), [&](const XRTrackedImage& f) {
                         return f.trackableId == image->trackableId;
                     });
        if (known) {
            ++it;
            continue;
        }
        if (image) {
            changes.removed.push_back(image);
            // Listeners get this pointer after the Destroy call, so it has to stay valid until the
            // event below has been raised.
            Destroy(image->gameObject());
        }
        it = images_.erase(it);
    }

    for (const XRTrackedImage& f : found) {
        auto existing = std::find_if(
            images_.begin(), images_.end(),
            [&](const Ref<ARTrackedImage>& r) { return r && r->trackableId == f.trackableId; });
        if (existing != images_.end()) {
            ARTrackedImage* image = existing->get();
            image->transform()->localPosition = f.pose.position;
            image->transform()->localRotation = f.pose.rotation;
            image->size = f.size;
            image->trackingState = f.trackingState;
            // Every known image is listed here on each Update, whether or not its values changed.
            changes.updated.push_back(image);
            continue;
        }
        GameObject* g = GameObject::Create("ARTrackedImage " + f.name, s->transform());
        // Kept inactive until the pose, the fields and the setUpTrackedImage hook are done, so the
        // object is not active while half filled.
        g->SetActive(false);
        g->transform()->localPosition = f.pose.position;
        g->transform()->localRotation = f.pose.rotation;
        auto* image = g->AddComponent<ARTrackedImage>();
        image->name = f.name;
        image->trackableId = f.trackableId;
        image->referenceImageName = f.name;
        image->size = f.size;
        image->trackingState = f.trackingState;
        // Stored before the hook runs, so a call to trackables() from inside it already includes
        // this image.
        images_.emplace_back(image);
        if (setUpTrackedImage) setUpTrackedImage(*g);
        g->SetActive(true);
        changes.added.push_back(image);
    }
    // While one image stays tracked the event is raised on each Update; it is skipped only when
    // nothing is tracked and nothing was removed.
    if (changes.added.empty() && changes.updated.empty() && changes.removed.empty()) return;
    trackedImagesChanged.Invoke(changes);
}

std::vector<ARTrackedImage*> ARTrackedImageManager::trackables() const {
    std::vector<ARTrackedImage*> out;
    for (const auto& r : images_) {
        if (ARTrackedImage* image = r.get()) out.push_back(image);
    }
    return out;
}

void ARTrackedImageManager::RemapReferences(const ReferenceMap& map) {
    RemapRef(session, map);
}

}  // namespace engine::ar
