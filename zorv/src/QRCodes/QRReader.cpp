/*
 * Keeps one configured barcode reader and uses it for textures, raw pixels and camera frames,
 * passing each to QRDecoder with the delay in force at the time of the call. Missing input comes
 * back as a failed result, not as an exception.
 */
#include "zorv/QRCodes/QRReader.h"

#include <utility>

#include "zorv/Errors.h"

namespace ZORV::QRCodes {

QRReader::QRReader(bool autoRotate, bool tryInverted) {
    reader.autoRotate = autoRotate;
    reader.tryInverted = tryInverted;
}

QRDecodeResult QRReader::DecodeAsync(const engine::Texture2D* texture) const {
    if (!texture) {
        return std::make_shared<engine::AsyncResult<std::optional<std::string>>>(
            engine::Fail(ArgumentNullException("texture").what()));
    }
    return QRDecoder::DecodeQRTextureAsync(reader, texture->pixels(), texture->width(),
                                           texture->height(), QRDecoder::MilisecondsDelay());
}

QRDecodeResult QRReader::DecodeAsync(std::span<const std::uint8_t> rawColorRGB, int width,
                                     int height) const {
    if (rawColorRGB.empty()) {
        return std::make_shared<engine::AsyncResult<std::optional<std::string>>>(
            engine::Fail(ArgumentNullException("rawColorRGB").what()));
    }
    // QRDecoder copies the pixels before it returns, so the span need only stay valid during this
    // call.
    return QRDecoder::DecodeQRTextureAsync(reader, rawColorRGB, width, height,
                                           QRDecoder::MilisecondsDelay());
}

QRDecodeResult QRReader::DecodeAsync(engine::camera::SharedFrame frame) const {
    // A frame's pixels are shared, not copied, and QRDecoder itself handles an empty frame.
    return QRDecoder::DecodeQRFrameAsync(reader, std::move(frame), QRDecoder::MilisecondsDelay());
}

}  // namespace ZORV::QRCodes
