#pragma once
// The older introduction of the panel-based menus (a component): three pages shown one after
// the other; after the last it stores "AppIntroduction" and hands over to the panel menus.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace velmora {

class IntroductionMenu : public engine::Component {
  public:
    IntroductionMenu() = default;
    IntroductionMenu(const IntroductionMenu&) = default;

    static constexpr int kTotalPages = 3;

    std::vector<engine::Ref<engine::GameObject>> pages;
    int pageNum = 0;

    // The panel-based menus' featured-channels routine; the panel menu manager connects it when
    // it lands. Unset: the introduction only ends.
    static std::function<void()> startFeaturedChannels;

    void OnEnable() override;
    void StartIntroduction();
    void DisplayPage(int page);
    void NextPage();
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace velmora
