#pragma once
// The platform's QR library (zxing-cpp underneath): a reader that finds a QR code in RGBA
// pixels and a writer that draws one. Both are plain values, safe to use from a worker thread.
//
//   engine::BarcodeReader reader;  // auto-rotate on, try-inverted off
//   auto text = reader.Decode(texture.pixels(), texture.width(), texture.height());
//   auto pixels = engine::BarcodeWriter{.width = 256, .height = 256, .margin = 4}.Write("ABC");
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

// The most pixels one picture given to the reader or asked of the writer may have: those of
// 8192 x 4096, as for decoded picture files.
inline constexpr std::int64_t kBarcodeMaxPixels = 8192ll * 4096ll;

class BarcodeReader {
  public:
    // Also look for the code turned a quarter or half round, and mirrored left to right.
    bool autoRotate = true;
    // When nothing is found, look again in the picture with light and dark swapped (a light
    // code on a dark ground).
    bool tryInverted = false;

    // RGBA8 rows, top row first. The text of the first QR code found, or nothing; fails when
    // the size is not positive or above kBarcodeMaxPixels, or `rgba` holds fewer than
    // width x height pixels.
    [[nodiscard]] Result<std::optional<std::string>> Decode(std::span<const std::uint8_t> rgba,
                                                            int width, int height) const;
};

class BarcodeWriter {
  public:
    int width = 0;
    int height = 0;
    int margin = 0;  // quiet zone, in modules of the code

    // The QR code of `text` as exactly width x height RGBA8 pixels (black on white, opaque,
    // top row first). Fails for an empty text, one too long for a QR code, a size that is not
    // positive or above kBarcodeMaxPixels, a negative margin, or a size too small for the code
    // with its margin.
    [[nodiscard]] Result<std::vector<std::uint8_t>> Write(std::string_view text) const;
};

}  // namespace engine
