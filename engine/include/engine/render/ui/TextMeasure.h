#pragma once
// The text metrics the UI layer lays out with. A text's font size is in canvas units; it is
// drawn at that size times its root canvas's scale factor in whole pixels, and measured the
// same way, so a content-size fitter sizes a label to what is drawn.
#include "engine/render/ui/FontSet.h"
#include "engine/render/ui/TextLayout.h"
#include "engine/ui/Text.h"

namespace engine::render {

// Pixels per canvas unit for a graphic: its root canvas's scale factor (1 outside a canvas or
// for a world-space canvas, whose Transform scales it).
[[nodiscard]] float PixelsPerUnit(const Graphic& graphic);

[[nodiscard]] TextStyle StyleOf(const Text& text, float pixelsPerUnit);

// Makes every Text measure itself with `fonts` (Text::SetMeasure) until UninstallTextMeasure;
// `fonts` must outlive that. Without an available font the UI layer's estimate stays.
void InstallTextMeasure(FontSet& fonts);
void UninstallTextMeasure();

}  // namespace engine::render
