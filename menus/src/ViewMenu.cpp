/*
 * Runs the screen laid over the camera while an experience is placed and viewed. OnEnable
 * subscribes to the placed events of both Velm and ExperienceViewer and sets up the look before
 * placement; ExperiencePlaced then swaps the place button and tracking overlay for the share
 * button. hasPlaced_ keeps that state when the menu is enabled again, and showShareButton_ can
 * veto sharing. Both ways out run LeaveExperienceRoutine through StaticRoutine.
 */
#include "menus/ViewMenu.h"

#include "core/ExperienceViewer.h"

#include "backend/ArcClient.h"
#include "core/Velm.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "menus/MenuDirector.h"
#include "menus/MenuTransition.h"
#include "menus/ScreenLayout.h"
#include "spine/SceneDirector.h"
#include "spine/StaticRoutine.h"

namespace velmora {

std::function<bool()> ViewMenu::placesOnSurfaces;
// Optional hook that replaces the scene change at the end of LeaveExperienceRoutine; when it is
// empty, the menu scene is loaded.
std::function<void()> ViewMenu::leaveExperience;

namespace {
void SetActive(const engine::Ref<engine::GameObject>& g, bool active) {
    if (auto* o = g.get()) o->SetActive(active);
}
}  // namespace

void ViewMenu::OnEnable() {
    if (auto* t = findingText.get()) t->SetText("");
    // Either source may report the placement. If both do, the second call just sets the same state
    // again.
    placedListener_ = Velm::onExperiencePlaced.Add([this] { ExperiencePlaced(); }, this);
    ExperienceViewer::onExperiencePlaced.Add([this] { ExperiencePlaced(); }, this);
    // Comes after the subscriptions, which OnDisable removed, but before the resets below, which
    // would hide the share button and could bring back the overlay after placement.
    if (hasPlaced_) return;
    // Without the hook, surface placement is assumed, so the picture overlay stays hidden.
    const bool surfaces = placesOnSurfaces ? placesOnSurfaces() : true;
    SetActive(placeButtonGO, false);
    SetActive(shareButtonGO, false);
    if (!surfaces) {
        SetActive(imageTrackingOverlay, true);
        return;
    }
    if (auto* t = placeText.get()) originalPlaceTextColor_ = t->color;
    SetActive(imageTrackingOverlay, false);
}

void ViewMenu::OnDisable() {
    // The lambdas capture this, so they must not outlive the enabled period. Removal goes by the
    // owner passed to Add, not by the id in placedListener_.
    Velm::onExperiencePlaced.RemoveOwner(this);
    ExperienceViewer::onExperiencePlaced.RemoveOwner(this);
    placedListener_ = 0;
}

void ViewMenu::OnApplicationQuit() {
    ArcClient::SubmitCloseExperienceTrigger(true);
}

void ViewMenu::RemapReferences(const engine::ReferenceMap& map) {
    Menu::RemapReferences(map);
    engine::RemapRef(placeButtonGO, map);
    engine::RemapRef(shareButtonGO, map);
    engine::RemapRef(imageTrackingOverlay, map);
    engine::RemapRef(findingText, map);
    engine::RemapRef(scanningText, map);
    engine::RemapRef(placeText, map);
}

void ViewMenu::TogglePlaceButton(bool canPlace) {
    SetActive(placeButtonGO, canPlace);
}

// Clears the flag as well as hiding the button, so that a later ExperiencePlaced or
// ToggleShareButton(true) does not bring it back.
void ViewMenu::HideShare() {
    showShareButton_ = false;
    SetActive(shareButtonGO, false);
    engine::Log::Info("HID SHARE BUTTON");
}

void ViewMenu::ToggleShareButton(bool newState) {
    SetActive(shareButtonGO, newState && showShareButton_);
}

void ViewMenu::OnNavGuidanceTextChange(const std::string& newText) {
    if (auto* t = scanningText.get()) {
        t->SetText(newText);
        t->SetEnabled(true);
    }
}

// kValid is a marker and not text to show: it empties the label, while other strings appear as
// they are. Unlike OnNavGuidanceTextChange, this does not enable the label.
void ViewMenu::UpdatePrePlacementText(const std::string& newText) {
    if (auto* t = scanningText.get()) t->SetText(newText == kValid ? std::string() : newText);
}

void ViewMenu::ExperiencePlaced() {
    SetActive(placeButtonGO, false);
    if (showShareButton_) SetActive(shareButtonGO, true);
    SetActive(imageTrackingOverlay, false);
    hasPlaced_ = true;
}

void ViewMenu::ImageStateChange(bool /*newState*/) {}

// The director is a by-value parameter, so the coroutine keeps its own Ref across the waits and
// resolves it only when needed. Both variants wait one frame: with rotate it falls between the
// orientation change and the loading menu, without it between the loading menu and leaving.
engine::Routine ViewMenu::LeaveExperienceRoutine(engine::Ref<MenuDirector> director, bool rotate) {
    if (rotate) {
        engine::Screen::autorotateToPortrait = true;
        engine::Screen::autorotateToPortraitUpsideDown = false;
        engine::Screen::autorotateToLandscapeLeft = false;
        engine::Screen::autorotateToLandscapeRight = false;
        co_await engine::NextFrame{};
    }
    if (auto* d = director.get()) d->ChangeMenu(d->loadingMenu.get());
    if (!rotate) co_await engine::NextFrame{};
    if (leaveExperience) {
        leaveExperience();
    } else {
        SceneDirector::ChangeScene(SceneDirector::Scenes::menu);
    }
}

void ViewMenu::OnButton_Back() {
    ArcClient::SubmitCloseExperienceTrigger(false);
    StaticRoutine::Start(LeaveExperienceRoutine(menuDirector, true));
}

// Unlike OnButton_Back, this submits no close trigger and leaves the orientation settings alone.
void ViewMenu::LeaveRoutine() {
    StaticRoutine::Start(LeaveExperienceRoutine(menuDirector, false));
}

void ViewMenu::OnButton_Share() {
    // The viewing scene's viewer shares; the menu scene's controller where there is no viewer.
    if (auto* viewer = ExperienceViewer::Instance()) {
        viewer->OnShareButton();
    } else if (auto* velm = Velm::Instance()) {
        velm->OnShareButton();
    }
}

ViewMenu& BuildViewMenu(engine::GameObject& parent) {
    using screen::Box;
    // Transparent: the camera shows through.
    engine::GameObject& root = screen::MenuRoot(parent, "ViewMenu", engine::Color::clear());
    // A clear image can still catch touches, so the full-screen backdrop is taken out of hit
    // testing.
    root.GetComponent<engine::Image>()->raycastTarget = false;
    auto* menu = root.AddComponent<ViewMenu>();
    menu->transition = std::make_shared<AppearTransition>();
    menu->shouldSleep = false;  // the user watches the experience without touching the screen
    engine::Ref<ViewMenu> ref(menu);
    // Wraps a member function as a button callback that resolves the Ref at each press and does
    // nothing if it yields null.
    auto call = [ref](void (ViewMenu::*handler)()) {
        return [ref, handler] {
            if (auto* m = ref.get()) (m->*handler)();
        };
    };
    screen::AddButton(root, "BackButton", "BACK", Box{20, 40, 140, 70},
                      call(&ViewMenu::OnButton_Back), 26, {0, 0, 0, 0.45f});
    menu->findingText = &screen::AddText(root, "FindingText", "", Box{40, 140, 560, 60}, 28);
    menu->scanningText = &screen::AddText(root, "ScanningText", "", Box{40, 820, 560, 90}, 28);
    engine::Button& place =
        screen::AddButton(root, "PlaceButton", "PLACE", Box{170, 950, 300, 100}, {}, 34);
    menu->placeButtonGO = place.gameObject();
    menu->placeText = screen::LabelOf(place);
    // Placing is the AR manager's place handler, which calls the viewer's PlaceObject.
    engine::Button& share =
        screen::AddButton(root, "ShareButton", "SHARE", Box{480, 40, 140, 70},
                          call(&ViewMenu::OnButton_Share), 26, {0, 0, 0, 0.45f});
    menu->shareButtonGO = share.gameObject();
    engine::GameObject& overlay = screen::AddPanel(root, "ImageTrackingOverlay");
    screen::AddText(overlay, "ImageTrackingText", "Point your camera at the picture",
                    Box{40, 500, 560, 100}, 32);
    menu->imageTrackingOverlay = &overlay;
    overlay.SetActive(false);
    return *menu;
}

}  // namespace velmora
