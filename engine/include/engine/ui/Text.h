#pragma once
// A UI text element: a string in a named font, with size, style, colour and alignment inside
// its rectangle. Drawing (glyphs) is the renderer's; the UI layer knows the text's preferred
// size through the installed measure (an estimate from the font size until the renderer
// installs real metrics, see SetMeasure).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class FontStyle : std::int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

enum class TextAnchor : std::int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};

enum class HorizontalWrapMode : std::int32_t { Wrap = 0, Overflow = 1 };

class Text : public Graphic {
  public:
    Text() = default;
    Text(const Text&) = default;

    // The default font: a sans-serif face the hosts ship.
    static constexpr const char* kDefaultFont = "LiberationSans";

    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string text);
    [[nodiscard]] int fontSize() const { return fontSize_; }
    void SetFontSize(int size);  // at least 1
    [[nodiscard]] FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle style);
    [[nodiscard]] bool bold() const {
        return fontStyle_ == FontStyle::Bold || fontStyle_ == FontStyle::BoldAndItalic;
    }
    // Keeps italic as it is.
    void SetBold(bool bold);
    // The font by name; empty means the default font.
    [[nodiscard]] const std::string& font() const { return font_; }
    void SetFont(std::string name);
    [[nodiscard]] float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);

    // Width of the text on one line per paragraph; height when wrapped at `width` (< 0, or
    // horizontalOverflow Overflow: not wrapped).
    [[nodiscard]] Vector2 preferredSize(float width = -1) const override;

    // The size of `text` laid out at most `maxWidth` wide (0: no wrapping), in canvas units.
    using Measure = std::function<Vector2(const Text& text, float maxWidth)>;
    // Installs the measure every text uses (null: the estimate). The estimate gives each
    // character 0.5 of the font size (0.55 bold) and each line 1.15 of it times lineSpacing,
    // wrapping at spaces.
    static void SetMeasure(Measure measure);
    [[nodiscard]] static Vector2 EstimateSize(const Text& text, float maxWidth);

  private:
    void Changed();
    std::string text_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    std::string font_ = kDefaultFont;
    float lineSpacing_ = 1;
};

}  // namespace engine
