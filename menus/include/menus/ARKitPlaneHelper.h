#pragma once
// A detected-plane visual that disappears once the experience is placed: it moves its object to
// the default layer and switches its renderer off (once) when the controller on "_main" reports
// the placement.
#include "engine/core/Component.h"

namespace velmora {

class Velm;

class ARKitPlaneHelper : public engine::Component {
  public:
    ARKitPlaneHelper() = default;
    ARKitPlaneHelper(const ARKitPlaneHelper&) = default;

    static constexpr int kDefaultLayer = 0;

    void Start() override;
    void Update() override;

    [[nodiscard]] bool hidden() const { return hidden_; }

  private:
    engine::Ref<Velm> velm_;
    bool hidden_ = false;
};

}  // namespace velmora
