#pragma once
// The contact menu: the app's version and a button that writes to support.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "menus/StaticMenu.h"

namespace velmora {

class ContactMenu : public StaticMenu {
  public:
    ContactMenu() = default;
    ContactMenu(const ContactMenu&) = default;

    engine::Ref<engine::Text> versionText;

    void OnEnable() override;
    void OnButton_ContactUs();
    void RemapReferences(const engine::ReferenceMap& map) override;
};

// "v" + version + " (" + build number + ")" of the running controller; empty without one.
[[nodiscard]] std::string VersionWithBuild();

// The screen under `parent`. Main buttons:
//   <parent>/ContactMenu/ContactUsButton
ContactMenu& BuildContactMenu(engine::GameObject& parent);

}  // namespace velmora
