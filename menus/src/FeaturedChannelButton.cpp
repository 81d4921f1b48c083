/*
 * A card for one channel, with its picture, texts, experience count and a favourite toggle.
 * SetupButton copies the channel into the card, and that copy's id is the key for each later
 * favourite lookup. The state shown is held in isFavorite, refreshed from the favourites list on
 * setup and on OnEnable and taken from the toggle's result after a tap; UpdateFavoriteButton then
 * has to run to bring the buttons in line.
 */
#include "menus/FeaturedChannelButton.h"

#include <cmath>
#include <sstream>

#include "menus/CardLayout.h"
#include "menus/Favorites.h"
#include "menus/MenuText.h"

namespace velmora {

namespace {

constexpr float kCardHeight = 300;

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (auto* g = object.get()) g->SetActive(shown);
}

}  // namespace

// The count is a double but should read as a whole number where it is one: 3.0 gives "3
// experiences", 1.0 gives "1 experience" and 2.5 gives "2.5 experiences".
std::string FeaturedChannelButton::ExperienceCountText(double count) {
    std::ostringstream number;
    // The cast is undefined for NaN, infinity and values beyond long long, so those must not reach
    // it; the limit of 1e15 is well inside the range. The integer path also avoids the stream's
    // six-digit default, which would print 1234567 as 1.23457e+06.
    if (std::isfinite(count) && std::floor(count) == count && std::fabs(count) < 1e15)
        number << static_cast<long long>(count);
    else
        number << count;
    return number.str() + (count == 1 ? " experience" : " experiences");
}

void FeaturedChannelButton::SetupButton(const FeaturedChannelMenuObject& itemData,
                                        std::function<void()> callback) {
    data = itemData;
    if (auto* t = titleText.get()) t->SetText(menutext::UpperCase(data.name));
    if (auto* t = descriptionText.get()) t->SetText(data.description);
    if (auto* t = experienceCount.get()) t->SetText(ExperienceCountText(data.experiences));
    data.headerImageAsset.Load(buttonImage.get());
    if (auto* b = selectButton.get()) {
        b->onClick.Clear();  // a card shows one channel: the last setup decides the tap
        if (callback) b->onClick.Add(std::move(callback));
    }
    // Needs the id copied above. The buttons are updated right after, since a reused card may
    // still show the previous channel's state.
    isFavorite = favorites::IsChannel(data.id);
    UpdateFavoriteButton();
}

void FeaturedChannelButton::OnButton_ToggleFavorite() {
    isFavorite = favorites::ToggleChannel(data.id);
    UpdateFavoriteButton();
}

// Exactly one of the two buttons is shown. They share one place on the card, so showing both would
// stack them.
void FeaturedChannelButton::UpdateFavoriteButton() {
    Show(unfavButton, isFavorite);
    Show(favButton, !isFavorite);
}

void FeaturedChannelButton::OnEnable() {
    if (data.id.empty()) return;  // not set up yet
    // The list may have changed while the card was inactive, so the stored state is not relied on.
    isFavorite = favorites::IsChannel(data.id);
    UpdateFavoriteButton();
}

void FeaturedChannelButton::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(selectButton, map);
    engine::RemapRef(buttonImage, map);
    engine::RemapRef(titleText, map);
    engine::RemapRef(descriptionText, map);
    engine::RemapRef(experienceCount, map);
    engine::RemapRef(favButton, map);
    engine::RemapRef(unfavButton, map);
}

FeaturedChannelButton& BuildFeaturedChannelButton(engine::GameObject& parent) {
    using screen::Box;
    engine::GameObject& root = cards::Card(parent, "ChannelCard", kCardHeight);
    auto* card = root.AddComponent<FeaturedChannelButton>();
    engine::Ref<FeaturedChannelButton> ref(card);
    // The picture and the smaller texts lie under the tap area, which covers the whole card
    // and shows the title.
    card->buttonImage = &cards::AddImage(root, "HeaderImage", {20, 20, 0, 150});
    card->buttonImage->raycastTarget = false;
    card->descriptionText = &cards::AddText(root, "DescriptionText", "", {20, 226, 0, 36}, 22,
                                            engine::TextAnchor::MiddleLeft, screen::kMutedText);
    card->experienceCount = &cards::AddText(root, "ExperienceCount", "", {20, 262, 300, 30}, 20,
                                            engine::TextAnchor::MiddleLeft, screen::kMutedText);
    engine::Button& select = cards::AddTapArea(root, "SelectButton", {0, 0, 0, kCardHeight});
    card->selectButton = &select;
    card->titleText = &cards::AddText(*select.gameObject(), "TitleText", "", {20, 180, 0, 44}, 30);
    card->titleText->SetBold(true);
    // Both buttons run the same toggle, because the direction is decided by the list and not by
    // the button tapped.
    auto toggle = [ref] {
        if (auto* c = ref.get()) c->OnButton_ToggleFavorite();
    };
    card->favButton =
        cards::AddButton(root, "FavoriteButton", "+ Favorite", {440, 252, 180, 40}, toggle, 20)
            .gameObject();
    card->unfavButton = cards::AddButton(root, "UnfavoriteButton", "- Favorite",
                                         {440, 252, 180, 40}, toggle, 20, cards::kPictureColor)
                            .gameObject();
    // Both buttons have just been created, so one must be hidden before the first setup.
    card->UpdateFavoriteButton();
    return *card;
}

}  // namespace velmora
