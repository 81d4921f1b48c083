#include "engine/render/VideoPlaceholder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/media/PlayTime.h"

namespace engine::render {
namespace {

// 3x5 glyphs, one row a line from the top, bit 2 the left column.
constexpr std::array<std::array<std::uint8_t, 5>, 12> kGlyphs = {{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 1, 1},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
    {0, 2, 0, 2, 0},  // :
    {0, 0, 0, 0, 2},  // .
}};

constexpr int kScale = 6;             // pixels per glyph cell
constexpr int kAdvance = 4 * kScale;  // a glyph and one cell of space
constexpr std::uint8_t kBack[] = {24, 28, 36};
constexpr std::uint8_t kBorder[] = {70, 78, 92};
constexpr std::uint8_t kInk[] = {235, 238, 242};
constexpr std::uint8_t kTrack[] = {60, 66, 78};
constexpr int kBarHeight = 8;
constexpr int kBarMargin = 12;

// Fills x0 to x1 and y0 to y1, the end values excluded, with three colour bytes and full alpha.
// Clipping comes first, so a rectangle partly or wholly outside writes nothing beyond the pixels.
void Fill(Texture2D& t, int x0, int y0, int x1, int y1, const std::uint8_t* c) {
    const int w = t.width();
    auto& px = t.pixels();
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, w), y1 = std::min(y1, t.height());
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 255;
        }
    }
}

int GlyphOf(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Any other character, not just a point, is drawn as the point.
    return c == ':' ? 10 : 11;
}

}  // namespace

void DrawVideoPlaceholder(Texture2D& texture, double ms, double lengthMs) {
    const int w = kVideoPlaceholderWidth, h = kVideoPlaceholderHeight;
    // The layout is made for this one size; another texture is left untouched.
    if (texture.width() != w || texture.height() != h) return;
    Fill(texture, 0, 0, w, h, kBorder);
    Fill(texture, 3, 3, w - 3, h - 3, kBack);
    // Rows run top first: the text sits a little above the middle, the bar near the bottom.
    const std::string text = PlayTimeText(ms);
    // The last glyph needs no space after it: five characters take 5 * 24 - 6 = 114 pixels.
    const int textWidth = static_cast<int>(text.size()) * kAdvance - kScale;
    const int left = (w - textWidth) / 2;
    const int top = (h - kBarHeight - kBarMargin - 5 * kScale) / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto& glyph = kGlyphs[static_cast<size_t>(GlyphOf(text[i]))];
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 3; ++col) {
                // The mask runs 4, 2, 1 from left to right, so a row of 6 lights the left and
                // middle cells.
                if (!(glyph[static_cast<size_t>(row)] & (4 >> col))) continue;
                const int x = left + static_cast<int>(i) * kAdvance + col * kScale;
                const int y = top + row * kScale;
                Fill(texture, x, y, x + kScale, y + kScale, kInk);
            }
        }
    }
    // Without a positive length there is no share to show, and the division below would be
    // unsound.
    if (lengthMs > 0) {
        const int x0 = kBarMargin, x1 = w - kBarMargin;
        const int y0 = h - kBarMargin - kBarHeight, y1 = h - kBarMargin;
        Fill(texture, x0, y0, x1, y1, kTrack);
        // A time before the start or past the end gives an empty or a full bar.
        const double part = std::clamp(ms / lengthMs, 0.0, 1.0);
        Fill(texture, x0, y0, x0 + static_cast<int>(std::lround(part * (x1 - x0))), y1, kInk);
    }
    texture.Apply();
}

}  // namespace engine::render
