#pragma once
// The progress bar of the panel-based menus (a component, not a menu): creeps towards the
// reported progress, with a "Downloading" or "Loading" text.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velmora {

class LoadingBar : public engine::Component {
  public:
    LoadingBar() = default;
    LoadingBar(const LoadingBar&) = default;

    static constexpr float kCreep = 0.1f;

    engine::Ref<engine::Image> loadingBar;  // filled image
    engine::Ref<engine::Text> loadingText;

    // The bar moves towards it; it never moves back by itself.
    void SetLoadingBarProgress(float newProgress);
    // A new bar: the text and an empty fill.
    void ShowDownLoading();
    void ShowLoading();
    [[nodiscard]] float targetProgress() const { return targetProgress_; }

    void Update() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    void Restart(const char* text);
    float targetProgress_ = 0;
};

// A bar under `parent` (its own object "LoadingBar" at the bottom of the screen).
LoadingBar& BuildLoadingBar(engine::GameObject& parent);

}  // namespace velmora
