#pragma once
// The channel card of the browsing lists (featured channels, search, my channels): header
// picture, title, description, the number of experiences and a favourite toggle. Its picture
// arrives when it is downloaded; the card is usable at once.
#include <functional>
#include <string>

#include "backend/CatalogueRecords.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velmora {

class FeaturedChannelButton : public engine::Component {
  public:
    FeaturedChannelButton() = default;
    FeaturedChannelButton(const FeaturedChannelButton&) = default;

    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::Image> buttonImage;
    engine::Ref<engine::Text> titleText, descriptionText, experienceCount;
    FeaturedChannelMenuObject data;
    bool isFavorite = false;
    engine::Ref<engine::GameObject> favButton, unfavButton;

    // "1 experience", otherwise "{n} experiences".
    [[nodiscard]] static std::string ExperienceCountText(double count);

    // Shows the channel and makes `callback` what a tap on the card does.
    void SetupButton(const FeaturedChannelMenuObject& itemData, std::function<void()> callback);
    void OnButton_ToggleFavorite();
    // Shows the favourite or the unfavourite button for isFavorite.
    void UpdateFavoriteButton();

    // Reads the favourite state again: another card or menu may have changed it.
    void OnEnable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;
};

// A channel card under `parent` (a list). Main parts: ChannelCard/SelectButton (the whole
// card, showing ChannelCard/SelectButton/TitleText), ChannelCard/HeaderImage,
// ChannelCard/DescriptionText, ChannelCard/ExperienceCount, and ChannelCard/FavoriteButton or
// ChannelCard/UnfavoriteButton (one of them shown).
FeaturedChannelButton& BuildFeaturedChannelButton(engine::GameObject& parent);

}  // namespace velmora
