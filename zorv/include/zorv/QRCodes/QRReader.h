#pragma once
// A QR reader that keeps its library reader and options: what the camera feed decodes with.
#include <cstdint>
#include <span>

#include "engine/barcode/Barcode.h"
#include "engine/graphics/Texture2D.h"
#include "zorv/QRCodes/QRDecoder.h"

namespace ZORV::QRCodes {

class QRReader {
  public:
    // The library's defaults: auto-rotate on, try-inverted off.
    QRReader() = default;
    QRReader(bool autoRotate, bool tryInverted);

    engine::BarcodeReader reader;

    [[nodiscard]] bool autoRotate() const { return reader.autoRotate; }
    void setAutoRotate(bool value) { reader.autoRotate = value; }
    [[nodiscard]] bool tryInverted() const { return reader.tryInverted; }
    void setTryInverted(bool value) { reader.tryInverted = value; }

    // The texture's pixels, read as QRDecoder::DecodeQRTextureAsync does with this reader and
    // QRDecoder::MilisecondsDelay(). Null fails for "texture".
    [[nodiscard]] QRDecodeResult DecodeAsync(const engine::Texture2D* texture) const;
    // RGBA8 pixels, width x height. Empty fails for "rawColorRGB".
    [[nodiscard]] QRDecodeResult DecodeAsync(std::span<const std::uint8_t> rawColorRGB, int width,
                                             int height) const;
    // A camera's shared frame, read on the worker without a copy (QRDecoder::DecodeQRFrameAsync).
    // An empty frame fails for "frame".
    [[nodiscard]] QRDecodeResult DecodeAsync(engine::camera::SharedFrame frame) const;
};

}  // namespace ZORV::QRCodes
