#pragma once
// Two filler bars that cover what lies outside the safe area: the top bar as tall as the
// screen above the safe area, the bottom one as tall as the part below it, in canvas units.
#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace velmora {

class SafeAreaPaddingScaler : public engine::Component {
  public:
    SafeAreaPaddingScaler() = default;
    SafeAreaPaddingScaler(const SafeAreaPaddingScaler&) = default;

    engine::Ref<engine::RectTransform> topPaddingRT, bottomPaddingRT;
    engine::Ref<engine::Canvas> uiCanvas;  // for its scale factor

    // `safeArea` in screen pixels. The bars keep their widths.
    void SetPadding(const engine::Rect& safeArea);
    void SetVisibility(bool isVisible);

    void RemapReferences(const engine::ReferenceMap& map) override;
};

}  // namespace velmora
