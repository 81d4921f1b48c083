#pragma once
// The first-run tutorial: a few pages of header, body and picture with one dot per page. The
// continue button walks through the pages; after the last it stores "HasSeenTutorial1" and shows
// the public featured-channels menu (also in white-label mode), so the tutorial runs once per
// installation.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/graphics/Sprite.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/Menu.h"

namespace velmora {

class TutorialMenu : public Menu {
  public:
    struct TutorialSet {
        std::string headerText;
        std::string bodyText;
        std::shared_ptr<engine::Sprite> imageSprite;
    };

    TutorialMenu() = default;
    TutorialMenu(const TutorialMenu&) = default;

    std::vector<TutorialSet> tutorialSets;
    engine::Color activeDotColor = engine::Color::white();
    engine::Color inactiveDotColor{1, 1, 1, 0.3f};
    engine::Ref<engine::Text> headerText, bodyText;
    engine::Ref<engine::Image> graphicImage;
    std::vector<engine::Ref<engine::Image>> dotImages;

    void OnEnable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;

    void OnButton_ContinueTutorial();
    // Shows page `index`; an index outside the pages changes nothing.
    void ShowTutorial(int index);
    [[nodiscard]] int currentTutorial() const { return currentTutorial_; }

  private:
    int currentTutorial_ = 0;
};

// The tutorial screen under `parent` with the build's pages. Main buttons:
//   <parent>/TutorialMenu/ContinueButton
TutorialMenu& BuildTutorialMenu(engine::GameObject& parent);

}  // namespace velmora
