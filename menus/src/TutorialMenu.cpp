/*
 * Shows a short tutorial one page at a time and then hands over to the featured channels menu. The
 * builder fills tutorialSets and creates one dot per page; ShowTutorial copies a page into the
 * shared header, body and picture and colours the dots. The continue button advances
 * currentTutorial_, which OnEnable resets, and the step past the last page stores the seen flag
 * before the menu changes.
 */
#include "menus/TutorialMenu.h"

#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "menus/MenuDirector.h"
#include "menus/MenuTransition.h"
#include "menus/ScreenLayout.h"
#include "spine/SettingsKeys.h"

namespace velmora {

void TutorialMenu::OnEnable() {
    // Each showing starts at the first page.
    currentTutorial_ = 0;
    ShowTutorial(0);
}

// The base class remaps its own references first. A Ref member added to this class needs its own
// line here, or it keeps pointing at the old object.
void TutorialMenu::RemapReferences(const engine::ReferenceMap& map) {
    Menu::RemapReferences(map);
    engine::RemapRef(headerText, map);
    engine::RemapRef(bodyText, map);
    engine::RemapRef(graphicImage, map);
    for (auto& dot : dotImages)
        engine::RemapRef(dot, map);
}

void TutorialMenu::ShowTutorial(int index) {
    // An index outside the list leaves the current page on screen, which also covers an empty
    // tutorialSets. The signed comparison needs the cast, since size() is unsigned.
    if (index < 0 || index >= static_cast<int>(tutorialSets.size())) return;
    const TutorialSet& set = tutorialSets[static_cast<size_t>(index)];
    if (auto* t = headerText.get()) t->SetText(set.headerText);
    if (auto* t = bodyText.get()) t->SetText(set.bodyText);
    if (auto* i = graphicImage.get()) {
        // A page without a picture shows none, not an empty white square.
        i->sprite = set.imageSprite;
        i->SetEnabled(set.imageSprite != nullptr);
    }
    for (size_t d = 0; d < dotImages.size(); ++d) {
        if (auto* dot = dotImages[d].get())
            dot->color = static_cast<int>(d) == index ? activeDotColor : inactiveDotColor;
    }
}

void TutorialMenu::OnButton_ContinueTutorial() {
    ++currentTutorial_;
    // With three pages the presses move the index from 0 to 1 and 2, each showing a page; the
    // third press makes it 3, which fails this test and leaves the tutorial.
    if (currentTutorial_ < static_cast<int>(tutorialSets.size())) {
        ShowTutorial(currentTutorial_);
        return;
    }
    // A settings write that fails is logged by the facade; the user still leaves the tutorial
    // (it shows again on the next start).
    (void)engine::StoredSettings::SetInt(keys::HasSeenTutorial1, 1);
    // The public menu even in white-label mode: the tutorial introduces the public app.
    if (auto* d = menuDirector.get()) d->ChangeMenu(d->featuredChannelsMenu.get());
}

TutorialMenu& BuildTutorialMenu(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = screen::MenuRoot(parent, "TutorialMenu");
    auto* menu = root.AddComponent<TutorialMenu>();
    menu->transition = std::make_shared<AppearTransition>();
    // Must be filled before the dots are laid out below, because both the row width and the number
    // of dots come from its size.
    menu->tutorialSets = {
        {"Welcome to Velmora",
         "Velmora places interactive experiences in the room around you. Point your phone at "
         "the floor or a table and the experience appears right there.",
         nullptr},
        {"Find an experience",
         "Browse the featured channels, search for a channel, or enter the code you were given. "
         "A code can also be scanned from a printed QR code.",
         nullptr},
        {"Place it and explore",
         "Move your phone slowly until a surface is found, then tap PLACE. Walk around, get "
         "closer, and tap what you see to interact.",
         nullptr},
    };
    menu->graphicImage = &screen::AddImage(root, "GraphicImage", Box{120, 140, 400, 400});
    menu->headerText = &screen::AddText(root, "HeaderText", "", Box{40, 590, 560, 80}, 44,
                                        engine::TextAnchor::MiddleCenter);
    menu->headerText->SetBold(true);
    menu->bodyText = &screen::AddText(root, "BodyText", "", Box{60, 680, 520, 220}, 28,
                                      engine::TextAnchor::UpperCenter);
    const float dotSize = 18, gap = 22;
    // Three pages give 3 * 18 + 2 * 22 = 98. There is one gap fewer than there are dots, so the
    // list must not be empty here: the unsigned size() - 1 would wrap round.
    const float rowWidth =
        menu->tutorialSets.size() * dotSize + (menu->tutorialSets.size() - 1) * gap;
    engine::GameObject& dots = screen::AddPanel(root, "Dots", Box{0, 920, screen::kWidth, dotSize});
    for (size_t i = 0; i < menu->tutorialSets.size(); ++i) {
        // Half of the space left over goes before the first dot, which centres the row; each
        // further dot starts 18 + 22 = 40 to the right of the one before.
        float x = (screen::kWidth - rowWidth) / 2 + i * (dotSize + gap);
        // Dots sit in a row spanning the screen's width, so their boxes use screen x.
        engine::Image& dot = screen::AddImage(dots, "Dot" + std::to_string(i + 1),
                                              Box{x, 0, dotSize, screen::kHeight});
        dot.raycastTarget = false;
        menu->dotImages.push_back(&dot);
    }
    // The callback holds a Ref and looks the menu up on each press, so a press does nothing once
    // the Ref yields null.
    screen::AddButton(root, "ContinueButton", "CONTINUE", Box{120, 990, 400, 90},
                      [m = engine::Ref<TutorialMenu>(menu)] {
                          if (auto* t = m.get()) t->OnButton_ContinueTutorial();
                      });
    return *menu;
}

}  // namespace velmora
