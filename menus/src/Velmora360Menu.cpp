#include "menus/Velmora360Menu.h"

#include "menus/MenuTransition.h"
#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

void Velmora360Menu::OnButton_LearnMore() {
    links::Open(links::EarlyAccessPage());
}

Velmora360Menu& BuildVelmora360Menu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "Velmora360Menu");
    auto* menu = root.AddComponent<Velmora360Menu>();
    menu->title = "Velmora 360";
    auto slide = std::make_shared<SlideTransition>();
    slide->originDirection = SlideTransition::Direction::right;  // a page comes in from the side
    menu->transition = slide;
    auto& title = screen::AddText(root, "TitleText", menu->title, Box{40, 140, 560, 80}, 42);
    title.SetBold(true);
    screen::AddText(root, "BodyText",
                    "Velmora 360 brings your whole catalogue into augmented reality: products, "
                    "places and stories your customers can walk around at home.\n\nJoin the "
                    "early-access programme to be among the first.",
                    Box{50, 260, 540, 560}, 28, engine::TextAnchor::UpperLeft);
    screen::AddButton(root, "LearnMoreButton", "LEARN MORE", Box{120, 900, 400, 90},
                      [m = engine::Ref<Velmora360Menu>(menu)] {
                          if (auto* s = m.get()) s->OnButton_LearnMore();
                      });
    return *menu;
}

}  // namespace velmora
