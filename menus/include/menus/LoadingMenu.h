#pragma once
// The loading menu, shown in both scenes while an experience downloads and loads: a bar that
// creeps towards the reported progress, a "DOWNLOADING" or "LOADING" text, and a cancel button
// while downloading.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velmora {

class LoadingMenu : public Menu {
  public:
    LoadingMenu() = default;
    LoadingMenu(const LoadingMenu&) = default;

    // The share of the remaining way the bar moves each frame.
    static constexpr float kCreep = 0.1f;

    engine::Ref<engine::Image> loadingBar, loadingBarBack;  // filled images
    engine::Ref<engine::Text> loadingText;
    engine::Ref<engine::GameObject> cancelButton;
    float loadingBarSpeed = 1;

    // Cancels the running experience download (the menu scene connects the controller's
    // CancelExperienceDownload); unset, cancelling only goes back.
    static std::function<void()> cancelExperienceDownload;

    // The progress report of a download or load. 0 and 1 move the bar at once; any other
    // value becomes the target the bar creeps towards. The bar never moves back by itself.
    void SetLoadingBarProgress(bool isDownloading, float newProgress);
    void OnButton_Cancel();

    [[nodiscard]] float targetProgress() const { return targetProgress_; }
    [[nodiscard]] bool isDownloading() const { return isDownloading_; }

    void Update() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    void SetFill(float fill);
    float targetProgress_ = 0;
    bool isDownloading_ = true;
};

// The loading screen under `parent`. Main buttons:
//   <parent>/LoadingMenu/CancelButton
LoadingMenu& BuildLoadingMenu(engine::GameObject& parent);

}  // namespace velmora
