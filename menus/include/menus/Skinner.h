#pragma once
// Recolours the object it sits on (a button, the splash, the loading screen) from the channel
// skin in force (MenuManager::currentWhiteLabelInfo), at once when enabled and again whenever
// the skin changes. Nothing happens while no skin is in force.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velmora {

struct WhiteLabelInfo;

class Skinner : public engine::Component {
  public:
    enum class SkinnedType : std::int32_t {
        menuButton = 0,
        galleryItemButton = 1,
        splashImage = 2,
        logo = 3,
        infoButton = 4,
        loadingMenu = 5,
        uiButton = 6,
    };

    Skinner() = default;
    Skinner(const Skinner&) = default;

    SkinnedType skinnedType = SkinnedType::menuButton;
    // Set in the scene or found by GetReferences.
    engine::Ref<engine::Image> menuButton_image;
    engine::Ref<engine::Text> menuButton_text;
    engine::Ref<engine::Image> galleryItemButton_image;
    engine::Ref<engine::Text> galleryItemButton_text;
    engine::Ref<engine::Image> splash_image;
    engine::Ref<engine::Image> logo_image;
    engine::Ref<engine::Image> infoButton_bottomImage, infoButton_topImage;
    engine::Ref<engine::Image> loadingScreen_background, loadingScreen_loadingImageBackground,
        loadingScreen_loadingImage;
    engine::Ref<engine::Text> loadingScreen_loadingText;

    void OnEnable() override;
    void OnDisable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

    void OnSkinChange();
    // Fills the references of this kind that the scene left empty from the object itself.
    void GetReferences();

  private:
    void Apply(const WhiteLabelInfo& skin);
    engine::ListenerId listener_ = 0;
};

}  // namespace velmora
