#pragma once
// Fonts for the text tests: the font set the hosts use (the project installs its files), and a
// CPU picture of a UI geometry's glyph batches to see what a device would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ui/FontSet.h"
#include "engine/render/ui/UIBatch.h"

namespace rendertest {

using namespace engine;
using namespace engine::render;

// One font set for a whole test program: opening faces is slow and the atlas only grows.
inline FontSet& Fonts() {
    static FontSet fonts;
    return fonts;
}

// Coverage of a width x height picture (row 0 at the bottom) from the glyph batches: each glyph
// quad is pixel-aligned and as large as its atlas slot, so its coverage is copied, the larger
// value winning where two overlap.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> cover;
    [[nodiscard]] std::uint8_t at(int x, int y) const {
        return cover[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)];
    }
};

inline Picture RasteriseGlyphs(const UIGeometry& g, int width, int height) {
    Picture p{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height))};
    for (const UIBatch& b : g.batches) {
        if (b.kind != UITextureKind::Glyphs) continue;
        const AtlasPage& page = g.atlas->pages()[static_cast<std::size_t>(b.page)];
        for (std::uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; i += 6) {
            // The quad's lower-left and upper-right corners (vertices 0 and 2).
            const UIVertex& ll = g.vertices[g.indices[i]];
            const UIVertex& ur = g.vertices[g.indices[i + 2]];
            const int x0 = static_cast<int>(ll.x), y0 = static_cast<int>(ll.y);
            const int w = static_cast<int>(ur.x) - x0, h = static_cast<int>(ur.y) - y0;
            const int sx = static_cast<int>(ll.u * static_cast<float>(page.width) + 0.5f);
            const int sy = static_cast<int>(ur.v * static_cast<float>(page.height) + 0.5f);
            for (int row = 0; row < h; ++row) {  // row 0: the glyph's top
                for (int col = 0; col < w; ++col) {
                    const int px = x0 + col, py = y0 + h - 1 - row;
                    if (px < 0 || py < 0 || px >= width || py >= height) continue;
                    const std::uint8_t c = page.pixels[static_cast<std::size_t>(sy + row) *
                                                           static_cast<std::size_t>(page.width) +
                                                       static_cast<std::size_t>(sx + col)];
                    std::uint8_t& dst = p.cover[static_cast<std::size_t>(py * width + px)];
                    dst = std::max(dst, c);
                }
            }
        }
    }
    return p;
}

}  // namespace rendertest
