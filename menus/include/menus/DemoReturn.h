#pragma once
// For demonstration builds: holding the screen down longer than touchDuration quits the app.
// Releasing starts the count again.
#include "engine/core/Component.h"

namespace velmora {

class DemoReturn : public engine::Component {
  public:
    DemoReturn() = default;
    DemoReturn(const DemoReturn&) = default;

    float touchDuration = 2;  // seconds

    void Update() override;
    [[nodiscard]] float heldFor() const { return held_; }

  private:
    float held_ = 0;
};

}  // namespace velmora
