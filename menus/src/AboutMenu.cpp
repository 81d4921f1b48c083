/*
 * Builds the about page from the shared information-page template and opens the web site from its
 * button.
 */
#include "menus/AboutMenu.h"

#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

void AboutMenu::OnButton_LearnMore() {
    links::Open(links::WebSite());
}

AboutMenu& BuildAboutMenu(engine::GameObject& parent) {
    // The template's button holds a reference to the menu together with this member pointer, so a
    // click after the menu is gone does nothing.
    return screen::InfoPage(
        parent,
        screen::InfoPageText{
            .objectName = "AboutMenu",
            .title = "About Velmora",
            .body =
                "Velmora is a player for augmented-reality experiences: channels of brands and "
                "creators publish them, and you place them in the room around you with your "
                "phone.\n\nWant to publish your own? Learn more about making experiences on our "
                "web site.",
            .buttonName = "LearnMoreButton",
            .buttonLabel = "LEARN MORE"},
        &AboutMenu::OnButton_LearnMore);
}

}  // namespace velmora
