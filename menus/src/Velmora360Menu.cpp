/*
 * Passes the Velmora 360 text to the shared info page builder, with a button whose handler opens
 * the early-access page.
 */
#include "menus/Velmora360Menu.h"

#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

void Velmora360Menu::OnButton_LearnMore() {
    links::Open(links::EarlyAccessPage());
}

Velmora360Menu& BuildVelmora360Menu(engine::GameObject& parent) {
    // C++ requires designated initializers to follow the field order of InfoPageText, so keep
    // these in order when adding one.
    return screen::InfoPage(
        parent,
        screen::InfoPageText{
            .objectName = "Velmora360Menu",
            .title = "Velmora 360",
            .body =
                "Velmora 360 brings your whole catalogue into augmented reality: products, places "
                "and stories your customers can walk around at home.\n\nJoin the early-access "
                "programme to be among the first.",
            .buttonName = "LearnMoreButton",
            .buttonLabel = "LEARN MORE"},
        &Velmora360Menu::OnButton_LearnMore);
}

}  // namespace velmora
