/*
 * Follows the device orientation and sets the canvas scaler's match value to 0 for portrait or
 * kLandscapeMatch for landscape left. inPortrait remembers the last choice, so Update writes only
 * on a change, and OnDisable returns to portrait.
 */
#include "menus/ViewMenuOrientation.h"

#include "engine/core/Screen.h"

namespace velmora {

void ViewMenuOrientation::Update() {
    auto* scaler = canvasScaler.get();
    if (!scaler) return;
    const engine::DeviceOrientation o = engine::Device::orientation();
    // Other orientations meet neither condition and keep the current layout.
    if (inPortrait && o == engine::DeviceOrientation::LandscapeLeft) {
        scaler->matchWidthOrHeight = kLandscapeMatch;
        inPortrait = false;
    } else if (!inPortrait && o == engine::DeviceOrientation::Portrait) {
        scaler->matchWidthOrHeight = 0;
        inPortrait = true;
    }
}

void ViewMenuOrientation::OnDisable() {
    if (auto* scaler = canvasScaler.get()) scaler->matchWidthOrHeight = 0;
    inPortrait = true;
}

void ViewMenuOrientation::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(canvasScaler, map);
}

}  // namespace velmora
