/*
 * Forwards AR queries and actions to the referenced viewer, which is looked up on every call.
 * Without a viewer, queries answer null, 0 or false and actions do nothing, so callers must be
 * ready for null.
 */
#include "core/ViewerARLink.h"

namespace velmora {

ExperienceAssetCollection* ViewerARLink::assetCollection() {
    auto* v = viewer.get();
    return v ? v->assetCollection.get() : nullptr;
}

engine::GameObject* ViewerARLink::previewAnchor() {
    auto* v = viewer.get();
    return v ? v->previewAnchor.get() : nullptr;
}

double ViewerARLink::loadedTime() const {
    auto* v = viewer.get();
    return v ? v->loadedTime : 0;
}

bool ViewerARLink::isPlaced() const {
    auto* v = viewer.get();
    return v && v->hasPlaced;
}

void ViewerARLink::PlaceObject() {
    if (auto* v = viewer.get()) v->PlaceObject();
}

void ViewerARLink::OnImageAnchor(ImageTargetAnchor* anchor) {
    auto* v = viewer.get();
    if (v && anchor) v->OnImageAnchor(*anchor->gameObject());
}

}  // namespace velmora
