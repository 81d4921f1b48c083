// Text layout: where alignment puts the text, where lines break, what bold and size change, and
// what happens without a font.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/ui/TextLayout.h"

namespace {

using namespace rendertest;

// Wrap mode and line spacing keep the defaults of TextStyle; tests that need others set them on
// the result.
TextStyle Style(int px, TextAnchor anchor = TextAnchor::UpperLeft, bool bold = false) {
    TextStyle s;
    s.pixelSize = px;
    s.alignment = anchor;
    s.bold = bold;
    return s;
}

// The text of each laid-out line.
std::vector<std::string> Lines(const std::string& text, const LaidText& laid) {
    // A line's first and count index the characters with carriage returns removed but newlines
    // kept, so the same is done here. In "alpha\r\nbeta" the second line starts at 6; with the
    // carriage return kept, index 6 would be the newline.
    std::vector<char32_t> cps;
    for (char32_t c : DecodeUtf8(text)) {
        if (c != U'\r') cps.push_back(c);
    }
    std::vector<std::string> out;
    for (const TextLine& l : laid.lines) {
        std::string s;
        // Narrowing to char is enough only because the texts passed in are ASCII.
        for (std::size_t k = l.first; k < l.first + l.count; ++k)
            s += static_cast<char>(cps[k]);
        out.push_back(s);
    }
    return out;
}

TEST(TextLayout, AlignmentPutsTheBoxWhereItSays) {
    // Placed away from the origin, so a layout that forgot to add the rectangle's position would
    // fail.
    const Rect rect(100, 50, 400, 300);
    struct Case {
        TextAnchor anchor;
        int column;  // 0 left, 1 centre, 2 right
        int row;     // 0 top, 1 middle, 2 bottom
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},    {TextAnchor::UpperCenter, 1, 0},
        {TextAnchor::UpperRight, 2, 0},   {TextAnchor::MiddleLeft, 0, 1},
        {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
        {TextAnchor::LowerLeft, 0, 2},    {TextAnchor::LowerCenter, 1, 2},
        {TextAnchor::LowerRight, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        const LaidText t = LayoutText(Fonts(), "Hello there", Style(24, c.anchor), rect);
        ASSERT_EQ(t.lines.size(), 1u);
        const Rect& b = t.box;
        // The text must be clearly narrower than the rectangle; if it filled the width, left,
        // centre and right would look the same.
        ASSERT_GT(b.width, 50);
        ASSERT_LT(b.width, rect.width);
        // Lines start on whole pixels: one pixel of slack.
        const float boxX[] = {b.x, b.x + b.width / 2, b.xMax()};
        const float rectX[] = {rect.x, rect.x + rect.width / 2, rect.xMax()};
        // Row 0 is the top, which is yMax because y grows upwards. For this rectangle UpperLeft is
        // expected at (100, 350), MiddleCenter at (300, 200) and LowerRight at (500, 50).
        const float boxY[] = {b.yMax(), b.y + b.height / 2, b.y};
        const float rectY[] = {rect.yMax(), rect.y + rect.height / 2, rect.y};
        EXPECT_NEAR(boxX[c.column], rectX[c.column], 1);
        EXPECT_NEAR(boxY[c.row], rectY[c.row], 1);
        // Every glyph lies in the box's columns and in the rectangle.
        for (const LaidGlyph& g : t.glyphs) {
            EXPECT_GE(g.quad.x, rect.x - 1);
            EXPECT_LE(g.quad.xMax(), rect.xMax() + 1);
            EXPECT_GE(g.quad.y, rect.y - 1);
            EXPECT_LE(g.quad.yMax(), rect.yMax() + 1);
        }
    }
}

TEST(TextLayout, LinesOfACentredBlockAreEachCentred) {
    const Rect rect(0, 0, 600, 400);
    const LaidText t =
        LayoutText(Fonts(), "a\nmuch longer line", Style(20, TextAnchor::MiddleCenter), rect);
    ASSERT_EQ(t.lines.size(), 2u);
    // Half of 600 is 300 for both lines. Were only the block centred, the short line would start
    // at the long one's left edge and miss it.
    for (const TextLine& l : t.lines)
        EXPECT_NEAR(l.x + l.width / 2, 300, 1);
    // Proves that the lines differ in width, without which the centring check would say little.
    EXPECT_LT(t.lines[0].width, t.lines[1].width);
}

TEST(TextLayout, WrappingBreaksAtWords) {
    const TextStyle s = Style(20);
    // A width of -1 sets no limit, so the words are measured on a single line.
    const float twoWords = MeasureText(Fonts(), "alpha beta", s, -1).x;
    // The widest of the three words.
    float oneWord = 0;
    for (const char* w : {"alpha", "beta", "gamma"}) {
        oneWord = std::max(oneWord, MeasureText(Fonts(), w, s, -1).x);
    }
    // The cases rely on this gap: a rectangle sized for one word must be narrower than one sized
    // for two.
    ASSERT_GT(twoWords, oneWord);
    struct Case {
        std::string text;
        float width;
        HorizontalWrapMode wrap;
        std::vector<std::string> lines;
    };
    // The 2 pixels added to each width are slack, so a phrase measured to fit does fit. Overflow
    // breaks only at newlines, and a newline at the very end opens one more, empty line.
    const std::vector<Case> cases = {
        {"alpha beta gamma", twoWords + 2, HorizontalWrapMode::Wrap, {"alpha beta", "gamma"}},
        {"alpha beta gamma", oneWord + 2, HorizontalWrapMode::Wrap, {"alpha", "beta", "gamma"}},
        // Several spaces at a break start no line and end none.
        {"alpha    beta", oneWord + 2, HorizontalWrapMode::Wrap, {"alpha", "beta"}},
        {"alpha beta gamma", oneWord + 2, HorizontalWrapMode::Overflow, {"alpha beta gamma"}},
        {"alpha\nbeta", 1000, HorizontalWrapMode::Wrap, {"alpha", "beta"}},
        {"alpha\r\nbeta\n", 1000, HorizontalWrapMode::Overflow, {"alpha", "beta", ""}},
        {"fits on one line", 1000, HorizontalWrapMode::Wrap, {"fits on one line"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.width));
        TextStyle st = s;
        st.wrap = c.wrap;
        const LaidText t = LayoutText(Fonts(), c.text, st, Rect(0, 0, c.width, 500));
        EXPECT_EQ(Lines(c.text, t), c.lines);
        // Overflow lines may run past the rectangle, so the limit is checked only when wrapping.
        if (c.wrap == HorizontalWrapMode::Wrap) {
            for (const TextLine& l : t.lines)
                EXPECT_LE(l.width, c.width);
        }
    }
}

TEST(TextLayout, AWordWiderThanTheLineIsBrokenInsideAndStaysInTheRectangle) {
    const Rect rect(0, 0, 60, 400);
    const std::string word = "unbreakableword";
    // The word has no space to break at and is wider than 60 pixels, so the break has to fall
    // between its characters.
    const LaidText t = LayoutText(Fonts(), word, Style(20), rect);
    ASSERT_GT(t.lines.size(), 1u);
    std::string joined;
    for (const std::string& l : Lines(word, t))
        joined += l;
    // Joining the pieces gives the word back, which also shows that no hyphen is added at a break.
    EXPECT_EQ(joined, word);  // no character lost or doubled
    for (const TextLine& l : t.lines)
        EXPECT_LE(l.width, rect.width);
}

TEST(TextLayout, BoldIsWiderAndALargerSizeIsTaller) {
    const std::string text = "Velmora player";
    const Vector2 regular = MeasureText(Fonts(), text, Style(24), -1);
    const Vector2 bold = MeasureText(Fonts(), text, Style(24, TextAnchor::UpperLeft, true), -1);
    const Vector2 large = MeasureText(Fonts(), text, Style(48), -1);
    EXPECT_GT(bold.x, regular.x);
    // Rounding to whole pixels can keep a doubled size from doubling the measure exactly, so 1.8
    // times is asked for instead of 2.
    EXPECT_GT(large.y, regular.y * 1.8f);
    EXPECT_GT(large.x, regular.x * 1.8f);
    // Glyph bitmaps grow with the size too.
    const GlyphInfo* small = Fonts().Glyph(U'H', false, 24);
    const GlyphInfo* big = Fonts().Glyph(U'H', false, 48);
    ASSERT_TRUE(small && big);
    EXPECT_GT(big->height, small->height);
}

TEST(TextLayout, LinesAreTheFontsLineHeightTimesTheSpacingApart) {
    const FontLineMetrics m = Fonts().LineMetrics(false, 20);
    ASSERT_GT(m.lineHeight, 0);
    // The descender is negative, below the baseline, so subtracting it adds its depth. The 1
    // allows for rounding.
    EXPECT_GE(m.lineHeight, m.ascender - m.descender - 1);
    for (float spacing : {1.0f, 2.0f, 0.5f}) {
        TextStyle s = Style(20);
        s.lineSpacing = spacing;
        const LaidText t = LayoutText(Fonts(), "one\ntwo\nthree", s, Rect(0, 0, 300, 300));
        ASSERT_EQ(t.lines.size(), 3u);
        // Baselines go down the page while y grows upwards, so the earlier line has the larger
        // value and the step is positive.
        const float step = t.lines[0].baseline - t.lines[1].baseline;
        EXPECT_NEAR(step, m.lineHeight * spacing, 1) << spacing;
        // The first step may be a pixel off the exact product through rounding, but both steps
        // must be rounded alike, hence the much tighter tolerance.
        EXPECT_NEAR(t.lines[1].baseline - t.lines[2].baseline, step, 0.01f);
    }
}

TEST(TextLayout, MeasureAgreesWithTheLaidOutBox) {
    const TextStyle s = Style(18, TextAnchor::UpperLeft, true);
    const std::string text = "a few words that wrap over some lines";
    const Vector2 size = MeasureText(Fonts(), text, s, 150);
    // The same 150 pixels limit both calls, and a height of 1000 leaves room for every line, so
    // the two sizes can be compared.
    const LaidText t = LayoutText(Fonts(), text, s, Rect(0, 0, 150, 1000));
    EXPECT_NEAR(size.x, t.box.width, 1);
    EXPECT_NEAR(size.y, t.box.height, 1);
}

TEST(TextLayout, Utf8DecodingReadsCharactersAndReplacesBrokenBytes) {
    struct Case {
        std::string bytes;
        std::u32string cps;
    };
    // Each byte that cannot be part of a valid character becomes one U+FFFD and decoding goes on
    // with the next byte. The overlong pair therefore gives two, the encoded surrogate three, and
    // the z after a stray byte survives. For a valid one, E2 82 AC yields the bits 2, 02 and 2C,
    // together U+20AC.
    const Case cases[] = {
        {"ab", U"ab"},
        {"\xC3\xA9", U"\u00E9"},                  // two bytes
        {"\xE2\x82\xAC", U"\u20AC"},              // three
        {"\xF0\x9F\x98\x80", U"\U0001F600"},      // four
        {"\xC3", U"\uFFFD"},                      // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"a\xFFz", U"a\uFFFDz"},
    };
    for (const Case& c : cases) {
        const auto got = DecodeUtf8(c.bytes);
        EXPECT_EQ(std::u32string(got.begin(), got.end()), c.cps) << c.bytes;
    }
}

TEST(TextLayout, WithoutAFontFileTextsAreSkippedWithOneLogLine) {
    // Declared before the font set, so that a warning given while the fonts are opened is caught
    // as well.
    engine::LogCapture log;
    // All four paths are replaced, because a default left in place could still provide a face.
    FontFiles none;
    none.regular = "/nonexistent/Regular.ttf";
    none.bold = "/nonexistent/Bold.ttf";
    none.fallbackRegular = "/nonexistent/FallbackRegular.ttf";
    none.fallbackBold = "";
    FontSet fonts(none);
    EXPECT_FALSE(fonts.available());
    EXPECT_EQ(fonts.Glyph(U'A', false, 20), nullptr);
    const LaidText t = LayoutText(fonts, "Hello", Style(20), Rect(0, 0, 100, 100));
    EXPECT_TRUE(t.glyphs.empty());
    // There are no lines at all, not lines without glyphs, so code that reads lines[0] has to
    // check first.
    EXPECT_TRUE(t.lines.empty());
    EXPECT_EQ(MeasureText(fonts, "Hello", Style(20), -1).x, 0);
    // The batch builder takes the same path: a text without a font adds no batch, and so nothing
    // to draw.
    UIBatchBuilder b(&fonts);
    b.AddText({Rect(0, 0, 100, 100), Color::black(), "Hello", Style(20)});
    EXPECT_TRUE(b.geometry().batches.empty());
    // Loading, glyph lookup, layout, measuring and batching all met the missing font, yet only one
    // warning was logged.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.ContainsSubstring("/nonexistent/Regular.ttf"));
}

TEST(TextLayout, TheFallbackFileServesWhenTheFirstIsMissing) {
    // Only the first choices are replaced; the fallback paths keep their defaults, and those are
    // the files expected below.
    FontFiles files;
    files.regular = "/nonexistent/Regular.ttf";
    files.bold = "/nonexistent/Bold.ttf";
    FontSet fonts(files);
    ASSERT_TRUE(fonts.available());
    EXPECT_EQ(fonts.regularFile(), FontFiles{}.fallbackRegular);
    EXPECT_EQ(fonts.boldFile(), FontFiles{}.fallbackBold);
    EXPECT_FALSE(LayoutText(fonts, "Hi", Style(20), Rect(0, 0, 100, 100)).glyphs.empty());
}

TEST(TextLayout, WithoutABoldFileTheRegularFaceIsEmboldened) {
    FontFiles files;
    files.bold = "/nonexistent/Bold.ttf";
    files.fallbackBold = "";
    FontSet fonts(files);
    ASSERT_TRUE(fonts.available());
    // The file reported for bold is the regular one, so both styles share the same outlines.
    EXPECT_EQ(fonts.boldFile(), FontFiles{}.regular);
    // Since the face is the same, the extra width can come only from the emboldening, and
    // measuring has to include it or bold text would outgrow its box.
    EXPECT_GT(MeasureText(fonts, "Velmora", Style(24, TextAnchor::UpperLeft, true), -1).x,
              MeasureText(fonts, "Velmora", Style(24), -1).x);
}

}  // namespace
