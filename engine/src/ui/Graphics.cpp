/*
 * Works out how large images and texts want to be and which part of an image is drawn. Image
 * derives its sizes from the active sprite and narrows its rectangle by aspect first and fill
 * second. Text setters ignore values that change nothing and otherwise mark the layout dirty, so
 * that groups and fitters read the new size. That size comes from an installed measuring function
 * shared by all texts, or from a rough estimate while none is installed.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "UILayout.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return RectOf(gameObject());
}

Canvas* Graphic::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

// --- Image

void Image::SetFillAmount(float amount) {
    // NaN is caught first because clamp would let it through.
    fillAmount_ = std::isnan(amount) ? 0 : std::clamp(amount, 0.0f, 1.0f);
}

Vector2 Image::preferredSize(float) const {
    const Sprite* s = activeSprite();
    if (!s) return {};
    // 100 pixels per unit maps one pixel to one canvas unit. At 50, a sprite 200 pixels wide
    // prefers 400; zero or less counts as 100.
    const float ppu = s->pixelsPerUnit() > 0 ? s->pixelsPerUnit() : 100;
    return s->rect().size() * (100 / ppu);
}

void Image::SetNativeSize() {
    if (RectTransform* rt = rectTransform(); rt && activeSprite())
        rt->SetSizeDelta(preferredSize());
}

Rect Image::drawnRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    const Sprite* s = activeSprite();
    if (preserveAspect && s && s->rect().width > 0 && s->rect().height > 0 && r.width > 0 &&
        r.height > 0) {
        // Fits the width first, then the height if that is too tall. A square sprite in a 200 by
        // 100 rectangle starts as 200 by 200, shrinks to 100 by 100 and is centred 50 from the
        // left.
        const float aspect = s->rect().width / s->rect().height;
        float w = r.width, h = r.width / aspect;
        if (h > r.height) {
            h = r.height;
            w = h * aspect;
        }
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    // The fill below is cut from the fitted rectangle, not from the full one.
    if (type != ImageType::Filled) return r;
    if (fillAmount_ <= 0) return {r.x, r.y, 0, 0};
    if (fillMethod == FillMethod::Horizontal) {
        const float w = r.width * fillAmount_;
        // With width 200 and fill 0.25, w is 50: origin 1 starts it 150 from the left edge, other
        // origins at the edge itself.
        return {fillOrigin == 1 ? r.xMax() - w : r.x, r.y, w, r.height};
    }
    if (fillMethod == FillMethod::Vertical) {
        const float h = r.height * fillAmount_;
        return {r.x, fillOrigin == 1 ? r.yMax() - h : r.y, r.width, h};
    }
    // Other fill methods don't reduce to a smaller rectangle, so the full one is returned.
    return r;
}

// --- Text

namespace {
Text::Measure& InstalledMeasure() {
    // Created on first use, so SetMeasure works even during static initialisation. It is empty
    // until then.
    static Text::Measure measure;
    return measure;
}

// Code points, not bytes: a UTF-8 continuation byte starts no character.
int Glyphs(std::string_view s) {
    int n = 0;
    for (unsigned char ch : s)
        n += (ch & 0xC0) != 0x80 ? 1 : 0;
    return n;
}
}  // namespace

void Text::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    Changed();
}
void Text::SetFontSize(int size) {
    size = std::max(size, 1);
    if (fontSize_ == size) return;
    fontSize_ = size;
    Changed();
}
void Text::SetFontStyle(FontStyle style) {
    if (fontStyle_ == style) return;
    fontStyle_ = style;
    Changed();
}
void Text::SetBold(bool b) {
    // The italic half of the style is read first and carried over, so switching bold leaves it as
    // it was.
    const bool italic = fontStyle_ == FontStyle::Italic || fontStyle_ == FontStyle::BoldAndItalic;
    SetFontStyle(b ? (italic ? FontStyle::BoldAndItalic : FontStyle::Bold)
                   : (italic ? FontStyle::Italic : FontStyle::Normal));
}
void Text::SetFont(std::string name) {
    if (name.empty()) name = kDefaultFont;
    if (font_ == name) return;
    font_ = std::move(name);
    Changed();
}
void Text::SetLineSpacing(float spacing) {
    if (!std::isfinite(spacing) || lineSpacing_ == spacing) return;
    lineSpacing_ = spacing;
    Changed();
}

void Text::Changed() {
    // The size a layout group or fitter reads changed.
    if (RectTransform* rt = rectTransform()) rt->MarkLayoutDirty();
}

Vector2 Text::preferredSize(float width) const {
    // 0 stands for no wrapping. A real width of 0 is therefore raised to 0.001, or it would be
    // taken as unlimited.
    const float maxWidth = horizontalOverflow == HorizontalWrapMode::Overflow || width < 0
                               ? 0
                               : std::max(width, 1e-3f);
    const Measure& m = InstalledMeasure();
    return m ? m(*this, maxWidth) : EstimateSize(*this, maxWidth);
}

void Text::SetMeasure(Measure measure) {
    InstalledMeasure() = std::move(measure);
}

Vector2 Text::EstimateSize(const Text& t, float maxWidth) {
    // Each character counts as half the font size, a little more in bold. At size 20 and spacing 1
    // that is 10 per character and 23 per line, so "aa bb" within 30 needs 50, wraps, and measures
    // 20 by 46.
    const float fs = static_cast<float>(t.fontSize_);
    const float cw = fs * (t.bold() ? 0.55f : 0.5f);
    const float lh = fs * 1.15f * t.lineSpacing_;
    const std::string_view all = t.text_;
    if (all.empty()) return {0, 0};
    float widest = 0;
    int lines = 0;
    size_t start = 0;
    // With "<=" a closing line break adds an empty line: "a\n" counts as two.
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view para = all.substr(start, end - start);
        if (maxWidth <= 0) {
            widest = std::max(widest, Glyphs(para) * cw);
            ++lines;
        } else {
            // Greedy wrapping at spaces; a word wider than the line stands alone.
            float line = 0;
            bool any = false;
            size_t w = 0;
            ++lines;
            while (w <= para.size()) {
                size_t sp = para.find(' ', w);
                if (sp == std::string_view::npos) sp = para.size();
                const float ww = Glyphs(para.substr(w, sp - w)) * cw;
                // The first word of a line is taken without a space before it; later ones add one
                // character width for it.
                const float with = any ? line + cw + ww : ww;
                if (any && with > maxWidth) {
                    widest = std::max(widest, line);
                    ++lines;
                    line = ww;
                } else {
                    line = with;
                }
                any = true;
                w = sp + 1;
            }
            widest = std::max(widest, line);
        }
        start = end + 1;
    }
    return {widest, lines * lh};
}

}  // namespace engine
