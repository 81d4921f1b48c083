/*
 * Shows one experience as a card with picture, title, description and favorite switch. SetupButton
 * copies the record, fills the widgets and replaces the tap callback, and a favorite tap goes to
 * the favorites store, whose answer decides which of two buttons is visible.
 * BuildChannelPageExperienceButton creates the widgets in the order in which they must overlap.
 */
#include "menus/ChannelPageExperienceButton.h"

#include "menus/CardLayout.h"
#include "menus/Favorites.h"
#include "menus/MenuText.h"

namespace velmora {

namespace {

constexpr float kCardHeight = 400;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (auto* g = object.get()) g->SetActive(shown);
}

}  // namespace

// Can be called again on the same card. The record is copied first because the picture load and
// the favorite lookup below read from that copy.
void ChannelPageExperienceButton::SetupButton(const ExperienceMenuObject& itemData,
                                              std::function<void()> callback) {
    data = itemData;
    if (auto* t = titleText.get()) t->SetText(menutext::UpperCase(data.name));
    if (auto* t = descriptionText.get()) t->SetText(data.description);
    // The card's own copy of the record loads the picture, so it reports to this card only.
    data.thumbnail.Load(buttonImage.get());
    if (auto* b = selectButton.get()) {
        b->onClick.Clear();  // a card shows one experience: the last setup decides the tap
        if (callback) b->onClick.Add(std::move(callback));
    }
    isFavorite = favorites::IsExperience(data.id);
    UpdateFavoriteButton();
}

void ChannelPageExperienceButton::OnButton_ToggleFavorite() {
    // The new state is taken from the store's answer instead of being flipped here, so card and
    // store agree.
    isFavorite = favorites::ToggleExperience(data.id);
    UpdateFavoriteButton();
}

// Exactly one of the two is active. They occupy the same box, so the label appears to change in
// place.
void ChannelPageExperienceButton::UpdateFavoriteButton() {
    Show(unfavButton, isFavorite);
    Show(favButton, !isFavorite);
}

void ChannelPageExperienceButton::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(selectButton, map);
    engine::RemapRef(buttonImage, map);
    engine::RemapRef(titleText, map);
    engine::RemapRef(descriptionText, map);
    engine::RemapRef(favButton, map);
    engine::RemapRef(unfavButton, map);
}

ChannelPageExperienceButton& BuildChannelPageExperienceButton(engine::GameObject& parent) {
    engine::GameObject& root = cards::Card(parent, "ExperienceCard", kCardHeight);
    auto* card = root.AddComponent<ChannelPageExperienceButton>();
    engine::Ref<ChannelPageExperienceButton> ref(card);
    // The picture and the description lie under the tap area, which covers the whole card and
    // shows the title.
    card->buttonImage = &cards::AddImage(root, "Thumbnail", {20, 20, 0, 260});
    card->buttonImage->raycastTarget = false;
    card->buttonImage->preserveAspect = true;
    card->descriptionText = &cards::AddText(root, "DescriptionText", "", {20, 336, 400, 50}, 22,
                                            engine::TextAnchor::UpperLeft, screen::kMutedText);
    engine::Button& select = cards::AddTapArea(root, "SelectButton", {0, 0, 0, kCardHeight});
    card->selectButton = &select;
    // The tap area fills the card from its corner, so the title's box reads as card coordinates:
    // it starts at 290, below the picture that ends at 20 + 260 = 280.
    card->titleText = &cards::AddText(*select.gameObject(), "TitleText", "", {20, 290, 0, 44}, 30);
    card->titleText->SetBold(true);
    // One handler serves both buttons because the tap toggles the stored state. Through the
    // reference, a tap on a card that is already gone does nothing.
    auto toggle = [ref] {
        if (auto* c = ref.get()) c->OnButton_ToggleFavorite();
    };
    // Added after the tap area, so the favorite buttons lie above it and a tap on them does not
    // select the experience.
    card->favButton =
        cards::AddButton(root, "FavoriteButton", "+ Favorite", {440, 340, 180, 40}, toggle, 20)
            .gameObject();
    card->unfavButton = cards::AddButton(root, "UnfavoriteButton", "- Favorite",
                                         {440, 340, 180, 40}, toggle, 20, cards::kPictureColor)
                            .gameObject();
    card->UpdateFavoriteButton();
    return *card;
}

}  // namespace velmora
