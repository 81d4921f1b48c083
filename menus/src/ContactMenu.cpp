/*
 * Builds the contact page, whose button opens the support mail link and whose bottom line shows
 * the app version. The version is read from the Velm instance again on each OnEnable, so the text
 * is created empty.
 */
#include "menus/ContactMenu.h"

#include "core/Velm.h"
#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

// Version "2.1" with build number 57 gives "v2.1 (57)". Without a Velm instance the result is an
// empty string, which leaves the line blank.
std::string VersionWithBuild() {
    const Velm* velm = Velm::Instance();
    if (!velm) return {};
    return "v" + velm->version + " (" + std::to_string(velm->buildNumber) + ")";
}

void ContactMenu::OnEnable() {
    if (auto* t = versionText.get()) t->SetText(VersionWithBuild());
}

void ContactMenu::OnButton_ContactUs() {
    links::Open(links::SupportMail());
}

void ContactMenu::RemapReferences(const engine::ReferenceMap& map) {
    StaticMenu::RemapReferences(map);
    engine::RemapRef(versionText, map);
}

ContactMenu& BuildContactMenu(engine::GameObject& parent) {
    auto& menu = screen::InfoPage(
        parent,
        screen::InfoPageText{
            .objectName = "ContactMenu",
            .title = "Contact",
            .body = "Questions, ideas or trouble with an experience? We read every message.",
            .buttonName = "ContactUsButton",
            .buttonLabel = "CONTACT US",
            .bodyBox = screen::Box{50, 260, 540, 240},
            .bodyAlignment = engine::TextAnchor::UpperCenter},
        &ContactMenu::OnButton_ContactUs);
    // Assigned only after InfoPage has returned; the null check in OnEnable covers a call that
    // comes before this.
    menu.versionText =
        &screen::AddText(*menu.gameObject(), "VersionText", "", screen::Box{40, 1040, 560, 50}, 24,
                         engine::TextAnchor::MiddleCenter, screen::kMutedText);
    return menu;
}

}  // namespace velmora
