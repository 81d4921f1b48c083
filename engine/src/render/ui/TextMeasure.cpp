/*
 * Measures text for UI layout at the pixel size its canvas scale calls for, then divides the
 * result by the same scale so callers get canvas units.
 */
#include "engine/render/ui/TextMeasure.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace engine::render {

float PixelsPerUnit(const Graphic& graphic) {
    const Canvas* c = graphic.canvas();
    if (!c) return 1;
    const Canvas* root = c->rootCanvas();
    if (!root || root->effectiveRenderMode() == RenderMode::WorldSpace) return 1;
    const float s = root->scaleFactor;
    return std::isfinite(s) && s > 0 ? s : 1;
}

TextStyle StyleOf(const Text& text, float pixelsPerUnit) {
    TextStyle s;
    const float px = static_cast<float>(text.fontSize()) * pixelsPerUnit;
    // Rounded to whole pixels and never below 1: size 14 at scale 1.5 gives 21.
    s.pixelSize = std::max(1, static_cast<int>(std::lround(px)));
    s.bold = text.bold();
    s.alignment = text.alignment;
    s.wrap = text.horizontalOverflow;
    s.lineSpacing = text.lineSpacing();
    return s;
}

// The callback keeps a bare pointer to `fonts`, so call UninstallTextMeasure before the font set
// is destroyed.
void InstallTextMeasure(FontSet& fonts) {
    if (!fonts.available()) return;
    FontSet* f = &fonts;
    Text::SetMeasure([f](const Text& text, float maxWidth) {
        const float ppu = PixelsPerUnit(text);
        const TextStyle style = StyleOf(text, ppu);
        const Vector2 px = MeasureText(*f, text.text(), style, maxWidth > 0 ? maxWidth * ppu : -1);
        return Vector2{px.x / ppu, px.y / ppu};
    });
}

void UninstallTextMeasure() {
    Text::SetMeasure(nullptr);
}

}  // namespace engine::render
