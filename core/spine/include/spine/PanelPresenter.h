#pragma once
// What the controller's panel-based paths ask of the legacy panel menu (the menu scene's
// MenuManager): its loading bar, its error panel, which panel is shown. The controller reaches
// it through this component type, so it never includes a menu header.
#include <string>

#include "engine/core/Component.h"

namespace velmora {

class PanelPresenter : public engine::Component {
  public:
    // The panels the controller selects by index.
    static constexpr int kExperiencePanel = 3;
    static constexpr int kLoadingPanel = 4;
    static constexpr int kErrorPanel = 5;

    // Puts the text on the error panel and selects it.
    virtual void LoadErrorMenu(const std::string& errorString) = 0;
    // The loading bar: restarted with its "Loading" or "Downloading" text, or moved on.
    virtual void ShowLoading() = 0;
    virtual void ShowDownLoading() = 0;
    virtual void SetLoadingBarProgress(float newProgress) = 0;
    virtual void SelectPanel(int panelId) = 0;
    [[nodiscard]] virtual int CurrentPanel() const = 0;
};

}  // namespace velmora
