/*
 * Builds the help page from fixed text and one button; a tap on the button opens the support mail
 * link. The handler goes to InfoPage as a member pointer, because the menu it belongs to exists
 * only once InfoPage has made it.
 */
#include "menus/HelpMenu.h"

#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

void HelpMenu::OnButton_ContactUs() {
    links::Open(links::SupportMail());
}

HelpMenu& BuildHelpMenu(engine::GameObject& parent) {
    return screen::InfoPage(
        parent,
        screen::InfoPageText{
            .objectName = "HelpMenu",
            .title = "Help",
            .body =
                "To open an experience, pick a channel on the home screen, search for one, or "
                "enter the code you were given.\n\nWhen the camera opens, move your phone slowly "
                "over the floor or a table until a surface is found, then tap PLACE.\n\nStill "
                "stuck? Write to us.",
            .buttonName = "ContactUsButton",
            .buttonLabel = "CONTACT US"},
        &HelpMenu::OnButton_ContactUs);
}

}  // namespace velmora
