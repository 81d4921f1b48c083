#pragma once
// Decoding QR codes off the main thread: the pixels are taken at the call (or a camera's shared
// frame is held, no copy), the library reads them on a worker (engine/core/BackgroundWork.h),
// and the text arrives on the main thread no sooner than the delay after the call, at least
// 25 ms of frame time.
//
//   auto decoded = ZORV::QRCodes::QRDecoder::DecodeAsync(texture, true, false);
//   decoded->OnDone([](const ZORV::QRCodes::QRDecodeOutcome& r) {
//       if (r && *r) Use(**r);  // a failed result is an argument refused at the call
//   });
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/barcode/Barcode.h"
#include "engine/camera/CameraTexture.h"
#include "engine/core/BackgroundWork.h"
#include "engine/graphics/Texture2D.h"

namespace ZORV::QRCodes {

// The decoded text, or nothing when no code was found (or the library failed, which is
// logged); a failure is an argument error ("Value cannot be null. (Parameter 'texture')").
using QRDecodeOutcome = engine::Result<std::optional<std::string>>;
using QRDecodeResult = engine::Async<std::optional<std::string>>;

class QRDecoder {
  public:
    static constexpr int kMinimumDelay = 25;  // milliseconds

    // The wait added after every decode; values below 25 still wait 25.
    [[nodiscard]] static int MilisecondsDelay();
    static void SetMilisecondsDelay(int milliseconds);
    // Back to 25, for the process-state reset.
    static void ResetState();

    // A new library reader with the two options on the texture's pixels (null: fails for
    // "texture").
    [[nodiscard]] static QRDecodeResult DecodeAsync(const engine::Texture2D* texture,
                                                    bool autoRotate, bool tryInverted);

    // Reads `color32s` (RGBA8, width x height, top row first) with `barcodeReader` and delivers
    // the text when it is neither empty nor white space only, after max(25, milisecondsDelay)
    // ms of frame time. The pixels are copied at the call (the caller may change them after it);
    // the library reads the copy on a worker. A library failure is logged
    // as "QRDecoder.DecodeTexture2DAsync has failed with error:" and the error on the next
    // line, and delivers nothing.
    [[nodiscard]] static QRDecodeResult DecodeQRTextureAsync(
        const engine::BarcodeReader& barcodeReader, std::span<const std::uint8_t> color32s,
        int width, int height, int milisecondsDelay);
    // The same for a camera's shared frame, which the worker reads as it is: no copy on the
    // calling thread. The frame is held until the text is delivered. An empty frame fails for
    // "frame".
    [[nodiscard]] static QRDecodeResult DecodeQRFrameAsync(
        const engine::BarcodeReader& barcodeReader, engine::camera::SharedFrame frame,
        int milisecondsDelay);
};

// True for a text of white space only (or none at all): that counts as nothing decoded.
[[nodiscard]] bool IsBlank(const std::string& text);

}  // namespace ZORV::QRCodes
