/*
 * Opens regular and bold font files with their fallbacks through FreeType, and turns characters
 * into grey bitmaps packed in a GlyphAtlas. The constructor fills one face list per style, and a
 * style without a file of its own borrows the other's faces. Glyph then looks in its cache,
 * searches the style's list, renders the character and packs it, so each character, style and size
 * is rendered once. Without a usable font the lists stay empty, and callers get null glyphs and
 * default metrics.
 */
#include "engine/render/ui/FontSet.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"

namespace engine::render {

namespace {

struct Face {
    FT_Face face = nullptr;
    std::string file;
    bool synthetic = false;  // the regular face drawn bold
    bool owned = true;       // closed by this entry (a borrowed face is another's)
    // The pixel size last set on the FT_Face; 0 means none yet and matches no request, as sizes
    // start at 1.
    int sizeSet = 0;
};

struct CacheKey {
    char32_t cp;
    bool bold;
    int size;
    bool operator==(const CacheKey&) const = default;
};
struct CacheKeyHash {
    std::size_t operator()(const CacheKey& k) const noexcept {
        // Doubling the size leaves the lowest bit free for bold, so a size's regular and bold keys
        // differ.
        return (static_cast<std::size_t>(k.cp) * 1000003u) ^
               (static_cast<std::size_t>(k.size) * 2u + (k.bold ? 1u : 0u));
    }
};

// Sizes outside this range are clamped: a zero size makes no glyphs, a huge one fills pages
// with single letters.
constexpr int kMinPixels = 1;
constexpr int kMaxPixels = 512;

}  // namespace

struct FontSet::Impl {
    FT_Library library = nullptr;
    // Per style (0 regular, 1 bold): the faces in the order they are tried.
    std::vector<Face> faces[2];
    GlyphAtlas atlas;
    // Glyph hands out pointers to these values. An unordered_map keeps its elements in place when
    // it grows, so they stay valid as long as no entry is erased.
    std::unordered_map<CacheKey, GlyphInfo, CacheKeyHash> glyphs;

    explicit Impl(int pageSize) : atlas(pageSize) {}
    // Faces close before the library they belong to. Borrowed entries are skipped, or the same
    // FT_Face would be closed twice.
    ~Impl() {
        for (auto& list : faces) {
            for (Face& f : list) {
                if (f.face && f.owned) FT_Done_Face(f.face);
            }
        }
        if (library) FT_Done_FreeType(library);
    }

    // Returns null for an empty name, a file FreeType can't open, or a font of fixed bitmaps only,
    // since glyphs are wanted at free sizes. The caller owns the face returned.
    FT_Face Open(const std::string& file) {
        if (file.empty() || !library) return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) return nullptr;
        if (!FT_IS_SCALABLE(face)) {
            FT_Done_Face(face);
            return nullptr;
        }
        return face;
    }

    // Font id for atlas keys: its place in the style's list, bold faces after the regular ones.
    int FontId(int style, std::size_t index) const {
        // With two regular faces, bold face 0 gets id 2. The ids hold because the lists don't
        // change after the constructor.
        return style == 0 ? static_cast<int>(index) : static_cast<int>(faces[0].size() + index);
    }

    // The size is a state of the FT_Face, so it must be set before metrics are read or a glyph is
    // loaded. The call is skipped when the size already matches.
    bool SetSize(Face& f, int px) {
        if (f.sizeSet == px) return true;
        if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(px)) != 0) return false;
        f.sizeSet = px;
        // An emboldened face shares its FT_Face with the regular one.
        for (auto& list : faces) {
            // Without this, the other entry would trust its old sizeSet and draw at the wrong
            // size.
            for (Face& other : list) {
                if (other.face == f.face) other.sizeSet = px;
            }
        }
        return true;
    }
};

FontSet::FontSet(FontFiles files, int atlasPageSize)
    : impl_(std::make_unique<Impl>(atlasPageSize)) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        impl_->library = nullptr;
        Log::Warning("text: FreeType did not start; texts are not drawn");
        return;
    }
    // The main file goes in before the fallback, which sets the search order in Glyph. A file that
    // doesn't open is left out.
    for (const std::string* file : {&files.regular, &files.fallbackRegular}) {
        if (FT_Face f = impl_->Open(*file)) impl_->faces[0].push_back({f, *file, false, true, 0});
    }
    for (const std::string* file : {&files.bold, &files.fallbackBold}) {
        if (FT_Face f = impl_->Open(*file)) impl_->faces[1].push_back({f, *file, false, true, 0});
    }
    if (impl_->faces[0].empty() && !impl_->faces[1].empty()) {
        // Only a bold file: better bold texts everywhere than none.
        for (const Face& f : impl_->faces[1]) {
            impl_->faces[0].push_back({f.face, f.file, false, false, 0});
        }
    }
    // Runs after the bold-only case, which leaves this list filled, so borrowing goes one way at
    // most. These entries are synthetic: Glyph thickens their outlines.
    if (impl_->faces[1].empty()) {
        for (const Face& f : impl_->faces[0]) {
            impl_->faces[1].push_back({f.face, f.file, true, false, 0});
        }
    }
    if (impl_->faces[0].empty()) {
        Log::Warning("text: no font file could be read (tried " + files.regular + ", " +
                     files.fallbackRegular + ", " + files.bold + ", " + files.fallbackBold +
                     "); texts are not drawn");
    }
}

FontSet::~FontSet() = default;

bool FontSet::available() const {
    return !impl_->faces[0].empty();
}

std::string FontSet::regularFile() const {
    return impl_->faces[0].empty() ? std::string() : impl_->faces[0].front().file;
}

std::string FontSet::boldFile() const {
    return impl_->faces[1].empty() ? std::string() : impl_->faces[1].front().file;
}

FontLineMetrics FontSet::LineMetrics(bool bold, int pixelSize) {
    FontLineMetrics m;
    auto& list = impl_->faces[bold ? 1 : 0];
    if (list.empty()) return m;
    Face& f = list.front();
    const int px = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    if (!impl_->SetSize(f, px)) return m;
    // FreeType gives these in 1/64 pixel: 1472 is 23 pixels. The descender is normally negative,
    // being below the baseline.
    const FT_Size_Metrics& sm = f.face->size->metrics;
    m.ascender = static_cast<float>(sm.ascender) / 64.0f;
    m.descender = static_cast<float>(sm.descender) / 64.0f;
    m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    if (m.lineHeight <= 0) m.lineHeight = m.ascender - m.descender;
    return m;
}

const GlyphInfo* FontSet::Glyph(char32_t codePoint, bool bold, int pixelSize) {
    const int style = bold ? 1 : 0;
    auto& list = impl_->faces[style];
    if (list.empty()) return nullptr;
    const int px = std::clamp(pixelSize, kMinPixels, kMaxPixels);
    // Built from the clamped size, so requests for 600 and 512 pixels share one entry.
    const CacheKey ck{codePoint, bold, px};
    if (auto it = impl_->glyphs.find(ck); it != impl_->glyphs.end()) return &it->second;

    // The first face that has the character; else the first face's missing-glyph box.
    std::size_t which = 0;
    // Index 0 is FreeType's missing glyph. If no face has the character, both this and which end
    // at 0, giving the first face's box.
    FT_UInt index = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        index = FT_Get_Char_Index(list[i].face, static_cast<FT_ULong>(codePoint));
        if (index != 0) {
            which = i;
            break;
        }
    }
    Face& f = list[which];
    GlyphInfo info;
    // If setting the size, loading or rendering fails, info keeps its defaults and is still
    // cached, so the failure isn't tried again.
    if (impl_->SetSize(f, px) && FT_Load_Glyph(f.face, index, FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = f.face->glyph;
        // Must come before rendering, as it changes the outline. It also widens the advance, which
        // is why that is read afterwards.
        if (f.synthetic) FT_GlyphSlot_Embolden(slot);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            info.advance = static_cast<float>(slot->advance.x) / 64.0f;
            info.left = slot->bitmap_left;
            info.top = slot->bitmap_top;
            info.width = static_cast<int>(bm.width);
            info.height = static_cast<int>(bm.rows);
            const std::uint8_t* top = bm.buffer;
            // With a negative pitch the top row is last in memory. Three rows at pitch -8 start at
            // byte 16, and adding the pitch then steps to 8 and 0.
            if (bm.pitch < 0 && bm.rows > 0) {
                top = bm.buffer + static_cast<std::ptrdiff_t>(bm.rows - 1) * (-bm.pitch);
            }
            // Only grey coverage goes into the atlas; anything else draws as a blank.
            if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) info.width = info.height = 0;
            // Keyed by glyph index, not character, so two characters drawn with the same glyph
            // share a slot.
            const GlyphKey key{impl_->FontId(style, which), bold, px, index};
            // A glyph too big for a page stays unpacked but keeps its advance, so text still
            // leaves room for it.
            if (auto s = impl_->atlas.Add(key, info.width, info.height, top, bm.pitch)) {
                info.slot = *s;
                info.packed = true;
            }
        }
    }
    return &impl_->glyphs.emplace(ck, info).first->second;
}

const GlyphAtlas& FontSet::atlas() const {
    return impl_->atlas;
}

}  // namespace engine::render
