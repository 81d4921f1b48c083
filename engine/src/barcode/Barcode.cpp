/*
 * Reads and writes QR codes on top of ZXing, turning its exceptions and odd sizes into failed
 * Results. Decode checks the caller's RGBA buffer, wraps it in a view and hands it to Read, which
 * tries the picture as it is and then, if asked, with its brightness inverted. A picture without a
 * readable code is a success holding an empty optional, while a failure means bad input or an
 * exception. Write goes the other way, from text to a bit matrix to opaque black and white RGBA
 * pixels. Both directions share one size check, done before memory is sized from the width and
 * height.
 */
#include "engine/barcode/Barcode.h"

// Has to come before the ZXing headers: it makes result.text() a UTF-8 std::string, which is what
// TextOf returns.
#define ZX_USE_UTF8 1
#include <ZXing/BitMatrix.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include <exception>

namespace engine {

namespace {

std::string SizeText(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The size check both sides share; empty when the size is usable.
std::string CheckSize(int width, int height) {
    // The casts to size_t further on rely on this: a negative side would turn into a huge count.
    if (width <= 0 || height <= 0)
        return "the size " + SizeText(width, height) + " is not positive";
    // One side is widened before the multiplication because 65536 x 65536 overflows an int. The
    // limit is on the product, not on either side.
    if (static_cast<std::int64_t>(width) * height > kBarcodeMaxPixels)
        return "the size " + SizeText(width, height) + " has more pixels than 8192 x 4096";
    return {};
}

ZXing::DecodeHints Hints(const BarcodeReader& reader) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryRotate(reader.autoRotate);
    return hints;
}

std::optional<std::string> TextOf(const ZXing::Result& result) {
    if (!result.isValid()) return std::nullopt;
    return result.text();
}

// Empty when `bytes` holds width x height pixels of `perPixel` bytes at a usable size.
std::string CheckPixels(std::size_t bytes, int width, int height, std::size_t perPixel) {
    // The size is checked first so that the product below stays bounded. A 2 x 3 RGBA picture
    // needs 24 bytes; a longer buffer is accepted and its rest ignored.
    if (std::string bad = CheckSize(width, height); !bad.empty()) return bad;
    const auto needed =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * perPixel;
    if (bytes >= needed) return {};
    return "the pixels (" + std::to_string(bytes) + " bytes) are fewer than " +
           SizeText(width, height) + (perPixel == 4 ? " RGBA pixels" : " grey pixels");
}

Result<std::optional<std::string>> Read(const ZXing::ImageView& view, const BarcodeReader& reader) {
    try {
        const ZXing::DecodeHints hints = Hints(reader);
        // The inverted copy costs a second buffer and a second scan, so it is made only after a
        // miss.
        if (auto text = TextOf(ZXing::ReadBarcode(view, hints))) return text;
        if (!reader.tryInverted) return std::optional<std::string>{};
        // The library reads dark codes on light ground only: swap them in a grey copy.
        const int width = view.width(), height = view.height();
        // One byte per pixel with no row padding. The view made from it does not own the pixels,
        // so this vector has to live until the second scan is over.
        std::vector<std::uint8_t> inverted(static_cast<std::size_t>(width) * height);
        std::size_t i = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x, ++i) {
                const std::uint8_t* p = view.data(x, y);
                const std::uint8_t lum = view.format() == ZXing::ImageFormat::Lum
                                             ? p[0]
                                             : ZXing::RGBToLum(p[0], p[1], p[2]);
                // A white module on black, 255 on 0, becomes 0 on 255.
                inverted[i] = static_cast<std::uint8_t>(255 - lum);
            }
        }
        const ZXing::ImageView grey(inverted.data(), width, height, ZXing::ImageFormat::Lum);
        return TextOf(ZXing::ReadBarcode(grey, hints));
    } catch (const std::exception& e) {
        // Catches std::bad_alloc from the inverted copy as well as the library's own exceptions.
        return Fail(e.what());
    }
}

}  // namespace

Result<std::optional<std::string>> BarcodeReader::Decode(std::span<const std::uint8_t> rgba,
                                                         int width, int height) const {
    if (std::string bad = CheckPixels(rgba.size(), width, height, 4); !bad.empty())
        return Fail(bad);
    // RGBX makes the library skip the fourth byte, so alpha has no influence: a transparent pixel
    // counts with its stored colour.
    return Read(ZXing::ImageView(rgba.data(), width, height, ZXing::ImageFormat::RGBX), *this);
}

Result<std::vector<std::uint8_t>> BarcodeWriter::Write(std::string_view text) const {
    if (text.empty()) return Fail("there is no text to encode");
    if (std::string bad = CheckSize(width, height); !bad.empty()) return Fail(bad);
    if (margin < 0) return Fail("the margin " + std::to_string(margin) + " is negative");
    ZXing::BitMatrix matrix;
    try {
        // The margin is counted in modules of the code, not in pixels: the smallest QR code has 21
        // modules a side, so a margin of 4 needs at least 29 pixels.
        matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                     .setMargin(margin)
                     .encode(std::string(text), width, height);
    } catch (const std::exception& e) {
        return Fail(e.what());
    }
    // The library grows the picture rather than shrink the code; a picture of another size
    // than asked would be misread by every caller.
    if (matrix.width() != width || matrix.height() != height) {
        return Fail("the code with a margin of " + std::to_string(margin) + " needs " +
                    SizeText(matrix.width(), matrix.height()) + " pixels, more than " +
                    SizeText(width, height));
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A set bit is a dark module and becomes black.
            const std::uint8_t v = matrix.get(x, y) ? 0 : 255;
            // The cast keeps the index arithmetic in size_t. With a width of 100, the pixel at x
            // 3, y 2 starts at byte (200 + 3) * 4 = 812.
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    }
    return pixels;
}

}  // namespace engine
