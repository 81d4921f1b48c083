#include "menus/AboutMenu.h"

#include "menus/MenuTransition.h"
#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

void AboutMenu::OnButton_LearnMore() {
    links::Open(links::WebSite());
}

AboutMenu& BuildAboutMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "AboutMenu");
    auto* menu = root.AddComponent<AboutMenu>();
    menu->title = "About Velmora";
    auto slide = std::make_shared<SlideTransition>();
    slide->originDirection = SlideTransition::Direction::right;  // a page comes in from the side
    menu->transition = slide;
    auto& title = screen::AddText(root, "TitleText", menu->title, Box{40, 140, 560, 80}, 42);
    title.SetBold(true);
    screen::AddText(
        root, "BodyText",
        "Velmora is a player for augmented-reality experiences: channels of brands and creators "
        "publish them, and you place them in the room around you with your phone.\n\nWant to "
        "publish your own? Learn more about making experiences on our web site.",
        Box{50, 260, 540, 560}, 28, engine::TextAnchor::UpperLeft);
    screen::AddButton(root, "LearnMoreButton", "LEARN MORE", Box{120, 900, 400, 90},
                      [m = engine::Ref<AboutMenu>(menu)] {
                          if (auto* s = m.get()) s->OnButton_LearnMore();
                      });
    return *menu;
}

}  // namespace velmora
