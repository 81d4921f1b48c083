// PNG and JPEG through stb: the picture's size is read from its header and checked before any
// pixel memory is taken.
#include "engine/assets/ImageConversion.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <limits>

namespace engine::ImageConversion {

std::vector<uint8_t> EncodeToPNG(const Texture2D& texture) {
    const int width = texture.width(), height = texture.height();
    std::vector<uint8_t> out;
    // A picture without area gives an empty result, and the encoder is not called.
    if (width == 0 || height == 0) return out;
    // stb takes a plain function pointer, so the lambda captures nothing and reaches the vector
    // through ctx. It appends, so the data may arrive in several pieces.
    auto write = [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        auto* p = static_cast<uint8_t*>(data);
        v->insert(v->end(), p, p + size);
    };
    // The last argument is the length of a row in bytes: four channels per pixel and no padding
    // between rows.
    stbi_write_png_to_func(write, &out, width, height, 4, texture.pixels().data(), width * 4);
    return out;
}

Result<std::shared_ptr<Texture2D>> Decode(std::span<const uint8_t> b, int maxDimension) {
    // The budget is a fresh one for this call, so nothing is counted across pictures; the side and
    // byte limits still hold.
    MemoryBudget unlimited;
    return Decode(b, maxDimension, kDefaultMaxDecodedBytes, unlimited);
}

Result<std::shared_ptr<Texture2D>> Decode(std::span<const uint8_t> b, int maxDimension,
                                          std::uint64_t maxDecodedBytes, MemoryBudget& budget) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested before the bytes are read, so short or empty input is simply refused.
    // Other formats stop here too, even those stb could read.
    bool png = b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0;
    bool jpeg = b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
    if (!png && !jpeg) return Fail("not a PNG or JPEG picture");
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (b.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        return Fail("picture file is too large");
    }
    const int len = static_cast<int>(b.size());
    int w = 0, h = 0, comp = 0;
    // Read the size first so a hostile header cannot make the decoder allocate.
    if (!stbi_info_from_memory(b.data(), len, &w, &h, &comp)) {
        return Fail(std::string("damaged picture: ") + stbi_failure_reason());
    }
    if (w <= 0 || h <= 0 || w > maxDimension || h > maxDimension) {
        return Fail("picture is " + std::to_string(w) + " x " + std::to_string(h) +
                    ", beyond the limit of " + std::to_string(maxDimension));
    }
    // Four bytes per pixel, worked out in 64 bits: 50000 x 50000 gives 10,000,000,000, which does
    // not fit in 32.
    const std::uint64_t decoded = static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) * 4;
    if (decoded > maxDecodedBytes) {
        return Fail("picture is " + std::to_string(w) + " x " + std::to_string(h) + ", " +
                    std::to_string(decoded) + " bytes decoded, beyond the limit of " +
                    std::to_string(maxDecodedBytes));
    }
    // Charged before decoding, so a picture the budget refuses takes no pixel memory.
    if (auto charged =
            budget.Charge(decoded, "picture of " + std::to_string(w) + " x " + std::to_string(h));
        !charged)
        return charged.failure();
    int lw = 0, lh = 0;
    // Asking for 4 channels gives RGBA whatever the file holds; comp only receives the file's own
    // count.
    unsigned char* data = stbi_load_from_memory(b.data(), len, &lw, &lh, &comp, 4);
    // The texture is made from the header's size and the copy below takes its full length, so a
    // smaller decoded picture would be read past its end.
    if (data && (lw != w || lh != h)) {
        stbi_image_free(data);
        data = nullptr;
    }
    if (!data) return Fail(std::string("damaged picture: ") + stbi_failure_reason());
    auto tex = std::make_shared<Texture2D>(w, h);
    std::memcpy(tex->pixels().data(), data, tex->pixels().size());
    stbi_image_free(data);
    return tex;
}

}  // namespace engine::ImageConversion
