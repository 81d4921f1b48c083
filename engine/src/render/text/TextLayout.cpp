#include "engine/render/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

std::vector<char32_t> DecodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (b0 < 0x80) {
            len = 1;
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2;
            cp = b0 & 0x1F;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3;
            cp = b0 & 0x0F;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4;
            cp = b0 & 0x07;
        }
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not characters.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

namespace {

struct Broken {
    std::vector<TextLine> lines;
    float widest = 0;
};

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t';
}

// Greedy line breaking. A line ends at a line break, or before the word that would pass
// `maxWidth` (the spaces at the break belong to no line); a word wider than a line by itself
// is broken between characters, at least one character a line.
Broken BreakLines(const std::vector<char32_t>& cps, const std::vector<float>& adv, float maxWidth) {
    Broken b;
    const bool wrap = maxWidth > 0;
    std::size_t i = 0;
    const std::size_t n = cps.size();
    auto endLine = [&](std::size_t first, std::size_t end) {
        // Trailing spaces do not count for the width or the alignment.
        std::size_t last = end;
        while (last > first && IsSpace(cps[last - 1]))
            --last;
        float w = 0;
        for (std::size_t k = first; k < last; ++k)
            w += adv[k];
        b.lines.push_back({first, last - first, 0, 0, w});
        b.widest = std::max(b.widest, w);
    };
    while (true) {
        const std::size_t first = i;
        float width = 0;
        std::size_t lastBreak = n + 1;  // index of the first character after a space run
        while (i < n && cps[i] != U'\n') {
            const float next = width + adv[i];
            // A hair of slack: a width measured by this code and handed back must fit.
            if (wrap && !IsSpace(cps[i]) && next > maxWidth + 0.01f && i > first) {
                // The word goes to the next line; a word wider than the line by itself breaks
                // here.
                if (lastBreak <= n && lastBreak > first) i = lastBreak;
                break;
            }
            width = next;
            if (IsSpace(cps[i]) && i + 1 < n && !IsSpace(cps[i + 1])) lastBreak = i + 1;
            ++i;
        }
        endLine(first, i);
        if (i >= n) break;
        if (cps[i] == U'\n') {
            ++i;
            if (i >= n) {
                endLine(i, i);  // a final line break starts an empty line
                break;
            }
            continue;
        }
        // Wrapped: the spaces at the break start no line.
        while (i < n && IsSpace(cps[i]))
            ++i;
        if (i >= n) break;
    }
    return b;
}

struct Prepared {
    std::vector<char32_t> cps;
    std::vector<const GlyphInfo*> glyphs;
    std::vector<float> adv;
};

Prepared Prepare(FontSet& fonts, std::string_view text, const TextStyle& style) {
    Prepared p;
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U'\r') continue;
        p.cps.push_back(c);
    }
    p.glyphs.resize(p.cps.size(), nullptr);
    p.adv.resize(p.cps.size(), 0);
    for (std::size_t k = 0; k < p.cps.size(); ++k) {
        if (p.cps[k] == U'\n') continue;
        const char32_t c = p.cps[k] == U'\t' ? U' ' : p.cps[k];
        p.glyphs[k] = fonts.Glyph(c, style.bold, style.pixelSize);
        if (p.glyphs[k]) p.adv[k] = p.glyphs[k]->advance;
    }
    return p;
}

float WrapWidth(const TextStyle& style, float width) {
    return style.wrap == HorizontalWrapMode::Wrap ? width : -1;
}

float BlockHeight(const FontLineMetrics& m, const TextStyle& style, std::size_t lines) {
    if (lines == 0) return 0;
    return (m.ascender - m.descender) +
           static_cast<float>(lines - 1) * m.lineHeight * style.lineSpacing;
}

}  // namespace

LaidText LayoutText(FontSet& fonts, std::string_view text, const TextStyle& style,
                    const Rect& rect) {
    LaidText out;
    if (!fonts.available() || text.empty()) return out;
    const Prepared p = Prepare(fonts, text, style);
    Broken b = BreakLines(p.cps, p.adv, WrapWidth(style, rect.width));
    const FontLineMetrics m = fonts.LineMetrics(style.bold, style.pixelSize);
    const float blockH = BlockHeight(m, style, b.lines.size());
    const int a = static_cast<int>(style.alignment);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 upper, 1 middle, 2 lower
    float top = rect.yMax();
    if (row == 1) top = rect.y + (rect.height + blockH) / 2;
    if (row == 2) top = rect.y + blockH;
    // Whole pixels keep the glyphs' bitmaps sharp.
    float baseline = std::round(top - m.ascender);
    float left = 1e30f, right = -1e30f;
    for (TextLine& line : b.lines) {
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - line.width) / 2;
        if (column == 2) x = rect.xMax() - line.width;
        line.x = std::round(x);
        line.baseline = baseline;
        left = std::min(left, line.x);
        right = std::max(right, line.x + line.width);
        float pen = line.x;
        for (std::size_t k = line.first; k < line.first + line.count; ++k) {
            const GlyphInfo* g = p.glyphs[k];
            if (!g) continue;
            if (g->packed && g->width > 0 && g->height > 0) {
                const float gx = std::round(pen) + static_cast<float>(g->left);
                const float gy = baseline + static_cast<float>(g->top - g->height);
                out.glyphs.push_back(
                    {Rect(gx, gy, static_cast<float>(g->width), static_cast<float>(g->height)),
                     g->slot});
            }
            pen += g->advance;
        }
        baseline -= std::round(m.lineHeight * style.lineSpacing);
    }
    out.lines = std::move(b.lines);
    if (!out.lines.empty()) {
        const float firstBase = out.lines.front().baseline;
        const float lastBase = out.lines.back().baseline;
        out.box = Rect(left, lastBase + m.descender, right - left,
                       (firstBase + m.ascender) - (lastBase + m.descender));
    }
    return out;
}

Vector2 MeasureText(FontSet& fonts, std::string_view text, const TextStyle& style, float maxWidth) {
    if (!fonts.available() || text.empty()) return {0, 0};
    const Prepared p = Prepare(fonts, text, style);
    const Broken b = BreakLines(p.cps, p.adv, WrapWidth(style, maxWidth));
    const FontLineMetrics m = fonts.LineMetrics(style.bold, style.pixelSize);
    return {b.widest, BlockHeight(m, style, b.lines.size())};
}

}  // namespace engine::render
