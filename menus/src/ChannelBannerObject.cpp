/*
 * Fills the head of a channel page with the description, header picture, logo and favorite switch.
 * SetupBanner takes its own copy of the channel record, starts both pictures from that copy and
 * reads the favorite state by channel id. Update keeps the logo's fitter in step with the sprite
 * shown, and BuildChannelBanner creates the objects and connects the taps.
 */
#include "menus/ChannelBannerObject.h"

#include <cmath>

#include "menus/CardLayout.h"
#include "menus/Favorites.h"

namespace velmora {

void ChannelBannerObject::SetupBanner(const ChannelPageMenuData& channelData) {
    data = channelData;
    if (auto* t = descriptionText.get()) t->SetText(data.description);
    data.headerImage.Load(headerImage.get());
    data.logoImage.Load(logoImage.get());
    Update();
    isFavorite = favorites::IsChannel(data.id);
    UpdateFavoriteButton();
}

void ChannelBannerObject::OnButton_ToggleFavorite() {
    isFavorite = favorites::ToggleChannel(data.id);
    UpdateFavoriteButton();
}

void ChannelBannerObject::UpdateFavoriteButton() {
    // Both buttons share one box and this one was added later, so it covers the favorite button
    // while shown and uncovers it when hidden.
    if (auto* g = unfavButton.get()) g->SetActive(isFavorite);
}

// Does nothing while the logo has no sprite, so it may run before the picture has arrived.
void ChannelBannerObject::Update() {
    const engine::Image* logo = logoImage.get();
    engine::AspectRatioFitter* fitter = logoFitter.get();
    const engine::Sprite* sprite = logo ? logo->activeSprite() : nullptr;
    if (!fitter || !sprite || sprite->rect().height <= 0) return;
    const float ratio = sprite->rect().width / sprite->rect().height;
    // Differences up to 0.0001 count as equal, so an unchanged logo causes no new write.
    if (std::fabs(fitter->aspectRatio - ratio) > 1e-4f) fitter->aspectRatio = ratio;
}

void ChannelBannerObject::RemapReferences(const engine::ReferenceMap& map) {
    engine::RemapRef(headerImage, map);
    engine::RemapRef(logoImage, map);
    engine::RemapRef(descriptionText, map);
    engine::RemapRef(logoFitter, map);
    engine::RemapRef(unfavButton, map);
}

ChannelBannerObject& BuildChannelBanner(engine::GameObject& parent) {
    engine::GameObject& root = cards::Card(parent, "Banner", 440);
    auto* banner = root.AddComponent<ChannelBannerObject>();
    // The tap handlers hold this reference instead of the raw pointer, so a tap after the banner
    // is gone does nothing.
    engine::Ref<ChannelBannerObject> ref(banner);
    banner->headerImage = &cards::AddImage(root, "HeaderImage", {0, 0, 0, 260});
    banner->headerImage->raycastTarget = false;
    engine::Image& logo = cards::AddImage(root, "LogoImage", {20, 200, 120, 120});
    logo.raycastTarget = false;
    logo.preserveAspect = true;
    auto* fitter = logo.gameObject()->AddComponent<engine::AspectRatioFitter>();
    // The logo's height of 120 stays fixed and its width follows the ratio: a 200 by 100 sprite
    // has ratio 2 and is shown 240 wide.
    fitter->aspectMode = engine::AspectRatioFitter::AspectMode::HeightControlsWidth;
    banner->logoImage = &logo;
    banner->logoFitter = fitter;
    banner->descriptionText = &cards::AddText(root, "DescriptionText", "", {20, 336, 0, 90}, 22,
                                              engine::TextAnchor::UpperLeft, screen::kMutedText);
    auto toggle = [ref] {
        if (auto* b = ref.get()) b->OnButton_ToggleFavorite();
    };
    cards::AddButton(root, "FavoriteButton", "+ Favorite", {440, 276, 180, 44}, toggle, 20);
    banner->unfavButton = cards::AddButton(root, "UnfavoriteButton", "- Favorite",
                                           {440, 276, 180, 44}, toggle, 20, cards::kPictureColor)
                              .gameObject();
    banner->UpdateFavoriteButton();
    return *banner;
}

}  // namespace velmora
