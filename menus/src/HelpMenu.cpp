#include "menus/HelpMenu.h"

#include "menus/MenuTransition.h"
#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

void HelpMenu::OnButton_ContactUs() {
    links::Open(links::SupportMail());
}

HelpMenu& BuildHelpMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "HelpMenu");
    auto* menu = root.AddComponent<HelpMenu>();
    menu->title = "Help";
    auto slide = std::make_shared<SlideTransition>();
    slide->originDirection = SlideTransition::Direction::right;  // a page comes in from the side
    menu->transition = slide;
    auto& title = screen::AddText(root, "TitleText", menu->title, Box{40, 140, 560, 80}, 42);
    title.SetBold(true);
    screen::AddText(
        root, "BodyText",
        "To open an experience, pick a channel on the home screen, search for one, or enter the "
        "code you were given.\n\nWhen the camera opens, move your phone slowly over the floor or a "
        "table until a surface is found, then tap PLACE.\n\nStill stuck? Write to us.",
        Box{50, 260, 540, 560}, 28, engine::TextAnchor::UpperLeft);
    screen::AddButton(root, "ContactUsButton", "CONTACT US", Box{120, 900, 400, 90},
                      [m = engine::Ref<HelpMenu>(menu)] {
                          if (auto* s = m.get()) s->OnButton_ContactUs();
                      });
    return *menu;
}

}  // namespace velmora
