#include "menus/WatermarkMenu.h"

#include "menus/MenuTransition.h"
#include "menus/ScreenLayout.h"

namespace velmora {

StaticMenu& BuildWatermarkMenu(engine::GameObject& parent) {
    using screen::Box;
    // Transparent: the picture being shared shows through.
    engine::GameObject& root = screen::MenuRoot(parent, "WatermarkMenu", engine::Color::clear());
    root.GetComponent<engine::Image>()->raycastTarget = false;
    auto* menu = root.AddComponent<StaticMenu>();
    // At once: the capture is taken one frame after the menu is shown.
    menu->transition = std::make_shared<AppearTransition>();
    // A plate keeps the mark readable over a bright room and a dark one alike.
    engine::Image& logo = screen::AddImage(root, "Logo", Box{410, 1046, 210, 64}, {0, 0, 0, 0.5f});
    logo.raycastTarget = false;
    engine::Text& text = screen::AddText(*logo.gameObject(), "Text", "Velmora", Box{}, 34);
    text.SetBold(true);
    text.raycastTarget = false;
    return *menu;
}

}  // namespace velmora
