#pragma once
// Grey-scale pages that hold rasterised glyphs, packed in shelves. A glyph is packed once per
// key (font, bold, pixel size, glyph index); a page that has no room left is followed by a new
// one, so the entries already handed out never move. The GL device uploads a page again when
// its version changed.
//
// Pixels are coverage bytes, one per pixel, the first row in memory being the top row (as
// Texture2D keeps its rows), so texture coordinates count v down from the top.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace engine::render {

struct GlyphKey {
    int font = 0;  // which face file of the font set
    bool bold = false;
    int pixelSize = 0;
    std::uint32_t glyph = 0;  // the face's glyph index
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    std::size_t operator()(const GlyphKey& k) const noexcept;
};

// Where a glyph's pixels lie: its page and its rectangle there, in pixels from the top-left.
struct AtlasSlot {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const AtlasSlot&) const = default;
};

struct AtlasPage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height coverage bytes, top row first
    std::uint64_t version = 0;         // bumped whenever a glyph is written into it
};

class GlyphAtlas {
  public:
    // Square pages of `pageSize` pixels.
    explicit GlyphAtlas(int pageSize = 1024);

    [[nodiscard]] const AtlasSlot* Find(const GlyphKey& key) const;
    // Packs `width` x `height` coverage bytes (rows `pitch` bytes apart, top row first) under
    // `key`; a key packed before returns its slot and writes nothing. Empty glyphs (a space)
    // get a slot of size 0. Null when the glyph is larger than a page.
    std::optional<AtlasSlot> Add(const GlyphKey& key, int width, int height,
                                 const std::uint8_t* pixels, int pitch);

    [[nodiscard]] const std::vector<AtlasPage>& pages() const { return pages_; }
    [[nodiscard]] int pageSize() const { return pageSize_; }
    // How many glyphs were written into pages (keys packed), for tests and statistics.
    [[nodiscard]] int packedCount() const { return packed_; }
    // Forgets every glyph and page.
    void Clear();

  private:
    struct Shelf {
        int y = 0, height = 0, nextX = 0;
    };
    struct PageState {
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
    };
    std::optional<AtlasSlot> Place(int width, int height);
    std::optional<AtlasSlot> PlaceOn(int page, int width, int height);

    int pageSize_;
    std::vector<AtlasPage> pages_;
    std::vector<PageState> states_;
    std::unordered_map<GlyphKey, AtlasSlot, GlyphKeyHash> slots_;
    int packed_ = 0;
};

}  // namespace engine::render
