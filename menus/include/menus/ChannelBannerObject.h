#pragma once
// The banner at the top of a channel page: header picture, logo (kept at its picture's
// proportions once it arrives), description and the channel's favourite toggle.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/MenuData.h"

namespace velmora {

class ChannelBannerObject : public engine::Component {
  public:
    ChannelBannerObject() = default;
    ChannelBannerObject(const ChannelBannerObject&) = default;

    engine::Ref<engine::Image> headerImage, logoImage;
    engine::Ref<engine::Text> descriptionText;
    ChannelPageMenuData data;
    bool isFavorite = false;
    engine::Ref<engine::AspectRatioFitter> logoFitter;
    // Shown over the favourite button while the channel is a favourite.
    engine::Ref<engine::GameObject> unfavButton;

    void SetupBanner(const ChannelPageMenuData& channelData);
    void OnButton_ToggleFavorite();
    void UpdateFavoriteButton();

    // The logo arrives after the banner is shown: its proportions are applied when it does.
    void Update() override;
    void RemapReferences(const engine::ReferenceMap& map) override;
};

// A banner under `parent` (a list). Main parts: Banner/HeaderImage, Banner/LogoImage,
// Banner/DescriptionText, Banner/FavoriteButton, Banner/UnfavoriteButton (over it while the
// channel is a favourite).
ChannelBannerObject& BuildChannelBanner(engine::GameObject& parent);

}  // namespace velmora
