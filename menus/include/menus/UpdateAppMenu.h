#pragma once
// The forced update menu: shown, and the only menu the director still shows, while the running
// version is below the required one. Its button opens the app's store page.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "menus/StaticMenu.h"

namespace velmora {

class UpdateAppMenu : public StaticMenu {
  public:
    UpdateAppMenu() = default;
    UpdateAppMenu(const UpdateAppMenu&) = default;

    static constexpr const char* kStoreName = "Google Play Store";

    engine::Ref<engine::Text> bodyText;

    void OnEnable() override;
    void OpenAppStore();
    void RemapReferences(const engine::ReferenceMap& map) override;

    // The body text naming the store.
    [[nodiscard]] static std::string BodyText();
};

// The screen under `parent`. Main buttons:
//   <parent>/UpdateAppMenu/UpdateButton
UpdateAppMenu& BuildUpdateAppMenu(engine::GameObject& parent);

}  // namespace velmora
