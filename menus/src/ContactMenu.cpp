#include "menus/ContactMenu.h"

#include "core/Velm.h"
#include "menus/MenuTransition.h"
#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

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
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "ContactMenu");
    auto* menu = root.AddComponent<ContactMenu>();
    menu->title = "Contact";
    auto slide = std::make_shared<SlideTransition>();
    slide->originDirection = SlideTransition::Direction::right;  // a page comes in from the side
    menu->transition = slide;
    auto& title = screen::AddText(root, "TitleText", menu->title, Box{40, 140, 560, 80}, 42);
    title.SetBold(true);
    screen::AddText(root, "BodyText",
                    "Questions, ideas or trouble with an experience? We read every message.",
                    Box{50, 260, 540, 240}, 28, engine::TextAnchor::UpperCenter);
    menu->versionText = &screen::AddText(root, "VersionText", "", Box{40, 1040, 560, 50}, 24,
                                         engine::TextAnchor::MiddleCenter, screen::kMutedText);
    screen::AddButton(root, "ContactUsButton", "CONTACT US", Box{120, 900, 400, 90},
                      [m = engine::Ref<ContactMenu>(menu)] {
                          if (auto* c = m.get()) c->OnButton_ContactUs();
                      });
    return *menu;
}

}  // namespace velmora
