/*
 * One card that shows the entries of a carousel in turn, either featured objects or experiences.
 * Each SetupButton copies the entry into the card, then SetupCommon replaces the texts, the three
 * button callbacks and the dot colours, and finally the picture is loaded. The card does not move
 * through the list itself: previous, next and select are callbacks from its owner, which sets the
 * card up again for the entry to show.
 */
#include "menus/FeaturedButton.h"

#include <string>

#include "engine/ui/RectTransform.h"
#include "menus/CardLayout.h"
#include "menus/MenuText.h"

namespace velmora {

namespace {

constexpr float kCardHeight = 440;
constexpr int kDots = 4;  // the carousel reaches four entries

// The card is set up anew for each entry, so old callbacks are removed first; otherwise one tap
// would also run those of entries shown earlier. An empty callback leaves the button without an
// action.
void Attach(const engine::Ref<engine::Button>& button, FeaturedButton::Callback callback) {
    engine::Button* b = button.get();
    if (!b) return;
    b->onClick.Clear();
    if (callback) b->onClick.Add(std::move(callback));
}

}  // namespace

void FeaturedButton::SetupButton(int index, const FeaturedObject& itemData, Callback nextCallback,
                                 Callback prevCallback, Callback selectCallback) {
    data = itemData;
    SetupCommon(index, data.name, data.description, std::move(nextCallback),
                std::move(prevCallback), std::move(selectCallback));
    // Loaded after SetupCommon, which clears the sprite; in the other order it could wipe a
    // picture already set. The asset used is the card's own copy, not the caller's.
    data.logoImageAsset.Load(buttonImage.get());
}

void FeaturedButton::SetupButton(int index, const WhiteLabelExperienceObject& itemData,
                                 Callback nextCallback, Callback prevCallback,
                                 Callback selectCallback) {
    data_exp = itemData;
    SetupCommon(index, data_exp.name, data_exp.description, std::move(nextCallback),
                std::move(prevCallback), std::move(selectCallback));
    data_exp.thumbnail.Load(buttonImage.get());
}

void FeaturedButton::SetupCommon(int index, const std::string& name, const std::string& description,
                                 Callback next, Callback prev, Callback select) {
    if (auto* t = titleText.get()) t->SetText(menutext::UpperCase(name));
    if (auto* t = descriptionText.get()) t->SetText(description);
    // The picture of the entry shown before stays until this one's arrives: clear it.
    if (auto* i = buttonImage.get()) i->sprite.reset();
    Attach(nextButton, std::move(next));
    Attach(prevButton, std::move(prev));
    Attach(selectButton, std::move(select));
    // Only the dot at the entry's index gets the active colour. An index beyond the dots leaves
    // them all inactive.
    for (size_t i = 0; i < dotImages.size(); ++i)
        if (auto* dot = dotImages[i].get())
            dot->color = static_cast<int>(i) == index ? activeDotColor : inactiveDotColor;
}

void FeaturedButton::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(selectButton, map);
    engine::RemapRef(nextButton, map);
    engine::RemapRef(prevButton, map);
    engine::RemapRef(buttonImage, map);
    engine::RemapRef(titleText, map);
    engine::RemapRef(descriptionText, map);
    for (auto& dot : dotImages)
        engine::RemapRef(dot, map);
}

FeaturedButton& BuildFeaturedButton(engine::GameObject& parent) {
    engine::GameObject& root = cards::Card(parent, "FeaturedCard", kCardHeight);
    auto* card = root.AddComponent<FeaturedButton>();
    card->buttonImage = &cards::AddImage(root, "Picture", {90, 20, 0, 270});
    card->buttonImage->raycastTarget = false;
    card->buttonImage->preserveAspect = true;
    card->descriptionText = &cards::AddText(root, "DescriptionText", "", {90, 350, 0, 50}, 22,
                                            engine::TextAnchor::MiddleCenter, screen::kMutedText);
    // The tap area spans the card's height and is added before the arrow buttons, so those lie
    // above it and keep their own taps.
    engine::Button& select = cards::AddTapArea(root, "SelectButton", {0, 0, 0, kCardHeight});
    card->selectButton = &select;
    card->titleText = &cards::AddText(*select.gameObject(), "TitleText", "", {90, 300, 0, 48}, 32,
                                      engine::TextAnchor::MiddleCenter);
    card->titleText->SetBold(true);
    card->prevButton = &cards::AddButton(root, "PrevButton", "<", {10, 140, 70, 100}, {}, 40);
    // The next button sits at the right edge, whatever the list's width.
    engine::Button& next = cards::AddButton(root, "NextButton", ">", {0, 0, 70, 100}, {}, 40);
    if (auto* r = engine::RectOf(next.gameObject())) {
        // Anchor and pivot are both the top right corner, so the position counts from there: 10 to
        // the left and 140 down, the mirror image of the previous button.
        r->SetAnchors({1, 1}, {1, 1});
        r->SetPivot({1, 1});
        r->SetAnchoredPosition({-10, -140});
    }
    card->nextButton = &next;
    engine::GameObject& dots = cards::AddPanel(root, "Dots", {0, 408, 0, 20});
    // Each dot is 20 wide with a gap of 8, hence the step of 28; the last gap is taken off. Four
    // dots span 4 * 28 - 8 = 104, so the row starts at 320 - 52 = 268 and ends at 372, centred on
    // 320.
    const float start = 320 - (kDots * 28 - 8) / 2.0f;
    for (int i = 0; i < kDots; ++i) {
        engine::Image& dot = cards::AddImage(dots, "Dot" + std::to_string(i),
                                             {start + 28.0f * static_cast<float>(i), 0, 20, 20},
                                             card->inactiveDotColor);
        dot.raycastTarget = false;
        card->dotImages.emplace_back(&dot);
    }
    return *card;
}

}  // namespace velmora
