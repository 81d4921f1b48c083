#include "zorv/QRCodes/QRDecoder.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "zorv/Errors.h"

namespace ZORV::QRCodes {

namespace {
std::atomic<int> g_delay{QRDecoder::kMinimumDelay};

using Outcome = std::optional<std::string>;

// What the worker hands back: the text, or the library's failure to be logged on the main
// thread.
struct WorkerOutcome {
    Outcome text;
    std::string libraryError;
};
}  // namespace

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

int QRDecoder::MilisecondsDelay() {
    return g_delay.load();
}

void QRDecoder::SetMilisecondsDelay(int milliseconds) {
    g_delay.store(milliseconds);
}

void QRDecoder::ResetState() {
    g_delay.store(kMinimumDelay);
}

QRDecodeResult QRDecoder::DecodeAsync(const engine::Texture2D* texture, bool autoRotate,
                                      bool tryInverted) {
    if (!texture) {
        return std::make_shared<engine::AsyncResult<Outcome>>(
            engine::Fail(ArgumentNullException("texture").what()));
    }
    engine::BarcodeReader reader;
    reader.autoRotate = autoRotate;
    reader.tryInverted = tryInverted;
    return DecodeQRTextureAsync(reader, texture->pixels(), texture->width(), texture->height(),
                                MilisecondsDelay());
}

QRDecodeResult QRDecoder::DecodeQRTextureAsync(const engine::BarcodeReader& barcodeReader,
                                               std::vector<std::uint8_t> color32s, int width,
                                               int height, int milisecondsDelay) {
    const double wait = std::max(kMinimumDelay, milisecondsDelay) / 1000.0;
    const double notBefore = engine::Engine::HasCurrent() ? engine::Time::time() + wait : 0;
    auto result = std::make_shared<engine::AsyncResult<Outcome>>();
    auto slot = std::make_shared<WorkerOutcome>();
    engine::BackgroundWork::Run(
        [reader = barcodeReader, pixels = std::move(color32s), width, height, slot] {
            auto decoded = reader.Decode(pixels, width, height);
            if (!decoded) {
                slot->libraryError = decoded.error();
            } else if (*decoded && !IsBlank(**decoded)) {
                slot->text = std::move(**decoded);
            }
        },
        [result, slot] {
            if (!slot->libraryError.empty()) {
                engine::Log::WriteLines(
                    engine::LogLevel::Error,
                    {"QRDecoder.DecodeTexture2DAsync has failed with error:", slot->libraryError});
            }
            result->Complete(std::move(slot->text));
        },
        notBefore);
    return result;
}

}  // namespace ZORV::QRCodes
