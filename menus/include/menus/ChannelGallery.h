#pragma once
// The legacy channel gallery of the panel menu (panel 9): a brand channel's name, description,
// header and logo, and one button per gallery item that loads it, with a delete button for
// the items whose bundle is on disk. Built by MenuManager after a channel keyword resolved.
#include <functional>
#include <memory>
#include <string>

#include "backend/LegacyRecords.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
class Texture2D;
}

namespace velmora {

class MenuManager;

// One gallery item: its thumbnail, title, the channel's logo and name, and a delete button.
class ExperienceButton : public engine::Component {
  public:
    ExperienceButton() = default;
    ExperienceButton(const ExperienceButton&) = default;

    engine::Ref<engine::Text> buttonText, channelTitle;
    engine::Ref<engine::Button> deleteButton, selectButton;
    engine::Ref<engine::Image> logoImage, buttonImage;
    ChannelGalleryChannelData::Experience myItemData;

    // Shows the item's title and makes `callback` what a tap on the item does.
    void SetButton(const ChannelGalleryChannelData::Experience& itemData,
                   std::function<void()> callback);
    void SetLogo(std::shared_ptr<engine::Sprite> logo);
    void SetChannelTitle(const std::string& channelName);
    // The delete button is shown and takes taps exactly when `newStatus`; `callback` is what
    // it does.
    void SetDeleteButton(bool newStatus, std::function<void()> callback);

    void RemapReferences(const engine::ReferenceMap& map) override;
};

// Sits on the gallery's list: moves the list's top edge to the top of `divider` (a rectangle
// of the panel), keeping its right edge, so the list starts where the panel's header ends.
class SizeGallery : public engine::Component {
  public:
    SizeGallery() = default;
    SizeGallery(const SizeGallery&) = default;

    engine::Ref<engine::RectTransform> divider;

    void SetGallery();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

class ChannelGallery : public engine::Component {
  public:
    using ChannelData = ChannelGalleryChannelData;

    ChannelGallery() = default;
    ChannelGallery(const ChannelGallery&) = default;

    ChannelData currentChannelData;
    engine::Ref<engine::RectTransform> scrollContentRT;
    engine::Ref<MenuManager> menuMgr;
    engine::Ref<engine::Text> titleText, aboutCopy;
    engine::Ref<SizeGallery> sizeGallery;
    engine::Ref<engine::Image> headerImage;
    // The experience button's template: the builder the gallery makes its buttons with.
    ExperienceButton& (*experienceButtonTemplate)(engine::GameObject&) = nullptr;

    // Rebuilds the gallery for the brand object `channelJson` and shows panel 9 (resumable:
    // the channel request and the pictures are awaited one after the other).
    engine::Routine BuildChannel(std::string channelJson, std::string headerUrl);
    // Destroys the item buttons, last to first.
    void DestroyContent();

    void RemapReferences(const engine::ReferenceMap& map) override;
};

// One gallery item under `parent` (the gallery's list). Main parts: ExperienceButton/
// SelectButton (showing ExperienceButton/SelectButton/TitleText), ExperienceButton/Thumbnail,
// ExperienceButton/ChannelTitle, ExperienceButton/Logo, ExperienceButton/DeleteButton.
ExperienceButton& BuildExperienceButton(engine::GameObject& parent);

// The gallery's screen inside `panel` (the panel menu's panel 9), connected to `manager`.
// Main parts: <panel>/HeaderImage, <panel>/TitleText, <panel>/AboutText, <panel>/Divider,
// <panel>/Gallery/Content (the item buttons).
ChannelGallery& BuildChannelGalleryScreen(engine::GameObject& panel, MenuManager& manager);

}  // namespace velmora
