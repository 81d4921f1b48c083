#pragma once
// Hides an authoring-only object as soon as it is created.
#include "engine/core/Component.h"

namespace velmora {

class HideOnPlay : public engine::Component {
  public:
    HideOnPlay() = default;
    HideOnPlay(const HideOnPlay&) = default;

    void Awake() override;
};

}  // namespace velmora
