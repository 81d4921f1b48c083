// Fuzz target: the QR decoder's entry with hostile input. The first byte picks the form:
//   'P' + a picture file (PNG or JPEG, as `velmora qr decode` and the camera's picture files
//       are read), decoded to a texture and read by the QR reader;
//   anything else: a pixel array, whose next 8 bytes are its width and height (little-endian
//       int32, any value) and the rest its RGBA pixels, of whatever length.
// Both options are on, so the inverted second look runs too. A crash, sanitizer report, an
// exception leaving the reader or a text that is only white space is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "engine/assets/ImageConversion.h"
#include "zorv/QRCodes/QRReader.h"

namespace {

void Check(const ZORV::QRCodes::QRDecodeResult& decoded) {
    // No engine runs here, so the decode is delivered within the call.
    if (!decoded->done()) std::abort();
    const auto& outcome = decoded->result();
    if (outcome && *outcome && ZORV::QRCodes::IsBlank(**outcome)) std::abort();
}

std::int32_t ReadInt(const std::uint8_t* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | p[i];
    std::int32_t out;
    std::memcpy(&out, &v, sizeof out);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const ZORV::QRCodes::QRReader reader(true, true);
    if (data[0] == 'P') {
        // A small limit keeps one input's pixels inside the fuzzer's memory budget.
        auto picture = engine::ImageConversion::Decode(std::span(data + 1, size - 1), 1024);
        if (picture) Check(reader.DecodeAsync(picture->get()));
        return 0;
    }
    if (size < 9) return 0;
    const std::int32_t width = ReadInt(data + 1);
    const std::int32_t height = ReadInt(data + 5);
    std::vector<std::uint8_t> pixels(data + 9, data + size);
    if (pixels.empty()) {
        // Refused at the call, through the result.
        auto refused = reader.DecodeAsync(pixels, width, height);
        if (!refused->done() || refused->result()) std::abort();
        return 0;
    }
    Check(reader.DecodeAsync(pixels, width, height));
    return 0;
}
