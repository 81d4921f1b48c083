#pragma once
// For demonstration builds: a button per demo loads the scene of that build index.
#include "engine/core/Component.h"

namespace velmora {

class DemoSelector : public engine::Component {
  public:
    DemoSelector() = default;
    DemoSelector(const DemoSelector&) = default;

    void SelectDemo(int demoIndex);
};

}  // namespace velmora
