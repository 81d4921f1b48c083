#pragma once
// Text to a square QR texture. Argument errors throw (zorv/Errors.h); library errors are
// logged and give no texture.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/barcode/Barcode.h"
#include "engine/graphics/Texture2D.h"

namespace ZORV::QRCodes {

class QREncoder {
  public:
    // Margins must stay below this.
    static constexpr int QRCodeSize = 256;

    // A size x size texture of `code`, or null when the library could not draw it (logged).
    // Throws ArgumentNullException for an empty code and ArgumentOutOfRangeException for
    // "margins" below 0 ("margins(-1) cannot be less than zero.") or at 256 and above
    // ("margins(256) cannot be equal to or greater than 256."). The size is not limited here.
    [[nodiscard]] static std::shared_ptr<engine::Texture2D> EncodeTexture(std::string_view code,
                                                                          int size, int margins);

    // The writer's pixels for `code` at size x size with `margins`, or nothing when the
    // library fails: "QREncoder.CreateRawColors(code, size, margins) has failed with error:"
    // and the error on the next line.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> CreateRawQRColors(
        engine::BarcodeWriter& barcodeWriter, std::string_view code, int size, int margins);

    // A size x size texture of the pixels, or null with the warning "QREncoder.
    // CreateTextureFromRawColors failed because missing colors." when there are none (or
    // fewer or more than size x size).
    [[nodiscard]] static std::shared_ptr<engine::Texture2D> CreateSquareTextureFromRawColors(
        const std::optional<std::vector<std::uint8_t>>& rawColors, int size);
};

}  // namespace ZORV::QRCodes
