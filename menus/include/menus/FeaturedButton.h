#pragma once
// The carousel card at the top of the featured home (and of the white-label home): one
// featured entry at a time with next and previous buttons and a row of page dots.
#include <functional>
#include <vector>

#include "backend/CatalogueRecords.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace velmora {

class FeaturedButton : public engine::Component {
  public:
    FeaturedButton() = default;
    FeaturedButton(const FeaturedButton&) = default;

    engine::Ref<engine::Button> selectButton, nextButton, prevButton;
    engine::Ref<engine::Image> buttonImage;
    engine::Ref<engine::Text> titleText, descriptionText;
    FeaturedObject data;
    WhiteLabelExperienceObject data_exp;
    engine::Color activeDotColor{1, 1, 1, 1};
    engine::Color inactiveDotColor{1, 1, 1, 0.35f};
    std::vector<engine::Ref<engine::Image>> dotImages;

    // Shows entry `index` (its dot is the active one) and makes the callbacks what the next,
    // previous and select buttons do, in place of earlier ones.
    using Callback = std::function<void()>;
    void SetupButton(int index, const FeaturedObject& itemData, Callback nextCallback,
                     Callback prevCallback, Callback selectCallback);
    void SetupButton(int index, const WhiteLabelExperienceObject& itemData, Callback nextCallback,
                     Callback prevCallback, Callback selectCallback);

    void RemapReferences(const engine::ReferenceMap& map) override;

  private:
    void SetupCommon(int index, const std::string& name, const std::string& description,
                     Callback next, Callback prev, Callback select);
};

// A carousel card under `parent` (a list), with four dots. Main parts:
// FeaturedCard/SelectButton (the card, showing FeaturedCard/SelectButton/TitleText),
// FeaturedCard/Picture, FeaturedCard/DescriptionText, FeaturedCard/NextButton,
// FeaturedCard/PrevButton, FeaturedCard/Dots/Dot0..Dot3.
FeaturedButton& BuildFeaturedButton(engine::GameObject& parent);

}  // namespace velmora
