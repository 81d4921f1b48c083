/*
 * Turns a text into a square QR texture in two steps: the barcode writer produces raw bytes, which
 * are then checked against the size and copied into a new texture. Bad arguments throw, while a
 * failed write or a size mismatch is logged and gives a null texture. QRWriter runs the same two
 * steps with a writer it keeps.
 */
#include "zorv/QRCodes/QREncoder.h"

#include <string>

#include "engine/core/Log.h"
#include "zorv/Errors.h"
#include "zorv/QRCodes/QRWriter.h"

namespace ZORV::QRCodes {

std::shared_ptr<engine::Texture2D> QREncoder::EncodeTexture(std::string_view code, int size,
                                                            int margins) {
    if (code.empty()) throw ArgumentNullException("code");
    if (margins < 0) {
        throw ArgumentOutOfRangeException(
            "margins", "margins(" + std::to_string(margins) + ") cannot be less than zero.");
    }
    // The accepted margins are 0 to QRCodeSize - 1, whatever `size` is asked for.
    if (margins >= QRCodeSize) {
        throw ArgumentOutOfRangeException("margins", "margins(" + std::to_string(margins) +
                                                         ") cannot be equal to or greater than " +
                                                         std::to_string(QRCodeSize) + ".");
    }
    engine::BarcodeWriter writer;
    return CreateSquareTextureFromRawColors(CreateRawQRColors(writer, code, size, margins), size);
}

std::optional<std::vector<std::uint8_t>> QREncoder::CreateRawQRColors(
    engine::BarcodeWriter& barcodeWriter, std::string_view code, int size, int margins) {
    // Set on each call, so a reused writer carries no size or margin over from the call before.
    barcodeWriter.height = size;
    barcodeWriter.width = size;
    barcodeWriter.margin = margins;
    auto pixels = barcodeWriter.Write(code);
    if (!pixels) {
        engine::Log::WriteLines(
            engine::LogLevel::Error,
            {"QREncoder.CreateRawColors(" + std::string(code) + ", " + std::to_string(size) + ", " +
                 std::to_string(margins) + ") has failed with error:",
             pixels.error()});
        // CreateSquareTextureFromRawColors takes this empty value, logs a warning of its own and
        // returns null.
        return std::nullopt;
    }
    return std::move(*pixels);
}

std::shared_ptr<engine::Texture2D> QREncoder::CreateSquareTextureFromRawColors(
    const std::optional<std::vector<std::uint8_t>>& rawColors, int size) {
    // Four bytes per pixel: a size of 256 needs 256 * 256 * 4 = 262144 bytes. The cast makes the
    // whole product size_t, so it isn't computed in int.
    const bool fits = rawColors && !rawColors->empty() && size > 0 &&
                      rawColors->size() == static_cast<std::size_t>(size) * size * 4;
    if (!fits) {
        engine::Log::Warning("QREncoder.CreateTextureFromRawColors failed because missing colors.");
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture2D>(size, size);
    texture->pixels() = *rawColors;
    texture->Apply();
    return texture;
}

std::shared_ptr<engine::Texture2D> QRWriter::Encode(std::string_view code, int size, int margins) {
    if (code.empty()) throw ArgumentNullException("code");
    return QREncoder::CreateSquareTextureFromRawColors(
        QREncoder::CreateRawQRColors(writer, code, size, margins), size);
}

}  // namespace ZORV::QRCodes
