/*
 * Shows progress as two images that meet: one fills from the start, the other covers the rest.
 * SetLoadingBarProgress sets the target, the text and whether the cancel button is there; Update
 * creeps towards the target. Cancelling goes through a static hook, so the menu needs no knowledge
 * of what is being downloaded.
 */
#include "menus/LoadingMenu.h"

#include <cmath>

#include "menus/MenuDirector.h"
#include "menus/MenuTransition.h"
#include "menus/ScreenLayout.h"

namespace velmora {

std::function<void()> LoadingMenu::cancelExperienceDownload;

namespace {
float Clamp01(float v) {
    // Written as a negated test because every comparison with NaN is false: "v <= 0" would let NaN
    // through.
    if (!(v > 0)) return 0;  // NaN too
    return v < 1 ? v : 1;
}
}  // namespace

void LoadingMenu::SetFill(float fill) {
    // Both fills change together and add up to 1: at 0.3 the bar shows 0.3 and the back 0.7.
    if (auto* bar = loadingBar.get()) bar->SetFillAmount(fill);
    if (auto* back = loadingBarBack.get()) back->SetFillAmount(1 - fill);
}

void LoadingMenu::SetLoadingBarProgress(bool isDownloading, float newProgress) {
    isDownloading_ = isDownloading;
    if (auto* cancel = cancelButton.get()) cancel->SetActive(isDownloading);
    // Exactly 0 starts a new bar and exactly 1 finishes it: neither waits for the creep.
    if (newProgress == 0 || newProgress == 1) {
        targetProgress_ = newProgress;
        SetFill(newProgress);
    } else {
        // Stays a target for Update to approach. 1.5 becomes 1 here, yet the bar creeps there
        // instead of jumping as it does for an exact 1.
        targetProgress_ = Clamp01(newProgress);
    }
    if (auto* t = loadingText.get()) t->SetText(isDownloading ? "DOWNLOADING" : "LOADING");
}

void LoadingMenu::Update() {
    auto* bar = loadingBar.get();
    // A lower target does not pull the bar back: at 0.6, a new target of 0.4 changes nothing. Only
    // an exact 0 empties it.
    if (!bar || !(bar->fillAmount() < targetProgress_)) return;
    // Kept within 0 and 1, so a large loadingBarSpeed reaches the target at most and cannot
    // overshoot it.
    float step = Clamp01(kCreep * loadingBarSpeed);
    SetFill(std::lerp(bar->fillAmount(), targetProgress_, step));
}

void LoadingMenu::OnButton_Cancel() {
    if (cancelExperienceDownload) cancelExperienceDownload();
    if (auto* d = menuDirector.get()) d->ReturnToPreviousMenu();
}

void LoadingMenu::RemapReferences(const engine::ReferenceMap& map) {
    Menu::RemapReferences(map);
    engine::RemapRef(loadingBar, map);
    engine::RemapRef(loadingBarBack, map);
    engine::RemapRef(loadingText, map);
    engine::RemapRef(cancelButton, map);
}

LoadingMenu& BuildLoadingMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "LoadingMenu");
    auto* menu = root.AddComponent<LoadingMenu>();
    menu->transition = std::make_shared<AppearTransition>();
    menu->shouldSleep = false;  // a long download must not be cut by the screen going to sleep
    menu->loadingText = &screen::AddText(root, "LoadingText", "LOADING", Box{40, 470, 560, 60}, 34);
    menu->loadingText->SetBold(true);
    const Box barBox{80, 560, 480, 24};
    engine::Image& back = screen::AddImage(root, "LoadingBarBack", barBox, {1, 1, 1, 0.2f});
    back.type = engine::ImageType::Filled;
    back.fillMethod = engine::FillMethod::Horizontal;
    back.fillOrigin = 1;  // the rest of the way, from the right
    back.raycastTarget = false;
    engine::Image& bar = screen::AddImage(root, "LoadingBar", barBox, screen::kAccent);
    bar.type = engine::ImageType::Filled;
    bar.fillMethod = engine::FillMethod::Horizontal;
    bar.raycastTarget = false;
    menu->loadingBar = &bar;
    menu->loadingBarBack = &back;
    bar.SetFillAmount(0);
    back.SetFillAmount(1);
    engine::Button& cancel =
        screen::AddButton(root, "CancelButton", "CANCEL", Box{170, 900, 300, 80},
                          [m = engine::Ref<LoadingMenu>(menu)] {
                              if (auto* l = m.get()) l->OnButton_Cancel();
                          });
    menu->cancelButton = cancel.gameObject();
    return *menu;
}

}  // namespace velmora
