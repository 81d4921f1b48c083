#include "zorv/QRCodes/QRDecoder.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <string_view>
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
    // ASCII white space and the Unicode spaces a phone keyboard or a QR generator may put in
    // (no-break, the typographic spaces, the ideographic space), as UTF-8.
    static constexpr std::string_view kSpaces[] = {
        "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
        "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
        "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
        "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    std::string_view rest = text;
    while (!rest.empty()) {
        if (std::isspace(static_cast<unsigned char>(rest.front())) != 0) {
            rest.remove_prefix(1);
            continue;
        }
        bool matched = false;
        for (std::string_view space : kSpaces) {
            if (rest.starts_with(space)) {
                rest.remove_prefix(space.size());
                matched = true;
                break;
            }
        }
        if (!matched) return false;
    }
    return true;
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

namespace {
// Runs `decode` on a worker and delivers its text no sooner than the delay after the call;
// `held` is let go on the main thread with the delivery.
QRDecodeResult DecodeOnWorker(std::function<engine::Result<std::optional<std::string>>()> decode,
                              int milisecondsDelay, std::shared_ptr<const void> held = nullptr) {
    const double wait = std::max(QRDecoder::kMinimumDelay, milisecondsDelay) / 1000.0;
    const double notBefore = engine::Engine::HasCurrent() ? engine::Time::time() + wait : 0;
    auto result = std::make_shared<engine::AsyncResult<Outcome>>();
    auto slot = std::make_shared<WorkerOutcome>();
    engine::BackgroundWork::Run(
        [decode = std::move(decode), slot] {
            auto decoded = decode();
            if (!decoded) {
                slot->libraryError = decoded.error();
            } else if (*decoded && !IsBlank(**decoded)) {
                slot->text = std::move(**decoded);
            }
        },
        [result, slot, held = std::move(held)]() mutable {
            held.reset();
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
}  // namespace

QRDecodeResult QRDecoder::DecodeQRTextureAsync(const engine::BarcodeReader& barcodeReader,
                                               std::span<const std::uint8_t> color32s, int width,
                                               int height, int milisecondsDelay) {
    // Taken now: the caller's pixels (a texture's) may change after the call.
    auto pixels =
        std::make_shared<const std::vector<std::uint8_t>>(color32s.begin(), color32s.end());
    return DecodeOnWorker([reader = barcodeReader, pixels, width,
                           height] { return reader.Decode(*pixels, width, height); },
                          milisecondsDelay);
}

QRDecodeResult QRDecoder::DecodeQRFrameAsync(const engine::BarcodeReader& barcodeReader,
                                             engine::camera::SharedFrame frame,
                                             int milisecondsDelay) {
    if (!frame) {
        return std::make_shared<engine::AsyncResult<Outcome>>(
            engine::Fail(ArgumentNullException("frame").what()));
    }
    // The camera never writes into a frame it handed out: the worker reads it where it is.
    auto held = frame.rgba;
    return DecodeOnWorker(
        [reader = barcodeReader, frame = std::move(frame)] {
            return reader.Decode(*frame.rgba, frame.width, frame.height);
        },
        milisecondsDelay, std::move(held));
}

}  // namespace ZORV::QRCodes
