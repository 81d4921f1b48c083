// The glyph atlas: packing once per key, new pages when one is full, pixels where the slot says.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/ui/GlyphAtlas.h"

namespace {

using namespace engine::render;

// One byte per pixel with no gap between rows, so callers pass the width as the pitch.
std::vector<std::uint8_t> Filled(int w, int h, std::uint8_t value) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(w * h), value);
}

TEST(GlyphAtlas, AGlyphAskedTwiceIsPackedOnce) {
    GlyphAtlas atlas(64);
    const auto px = Filled(5, 7, 200);
    const GlyphKey key{0, false, 16, 42};
    auto first = atlas.Add(key, 5, 7, px.data(), 5);
    ASSERT_TRUE(first);
    // Read after the first Add, so a later write to the page would show up as a changed version.
    const std::uint64_t version = atlas.pages()[0].version;
    // Other pixels under the same key: had the second Add copied them, the slot would hold 9
    // instead of 200.
    const auto other = Filled(5, 7, 9);
    auto second = atlas.Add(key, 5, 7, other.data(), 5);
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(atlas.packedCount(), 1);
    EXPECT_EQ(atlas.pages()[0].version, version);  // nothing written again
    // The first pixels stay.
    EXPECT_EQ(atlas.pages()[0].pixels[static_cast<std::size_t>(first->y * 64 + first->x)], 200);
}

TEST(GlyphAtlas, KeysDifferingInAnyPartArePackedApart) {
    GlyphAtlas atlas(64);
    const auto px = Filled(4, 4, 1);
    const GlyphKey base{0, false, 16, 42};
    // Each variant changes one field of the base key. A lookup that ignored that field would hand
    // back the base's slot, and the packed count would stay below 5.
    const GlyphKey variants[] = {
        {1, false, 16, 42}, {0, true, 16, 42}, {0, false, 17, 42}, {0, false, 16, 43}};
    // The page index is left out: five 4 x 4 glyphs with their padding fit side by side on a
    // 64-pixel page, so distinct positions are enough to tell them apart.
    std::set<std::pair<int, int>> places;
    auto b = atlas.Add(base, 4, 4, px.data(), 4);
    ASSERT_TRUE(b);
    places.insert({b->x, b->y});
    for (const GlyphKey& k : variants) {
        auto s = atlas.Add(k, 4, 4, px.data(), 4);
        ASSERT_TRUE(s);
        places.insert({s->x, s->y});
    }
    EXPECT_EQ(atlas.packedCount(), 5);
    EXPECT_EQ(places.size(), 5u);
}

TEST(GlyphAtlas, AFullPageStartsAnotherAndEarlierSlotsStay) {
    // 32-pixel pages hold four 10 x 10 glyphs (a pixel of padding each).
    GlyphAtlas atlas(32);
    std::vector<AtlasSlot> slots;
    for (std::uint32_t g = 0; g < 6; ++g) {
        // Glyph g is filled with 10 + g, so the values 10 to 15 differ from one another and a
        // glyph written over its neighbour is noticed.
        const auto px = Filled(10, 10, static_cast<std::uint8_t>(10 + g));
        auto s = atlas.Add({0, false, 12, g}, 10, 10, px.data(), 10);
        ASSERT_TRUE(s) << g;
        slots.push_back(*s);
    }
    ASSERT_EQ(atlas.pages().size(), 2u);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // With its padding a glyph takes 11 pixels; two take 22 and a third would need 33 of the
        // 32. Two rows of two fill page 0, so glyphs 4 and 5 go to page 1.
        EXPECT_EQ(slots[i].page, i < 4 ? 0 : 1) << i;
        const AtlasPage& page = atlas.pages()[static_cast<std::size_t>(slots[i].page)];
        // Every glyph's pixels are where its slot says, whole, and its neighbours untouched.
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                // Pages are row-major, 32 bytes a row. The assertion ends the test at the first
                // wrong pixel instead of reporting up to a hundred of them.
                ASSERT_EQ(
                    page.pixels[static_cast<std::size_t>((slots[i].y + y) * 32 + slots[i].x + x)],
                    10 + i)
                    << i << " at " << x << "," << y;
            }
        }
        // Looked up after the second page was opened: the key still leads to the slot that Add
        // returned.
        EXPECT_EQ(*atlas.Find({0, false, 12, static_cast<std::uint32_t>(i)}), slots[i]);
    }
}

TEST(GlyphAtlas, RowsAreReadWithTheirPitch) {
    GlyphAtlas atlas(16);
    // Two rows of 3 pixels, 5 bytes apart: the two bytes past each row are not the glyph's.
    const std::uint8_t px[] = {1, 2, 3, 99, 99, 4, 5, 6, 99, 99};
    // With a pitch of 5 the second row starts at px[5], which is 4. Stepping by the width of 3
    // instead would read 99, 99, 4 as the second row.
    auto s = atlas.Add({0, false, 8, 1}, 3, 2, px, 5);
    ASSERT_TRUE(s);
    const auto& page = atlas.pages()[0];
    std::vector<int> got;
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x)
            got.push_back(page.pixels[static_cast<std::size_t>((s->y + y) * 16 + s->x + x)]);
    }
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(GlyphAtlas, EmptyAndOversizedGlyphs) {
    GlyphAtlas atlas(16);
    // A glyph without pixels succeeds with an empty slot, and its null pixel pointer is accepted.
    auto space = atlas.Add({0, false, 8, 3}, 0, 0, nullptr, 0);
    ASSERT_TRUE(space);
    EXPECT_EQ(space->width, 0);
    EXPECT_TRUE(atlas.pages().empty());  // a space needs no page
    // 20 pixels cannot fit a 16-pixel page, and a new page would be no larger. Add returns nothing
    // and leaves no entry, so Find gives null afterwards.
    const auto big = Filled(20, 4, 1);
    EXPECT_FALSE(atlas.Add({0, false, 80, 4}, 20, 4, big.data(), 20));
    EXPECT_EQ(atlas.Find({0, false, 80, 4}), nullptr);
}

TEST(GlyphAtlas, TheFontSetPacksEachGlyphOncePerSizeAndStyle) {
    FontSet fonts(FontFiles{}, 256);
    ASSERT_TRUE(fonts.available());
    const GlyphInfo* a = fonts.Glyph(U'A', false, 20);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->packed);
    // The count is a baseline, so the checks below hold whatever number of glyphs the first
    // request packed.
    const int after = fonts.atlas().packedCount();
    EXPECT_EQ(fonts.Glyph(U'A', false, 20)->slot, a->slot);
    EXPECT_EQ(fonts.atlas().packedCount(), after);
    // The bold request and the size 21 request each differ from the first in one part, so each
    // adds one glyph.
    fonts.Glyph(U'A', true, 20);
    fonts.Glyph(U'A', false, 21);
    EXPECT_EQ(fonts.atlas().packedCount(), after + 2);
}

TEST(GlyphAtlas, ManyGlyphsOverflowIntoMorePagesOfTheFontSet) {
    FontSet fonts(FontFiles{}, 64);
    ASSERT_TRUE(fonts.available());
    std::set<int> pages;
    for (char32_t c = U'A'; c <= U'Z'; ++c) {
        const GlyphInfo* g = fonts.Glyph(c, false, 24);
        ASSERT_TRUE(g && g->packed);
        pages.insert(g->slot.page);
    }
    EXPECT_GT(pages.size(), 1u);
    // Equal counts mean that no page was opened without receiving at least one of the letters.
    EXPECT_EQ(fonts.atlas().pages().size(), pages.size());
}

}  // namespace
