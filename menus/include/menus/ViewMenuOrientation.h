#pragma once
// Keeps the view canvas readable when the device turns: in landscape the canvas scaler matches
// width and height halfway, in portrait it matches the width.
#include "engine/core/Component.h"
#include "engine/ui/CanvasScaler.h"

namespace velmora {

class ViewMenuOrientation : public engine::Component {
  public:
    ViewMenuOrientation() = default;
    ViewMenuOrientation(const ViewMenuOrientation&) = default;

    static constexpr float kLandscapeMatch = 0.5f;

    engine::Ref<engine::CanvasScaler> canvasScaler;
    bool inPortrait = true;

    void Update() override;
    void OnDisable() override;
    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace velmora
