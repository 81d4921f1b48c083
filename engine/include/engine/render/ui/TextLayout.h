#pragma once
// Text laid out in a rectangle: lines broken at words (and inside a word wider than the
// rectangle), each line placed by the horizontal alignment, the block of lines by the vertical
// one. Lines are the font's line height apart times the text's line spacing. With wrapping off
// (HorizontalWrapMode::Overflow) only line breaks in the text start new lines. Lines beyond the
// rectangle's height are kept: a text overflows vertically, as the UI layer measures it.
//
// Everything is in pixels, x right and y up, as the rectangle is given.
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/ui/FontSet.h"
#include "engine/ui/Text.h"

namespace engine::render {

struct TextStyle {
    int pixelSize = 14;
    bool bold = false;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
    float lineSpacing = 1;
};

struct LaidGlyph {
    Rect quad;  // where the glyph's bitmap goes
    AtlasSlot slot;
};

struct TextLine {
    std::size_t first = 0, count = 0;  // code points of the text shown on it
    float x = 0;                       // the pen's start
    float baseline = 0;
    float width = 0;  // sum of advances, trailing spaces left out
};

struct LaidText {
    std::vector<LaidGlyph> glyphs;  // glyphs with pixels, in reading order
    std::vector<TextLine> lines;
    // The lines' box: the widest line across, the first line's ascender to the last one's
    // descender. Empty for an empty text or without a font.
    Rect box;
};

// Code points of UTF-8 text; a byte that starts no valid sequence reads as U+FFFD.
[[nodiscard]] std::vector<char32_t> DecodeUtf8(std::string_view text);

[[nodiscard]] LaidText LayoutText(FontSet& fonts, std::string_view text, const TextStyle& style,
                                  const Rect& rect);

// The box's size for lines at most `maxWidth` wide (<= 0: not wrapped).
[[nodiscard]] Vector2 MeasureText(FontSet& fonts, std::string_view text, const TextStyle& style,
                                  float maxWidth);

}  // namespace engine::render
