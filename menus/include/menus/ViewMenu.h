#pragma once
// The in-experience menu over the camera: the place and share buttons, the image-tracking
// overlay, and the guidance texts (finding, scanning, place). It moves once from not placed to
// placed.
//
// What the menu needs of the viewer comes through the hooks below, which the viewing scene's
// builder connects. Placement is followed through ExperienceViewer::onExperiencePlaced (and the
// controller's Velm::onExperiencePlaced).
#include <functional>

#include "core/ARManager.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velmora {

class ViewMenu : public Menu, public ARViewMenuLink {
  public:
    ViewMenu() = default;
    ViewMenu(const ViewMenu&) = default;

    static constexpr const char* kValid = "VALID";

    engine::Ref<engine::GameObject> placeButtonGO, shareButtonGO, imageTrackingOverlay;
    engine::Ref<engine::Text> findingText, scanningText, placeText;
    engine::Color transparentPlaceTextColor{1, 1, 1, 0.4f};

    // --- the viewer's hooks (connected by the viewing scene; unset in menu tests)
    // Whether the experience on show places on surfaces (the viewer's AR type is SLAM); unset:
    // surface placement, the kind every experience without image tracking has.
    static std::function<bool()> placesOnSurfaces;
    // The viewer's LeaveExperience; unset: back to the menu scene (there is nothing to unload).
    static std::function<void()> leaveExperience;

    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationQuit() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

    void TogglePlaceButton(bool canPlace) override;
    // Hides sharing for the rest of the experience (a UI module asks for it).
    void HideShare();
    // Shown when `newState` and sharing is not hidden.
    void ToggleShareButton(bool newState);
    void OnNavGuidanceTextChange(const std::string& newText) override;
    // The surface guidance: "VALID" clears the text.
    void UpdatePrePlacementText(const std::string& newText);
    void ExperiencePlaced();
    void ImageStateChange(bool newState);

    void OnButton_Back();
    void OnButton_Share();
    // Leaves without the close event and the rotation step.
    void LeaveRoutine();

    [[nodiscard]] bool hasPlaced() const { return hasPlaced_; }
    [[nodiscard]] bool showShareButton() const { return showShareButton_; }
    [[nodiscard]] engine::Color originalPlaceTextColor() const { return originalPlaceTextColor_; }

  private:
    static engine::Routine LeaveExperienceRoutine(engine::Ref<MenuDirector> director, bool rotate);
    bool hasPlaced_ = false;
    bool showShareButton_ = true;
    engine::Color originalPlaceTextColor_ = engine::Color::white();
    engine::ListenerId placedListener_ = 0;
};

// The view menu under `parent`. Main buttons:
//   <parent>/ViewMenu/BackButton, <parent>/ViewMenu/PlaceButton, <parent>/ViewMenu/ShareButton
ViewMenu& BuildViewMenu(engine::GameObject& parent);

}  // namespace velmora
