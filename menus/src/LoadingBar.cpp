/*
 * Fills a bar smoothly towards a target. SetLoadingBarProgress stores only the target, and Update
 * then moves the visible fill part of the way there; ShowLoading and ShowDownLoading start again
 * from an empty bar with their own text.
 */
#include "menus/LoadingBar.h"

#include <cmath>

#include "menus/ScreenLayout.h"

namespace velmora {

void LoadingBar::SetLoadingBarProgress(float newProgress) {
    targetProgress_ = std::isnan(newProgress) ? 0 : newProgress;
}

void LoadingBar::Restart(const char* text) {
    if (auto* t = loadingText.get()) t->SetText(text);
    if (auto* bar = loadingBar.get()) bar->SetFillAmount(0);
    // The old target would otherwise pull the new bar straight back up.
    targetProgress_ = 0;
}

void LoadingBar::ShowDownLoading() {
    Restart("Downloading");
}

void LoadingBar::ShowLoading() {
    Restart("Loading");
}

void LoadingBar::Update() {
    auto* bar = loadingBar.get();
    // The bar only moves forwards here: a target at or below the visible fill leaves it where it
    // is.
    if (!bar || !(bar->fillAmount() < targetProgress_)) return;
    // Covers the share kCreep of what is left, so the steps shrink: with a share of 0.1 and a
    // target of 1, a fill of 0.5 goes to 0.55 and then to 0.595.
    bar->SetFillAmount(std::lerp(bar->fillAmount(), targetProgress_, kCreep));
}

void LoadingBar::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(loadingBar, map);
    engine::RemapRef(loadingText, map);
}

LoadingBar& BuildLoadingBar(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root =
        screen::AddPanel(parent, "LoadingBar", Box{0, 960, screen::kWidth, 120});
    auto* component = root.AddComponent<LoadingBar>();
    component->loadingText =
        &screen::AddText(root, "LoadingText", "Loading", Box{0, 0, screen::kWidth, 600}, 28);
    engine::Image& bar = screen::AddImage(root, "Bar", Box{80, 700, 480, 200}, screen::kAccent);
    bar.type = engine::ImageType::Filled;
    bar.fillMethod = engine::FillMethod::Horizontal;
    bar.raycastTarget = false;
    bar.SetFillAmount(0);
    component->loadingBar = &bar;
    return *component;
}

}  // namespace velmora
