/*
 * Sends text through BarcodeWriter and back through BarcodeReader in memory, then checks what each
 * of them refuses. Write makes a square RGBA picture, Rotated and Inverted derive changed copies
 * from it, and Read decodes a picture with the two reader options under test. The refusal tests
 * call the writer and reader directly, because the helpers count an error result as a test
 * failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/barcode/Barcode.h"

using namespace engine;

namespace {

struct Picture {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
};

// On an error the expectation records the failure but the helper still returns, with an empty
// buffer labelled size x size. A caller that indexes the pixels must check the buffer's length
// first.
Picture Write(const std::string& text, int size, int margin) {
    BarcodeWriter writer{.width = size, .height = size, .margin = margin};
    auto pixels = writer.Write(text);
    EXPECT_TRUE(pixels) << (pixels ? "" : pixels.error());
    return {pixels ? *pixels : std::vector<std::uint8_t>{}, size, size};
}

// A quarter turn clockwise.
Picture Rotated(const Picture& p) {
    Picture r{std::vector<std::uint8_t>(p.rgba.size()), p.height, p.width};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            // In a picture 3 high, the source pixel (0, 0) goes to nx = 3 - 1 - 0 = 2, ny = 0, so
            // the top-left corner lands top-right.
            const int nx = p.height - 1 - y, ny = x;
            for (int c = 0; c < 4; ++c)
                r.rgba[(ny * r.width + nx) * 4 + c] = p.rgba[(y * p.width + x) * 4 + c];
        }
    }
    return r;
}

Picture Inverted(Picture p) {
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        // Alpha, the fourth byte, is left out so that opaque pixels stay opaque.
        for (int c = 0; c < 3; ++c)
            p.rgba[i + c] = static_cast<std::uint8_t>(255 - p.rgba[i + c]);
    }
    return p;
}

// The result has two layers: an error fails the test here, while a successful decode that holds no
// text means no code was found. Both return nullopt.
std::optional<std::string> Read(const Picture& p, bool autoRotate, bool tryInverted) {
    BarcodeReader reader{.autoRotate = autoRotate, .tryInverted = tryInverted};
    auto text = reader.Decode(p.rgba, p.width, p.height);
    EXPECT_TRUE(text) << (text ? "" : text.error());
    return text ? *text : std::nullopt;
}

}  // namespace

TEST(Barcode, WrittenCodesReadBackUprightTurnedAndInvertedWhenAsked) {
    const std::string text = "https://127.0.0.1:8765/qr/read/tour99";
    const Picture upright = Write(text, 200, 2);
    EXPECT_EQ(Read(upright, false, false), text);
    EXPECT_EQ(Read(Rotated(upright), true, false), text);
    const Picture inverted = Inverted(upright);
    EXPECT_EQ(Read(inverted, true, false), std::nullopt) << "light on dark needs try-inverted";
    EXPECT_EQ(Read(inverted, true, true), text);
}

TEST(Barcode, WriterGivesExactlyTheAskedSizeInOpaqueBlackAndWhite) {
    // 101 is prime, so the modules of the code and its margin cannot divide the side evenly, yet
    // the picture must still be exactly that size.
    const Picture p = Write("ABC123", 101, 1);
    ASSERT_EQ(p.rgba.size(), 101u * 101u * 4u);
    bool black = false, white = false;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4) {
        ASSERT_EQ(p.rgba[i + 3], 255);
        ASSERT_TRUE(p.rgba[i] == 0 || p.rgba[i] == 255);
        (p.rgba[i] == 0 ? black : white) = true;
    }
    EXPECT_TRUE(black && white);
    // The quiet zone: the corner pixel is white.
    EXPECT_EQ(p.rgba[0], 255);
}

TEST(Barcode, APictureWithoutACodeReadsAsNothing) {
    Picture grey{std::vector<std::uint8_t>(64 * 48 * 4, 128), 64, 48};
    EXPECT_EQ(Read(grey, true, true), std::nullopt);
}

TEST(Barcode, ReaderRefusesSizesThePixelsDoNotHold) {
    struct Case {
        const char* name;
        std::size_t bytes;
        int width, height;
        const char* reason;
    };
    // The third case is one byte short: 4 x 4 x 4 is 64 and it passes 63. The fourth asks for 2^40
    // pixels, a product that does not fit a 32-bit int.
    const Case cases[] = {
        {"zero width", 16, 0, 4, "the size 0 x 4 is not positive"},
        {"negative height", 16, 2, -2, "the size 2 x -2 is not positive"},
        {"too few pixels", 4 * 4 * 4 - 1, 4, 4,
         "the pixels (63 bytes) are fewer than 4 x 4 RGBA pixels"},
        {"overflowing size", 16, 1 << 20, 1 << 20,
         "the size 1048576 x 1048576 has more pixels than 8192 x 4096"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixels(c.bytes, 255);
        auto r = BarcodeReader{}.Decode(pixels, c.width, c.height);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error(), c.reason) << c.name;
    }
}

TEST(Barcode, WriterFailsRatherThanGiveAnotherSizeOrGarbage) {
    struct Case {
        const char* name;
        std::string text;
        int size, margin;
        const char* reasonStart;
    };
    // The 29 is 21 modules, the side of the smallest QR code, plus a margin of 4 on both sides.
    const Case cases[] = {
        {"empty text", "", 100, 1, "there is no text to encode"},
        {"zero size", "A", 0, 1, "the size 0 x 0 is not positive"},
        {"huge size", "A", 100000, 1, "the size 100000 x 100000 has more pixels"},
        {"negative margin", "A", 100, -1, "the margin -1 is negative"},
        {"code bigger than the picture", "A", 20, 4,
         "the code with a margin of 4 needs 29 x 29 pixels"},
        {"margin wider than the picture", "A", 256, 300, "the code with a margin of 300 needs"},
        {"text too long for any QR code", std::string(8000, 'x'), 400, 1, ""},
    };
    for (const Case& c : cases) {
        BarcodeWriter writer{.width = c.size, .height = c.size, .margin = c.margin};
        auto r = writer.Write(c.text);
        ASSERT_FALSE(r) << c.name;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. An empty reasonStart matches any message, which leaves the next check to demand a
        // reason.
        EXPECT_EQ(r.error().rfind(c.reasonStart, 0), 0u) << c.name << ": " << r.error();
        EXPECT_FALSE(r.error().empty()) << c.name;
    }
}
