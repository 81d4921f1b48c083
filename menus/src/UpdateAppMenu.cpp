/*
 * Tells the user that an app update is required and offers a button that opens the store page. The
 * builder leaves the body label empty, and OnEnable fills it from BodyText whenever the menu is
 * enabled.
 */
#include "menus/UpdateAppMenu.h"

#include "menus/MenuTransition.h"
#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

std::string UpdateAppMenu::BodyText() {
    // The compiler joins the adjacent literals first; the std::string around them makes the
    // following + a string concatenation that puts the store name into the sentence.
    return std::string(
               "We've added some new features that require an app update.\n\nIf the update "
               "hasn't yet propagated on the ") +
           kStoreName + " in your region, please wait and try again later.";
}

void UpdateAppMenu::OnEnable() {
    if (auto* t = bodyText.get()) t->SetText(BodyText());
}

void UpdateAppMenu::OpenAppStore() {
    links::Open(links::StorePage());
}

void UpdateAppMenu::RemapReferences(const engine::ReferenceMap& map) {
    StaticMenu::RemapReferences(map);
    engine::RemapRef(bodyText, map);
}

UpdateAppMenu& BuildUpdateAppMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "UpdateAppMenu");
    auto* menu = root.AddComponent<UpdateAppMenu>();
    menu->title = "Update required";
    menu->transition = std::make_shared<AppearTransition>();
    auto& title = screen::AddText(root, "TitleText", menu->title, Box{40, 260, 560, 80}, 42);
    title.SetBold(true);
    menu->bodyText = &screen::AddText(root, "BodyText", "", Box{50, 380, 540, 360}, 28,
                                      engine::TextAnchor::UpperCenter);
    // The Ref is resolved at the press, so the callback does nothing when it yields null.
    screen::AddButton(root, "UpdateButton", "UPDATE", Box{120, 900, 400, 90},
                      [m = engine::Ref<UpdateAppMenu>(menu)] {
                          if (auto* u = m.get()) u->OpenAppStore();
                      });
    return *menu;
}

}  // namespace velmora
