#pragma once
// The faces texts are drawn with, their metrics and their glyphs in a shared atlas.
//
// One family serves every text (a Text's font name is not looked up: the hosts ship one sans
// face): the regular and bold files, each with a fallback file used when the first is missing
// and for characters the first lacks. Without a bold file the regular face is emboldened.
// Without any readable file the set logs one warning and is not available: texts are skipped.
//
// Sizes are whole pixels; metrics are in pixels, y up from the baseline.
#include <memory>
#include <string>

#include "engine/render/ui/GlyphAtlas.h"

namespace engine::render {

struct FontFiles {
    std::string regular = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
    std::string bold = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";
    std::string fallbackRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string fallbackBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

struct FontLineMetrics {
    float ascender = 0;    // above the baseline
    float descender = 0;   // below it, negative
    float lineHeight = 0;  // baseline to baseline, the font's own line gap included
};

struct GlyphInfo {
    float advance = 0;          // pen movement after the glyph
    int left = 0, top = 0;      // bitmap's top-left from the pen on the baseline (top: up)
    int width = 0, height = 0;  // bitmap size; 0 for a space
    bool packed = false;        // false: no room in the atlas, nothing is drawn for it
    AtlasSlot slot;
};

class FontSet {
  public:
    explicit FontSet(FontFiles files = {}, int atlasPageSize = 1024);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    // A face was loaded; false means texts are skipped.
    [[nodiscard]] bool available() const;
    // The files that were loaded, regular and bold ("" for none; an emboldened regular face
    // names the regular file).
    [[nodiscard]] std::string regularFile() const;
    [[nodiscard]] std::string boldFile() const;

    [[nodiscard]] FontLineMetrics LineMetrics(bool bold, int pixelSize);
    // The glyph of a code point, rasterised into the atlas on first use; null when no face is
    // loaded. A character no face has shows the face's missing-glyph box.
    const GlyphInfo* Glyph(char32_t codePoint, bool bold, int pixelSize);

    [[nodiscard]] const GlyphAtlas& atlas() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::render
