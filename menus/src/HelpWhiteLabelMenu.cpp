#include "menus/HelpWhiteLabelMenu.h"

#include "menus/MenuTransition.h"
#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

void HelpWhiteLabelMenu::OnButton_ContactUs() {
    links::Open(links::SupportMail());
}

HelpWhiteLabelMenu& BuildHelpWhiteLabelMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "HelpWhiteLabel");
    auto* menu = root.AddComponent<HelpWhiteLabelMenu>();
    menu->title = "Help";
    auto slide = std::make_shared<SlideTransition>();
    slide->originDirection = SlideTransition::Direction::right;  // a page comes in from the side
    menu->transition = slide;
    auto& title = screen::AddText(root, "TitleText", menu->title, Box{40, 140, 560, 80}, 42);
    title.SetBold(true);
    screen::AddText(
        root, "BodyText",
        "Open an experience from the home screen of your brand's channel.\n\nWhen the camera "
        "opens, move your phone slowly over the floor or a table until a surface is found, then "
        "tap PLACE.\n\nQuestions about your account or your experiences? Write to us.",
        Box{50, 260, 540, 560}, 28, engine::TextAnchor::UpperLeft);
    screen::AddButton(root, "ContactUsButton", "CONTACT US", Box{120, 900, 400, 90},
                      [m = engine::Ref<HelpWhiteLabelMenu>(menu)] {
                          if (auto* s = m.get()) s->OnButton_ContactUs();
                      });
    return *menu;
}

}  // namespace velmora
