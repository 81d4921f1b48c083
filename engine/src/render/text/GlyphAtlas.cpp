/*
 * Packs small grey bitmaps into square pages and remembers where each one went. Add returns the
 * known slot for a repeated key; otherwise Place finds room on the last page or opens a new one,
 * and Add copies the rows in. PlaceOn divides a page into shelves, horizontal strips filled from
 * left to right.
 */
#include "engine/render/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace engine::render {

namespace {
// Empty pixels between glyphs, so bilinear sampling never bleeds a neighbour in.
constexpr int kPadding = 1;
}  // namespace

std::size_t GlyphKeyHash::operator()(const GlyphKey& k) const noexcept {
    std::size_t h = std::hash<std::uint32_t>{}(k.glyph);
    h = h * 1000003u ^ std::hash<int>{}(k.pixelSize);
    h = h * 1000003u ^ std::hash<int>{}(k.font * 2 + (k.bold ? 1 : 0));
    return h;
}

GlyphAtlas::GlyphAtlas(int pageSize) : pageSize_(std::max(pageSize, 8)) {}

const AtlasSlot* GlyphAtlas::Find(const GlyphKey& key) const {
    auto it = slots_.find(key);
    return it == slots_.end() ? nullptr : &it->second;
}

std::optional<AtlasSlot> GlyphAtlas::Add(const GlyphKey& key, int width, int height,
                                         const std::uint8_t* pixels, int pitch) {
    if (const AtlasSlot* s = Find(key)) return *s;
    // Nothing is stored for a refused size, so the same key may be tried again.
    if (width < 0 || height < 0) return std::nullopt;
    // A blank glyph, such as a space, gets a remembered empty slot but takes no page room and
    // doesn't count as packed.
    if (width == 0 || height == 0) {
        AtlasSlot empty{};
        slots_.emplace(key, empty);
        return empty;
    }
    // Checked before Place, which would otherwise add a fresh page for a glyph that fits on none.
    if (width + kPadding > pageSize_ || height + kPadding > pageSize_) return std::nullopt;
    std::optional<AtlasSlot> slot = Place(width, height);
    if (!slot) return std::nullopt;
    // Taken after Place, because a new page can move the elements of pages_.
    AtlasPage& page = pages_[static_cast<std::size_t>(slot->page)];
    for (int row = 0; row < height; ++row) {
        std::uint8_t* dst =
            page.pixels.data() +
            static_cast<std::size_t>(slot->y + row) * static_cast<std::size_t>(page.width) +
            static_cast<std::size_t>(slot->x);
        // The pitch is signed, so rows may run backwards from the top one. Null pixels leave the
        // area at the zeros the page began with.
        if (pixels) {
            std::memcpy(dst, pixels + static_cast<std::ptrdiff_t>(row) * pitch,
                        static_cast<std::size_t>(width));
        }
    }
    // Changes with each bitmap written, so a holder of the page can tell that its copy is old.
    ++page.version;
    ++packed_;
    slots_.emplace(key, *slot);
    return slot;
}

std::optional<AtlasSlot> GlyphAtlas::Place(int width, int height) {
    // Only the last page can have room: earlier ones were given up when they were full.
    if (!pages_.empty()) {
        if (auto s = PlaceOn(static_cast<int>(pages_.size()) - 1, width, height)) return s;
    }
    AtlasPage page;
    page.width = pageSize_;
    page.height = pageSize_;
    page.pixels.assign(static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_),
                       0);
    pages_.push_back(std::move(page));
    // pages_ and states_ grow together, as one page number indexes both.
    states_.emplace_back();
    return PlaceOn(static_cast<int>(pages_.size()) - 1, width, height);
}

std::optional<AtlasSlot> GlyphAtlas::PlaceOn(int page, int width, int height) {
    PageState& st = states_[static_cast<std::size_t>(page)];
    const int w = width + kPadding;
    const int h = height + kPadding;
    // The lowest shelf that fits wastes the least height.
    Shelf* best = nullptr;
    for (Shelf& s : st.shelves) {
        // For a 10 pixel glyph h is 11, so with shelves of 12 and 20 the one of 12 wins if it has
        // width left.
        if (s.height >= h && s.nextX + w <= pageSize_ && (!best || s.height < best->height)) {
            best = &s;
        }
    }
    if (!best) {
        if (st.nextShelfY + h > pageSize_) return std::nullopt;
        // A shelf keeps the height of the glyph that opened it, and the next one starts right
        // below.
        st.shelves.push_back({st.nextShelfY, h, 0});
        st.nextShelfY += h;
        best = &st.shelves.back();
    }
    // The slot holds the bare size; only the shelf counts the padding. A 9 pixel glyph at x = 0
    // puts the next at 10.
    AtlasSlot slot{page, best->nextX, best->y, width, height};
    best->nextX += w;
    return slot;
}

// All of it goes together, since slots refer to pages by number. Slots handed out earlier no
// longer point at their pixels.
void GlyphAtlas::Clear() {
    pages_.clear();
    states_.clear();
    slots_.clear();
    packed_ = 0;
}

}  // namespace engine::render
