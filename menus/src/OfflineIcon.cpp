/*
 * Shows an icon and a text while the app is offline. The state is read from AppManager on Awake
 * and on each enable, and networkChanged reports changes until the component is disabled. Without
 * an AppManager the app counts as online.
 */
#include "menus/OfflineIcon.h"

#include "menus/ScreenLayout.h"
#include "spine/AppManager.h"

namespace velmora {

void OfflineIcon::Awake() {
    const AppManager* app = AppManager::Instance();
    OnChange(app && app->isOffline);
}

void OfflineIcon::OnEnable() {
    // Passing this as the owner lets OnDisable remove the listener, whose lambda holds a raw
    // pointer to the component.
    listener_ = AppManager::networkChanged.Add([this](bool offline) { OnChange(offline); }, this);
    // The state may have changed while the icon was hidden.
    const AppManager* app = AppManager::Instance();
    OnChange(app && app->isOffline);
}

void OfflineIcon::OnDisable() {
    AppManager::networkChanged.RemoveOwner(this);
    listener_ = 0;
}

// Switches only the two children, so the root with this component stays active and keeps
// listening.
void OfflineIcon::OnChange(bool isOffline) {
    if (auto* icon = iconR.get()) icon->SetEnabled(isOffline);
    if (auto* text = textGO.get()) text->SetActive(isOffline);
}

void OfflineIcon::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(iconR, map);
    engine::RemapRef(textGO, map);
}

OfflineIcon& BuildOfflineIcon(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::AddPanel(parent, "OfflineIcon", Box{400, 20, 220, 50});
    engine::Image& icon =
        screen::AddImage(root, "Icon", Box{0, 0, 120, screen::kHeight}, {0.95f, 0.55f, 0.2f, 1});
    icon.raycastTarget = false;
    engine::Text& text =
        screen::AddText(root, "OfflineText", "Offline", Box{140, 0, 500, screen::kHeight}, 24,
                        engine::TextAnchor::MiddleRight);
    auto* component = root.AddComponent<OfflineIcon>();
    component->iconR = &icon;
    component->textGO = text.gameObject();
    // The references are assigned after AddComponent, so any state applied during that call found
    // them empty.
    component->OnChange(AppManager::Instance() && AppManager::Instance()->isOffline);
    return *component;
}

}  // namespace velmora
