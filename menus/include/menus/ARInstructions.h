#pragma once
// The AR instructions overlay (a component): two pages shown the first time only; the stored
// "ARInstructions" says they were shown.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace velmora {

class ARInstructions : public engine::Component {
  public:
    ARInstructions() = default;
    ARInstructions(const ARInstructions&) = default;

    static constexpr int kTotalPages = 2;

    std::vector<engine::Ref<engine::GameObject>> pages;
    int pageNum = 0;

    // Shows the overlay from its first page unless it was shown before.
    void TryInstructions();
    void StartInstructions();
    void DisplayPage(int page);
    // The next page, or the overlay closes after the last.
    void NextPage();
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace velmora
