#pragma once
// A QR encoder that keeps its library writer; unlike QREncoder::EncodeTexture it leaves the
// margins to the library.
#include <memory>
#include <string_view>

#include "engine/barcode/Barcode.h"
#include "engine/graphics/Texture2D.h"

namespace ZORV::QRCodes {

class QRWriter {
  public:
    engine::BarcodeWriter writer;

    // QREncoder::CreateSquareTextureFromRawColors(QREncoder::CreateRawQRColors(writer, ...)).
    // Throws ArgumentNullException for an empty code.
    [[nodiscard]] std::shared_ptr<engine::Texture2D> Encode(std::string_view code, int size,
                                                            int margins);
};

}  // namespace ZORV::QRCodes
