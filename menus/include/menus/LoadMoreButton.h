#pragma once
// The last row of a paged list: a button that asks for the next page.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace velmora {

class LoadMoreButton : public engine::Component {
  public:
    LoadMoreButton() = default;
    LoadMoreButton(const LoadMoreButton&) = default;

    engine::Ref<engine::Button> loadMoreButton;

    // Makes `loadMoreCallback` what the button does.
    void Setup(std::function<void()> loadMoreCallback);

    void RemapReferences(const engine::ReferenceMap& map) override;
};

// A load-more row under `parent` (a list). Main part: LoadMore/LoadMoreButton.
LoadMoreButton& BuildLoadMoreButton(engine::GameObject& parent);

}  // namespace velmora
