#pragma once
// The card of one experience on a channel page and in the search results: its thumbnail, its
// title in capitals, its description and a favourite toggle that follows the user lists.
#include <functional>
#include <string>

#include "backend/CatalogueRecords.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velmora {

class ChannelPageExperienceButton : public engine::Component {
  public:
    ChannelPageExperienceButton() = default;
    ChannelPageExperienceButton(const ChannelPageExperienceButton&) = default;

    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::Image> buttonImage;
    engine::Ref<engine::Text> titleText, descriptionText;
    ExperienceMenuObject data;
    bool isFavorite = false;
    engine::Ref<engine::GameObject> favButton, unfavButton;

    // Fills the card from `itemData`; a click on it runs `callback` (only the latest one).
    // The thumbnail arrives when it is loaded; the card is usable before.
    void SetupButton(const ExperienceMenuObject& itemData, std::function<void()> callback);
    // Adds the experience to the favourites or removes it, and tells the scene's "Favorites"
    // object when there is one (menus/Favorites.h).
    void OnButton_ToggleFavorite();
    // Shows the unfavourite button when the experience is a favourite, the favourite one else.
    void UpdateFavoriteButton();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

// An experience card under `parent` (a list). Main parts: ExperienceCard/SelectButton (the
// whole card, showing ExperienceCard/SelectButton/TitleText), ExperienceCard/Thumbnail,
// ExperienceCard/DescriptionText, and ExperienceCard/FavoriteButton or
// ExperienceCard/UnfavoriteButton (one of them shown).
ChannelPageExperienceButton& BuildChannelPageExperienceButton(engine::GameObject& parent);

}  // namespace velmora
