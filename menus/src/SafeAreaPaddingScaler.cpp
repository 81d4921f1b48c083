/*
 * Sizes a top and a bottom strip to fill the screen areas outside the safe area, and shows or
 * hides them together.
 */
#include "menus/SafeAreaPaddingScaler.h"

#include "engine/core/Screen.h"

namespace velmora {

void SafeAreaPaddingScaler::SetPadding(const engine::Rect& safeArea) {
    // Screen pixels are divided by this to get canvas units; 1 stands in for a missing canvas or a
    // factor that is not positive.
    const float scale = uiCanvas && uiCanvas->scaleFactor > 0 ? uiCanvas->scaleFactor : 1.0f;
    const float screenHeight = static_cast<float>(engine::Screen::height());
    if (auto* top = topPaddingRT.get()) {
        // With a screen height of 2000, y 100, safe height 1800 and scale 2, both strips become 50
        // high. Their widths stay unchanged.
        top->SetSizeDelta(
            {top->sizeDelta().x, (screenHeight - safeArea.y - safeArea.height) / scale});
    }
    if (auto* bottom = bottomPaddingRT.get()) {
        bottom->SetSizeDelta({bottom->sizeDelta().x, safeArea.y / scale});
    }
}

void SafeAreaPaddingScaler::SetVisibility(bool isVisible) {
    if (auto* top = topPaddingRT.get()) top->gameObject()->SetActive(isVisible);
    if (auto* bottom = bottomPaddingRT.get()) bottom->gameObject()->SetActive(isVisible);
}

void SafeAreaPaddingScaler::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(topPaddingRT, map);
    engine::RemapRef(bottomPaddingRT, map);
    engine::RemapRef(uiCanvas, map);
}

}  // namespace velmora
