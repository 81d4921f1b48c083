/*
 * Builds the help page for people who use a brand's own channel. Page text and object name are its
 * own, while the button's name, label and link match those of HelpMenu, so a change to the contact
 * path has to be made in both.
 */
#include "menus/HelpWhiteLabelMenu.h"

#include "menus/OutsideLinks.h"
#include "menus/ScreenLayout.h"

namespace velmora {

void HelpWhiteLabelMenu::OnButton_ContactUs() {
    links::Open(links::SupportMail());
}

HelpWhiteLabelMenu& BuildHelpWhiteLabelMenu(engine::GameObject& parent) {
    return screen::InfoPage(
        parent,
        screen::InfoPageText{
            .objectName = "HelpWhiteLabel",
            .title = "Help",
            .body =
                "Open an experience from the home screen of your brand's channel.\n\nWhen the "
                "camera opens, move your phone slowly over the floor or a table until a surface "
                "is found, then tap PLACE.\n\nQuestions about your account or your experiences? "
                "Write to us.",
            .buttonName = "ContactUsButton",
            .buttonLabel = "CONTACT US"},
        &HelpWhiteLabelMenu::OnButton_ContactUs);
}

}  // namespace velmora
