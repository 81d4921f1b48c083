#pragma once
// Picture files to textures and back: what used to be a texture's own loading, kept apart so the
// graphics library needs no image codec.
//
//   auto texture = engine::ImageConversion::Decode(bytes, 8192);  // a Result
//   std::vector<std::uint8_t> png = engine::ImageConversion::EncodeToPNG(*texture);
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/MemoryBudget.h"
#include "engine/core/Result.h"
#include "engine/graphics/Texture2D.h"

namespace engine::ImageConversion {

// The texture's pixels as a PNG file; empty for a texture without pixels.
[[nodiscard]] std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);

// The most one picture may take as RGBA8 unless a caller says otherwise: 8192 x 4096.
inline constexpr std::uint64_t kDefaultMaxDecodedBytes = 128ull << 20;

// Decodes a PNG or JPEG picture (told apart by their signatures) into RGBA8. Fails when the
// bytes are neither, are damaged, a side exceeds `maxDimension`, or the decoded pixels would
// exceed kDefaultMaxDecodedBytes (judged from the header).
Result<std::shared_ptr<Texture2D>> Decode(std::span<const std::uint8_t> bytes, int maxDimension);
// As above; also refuses a picture of more than `maxDecodedBytes` as RGBA8, and charges its
// pixels to `budget` before decoding. Both are judged from the header alone.
Result<std::shared_ptr<Texture2D>> Decode(std::span<const std::uint8_t> bytes, int maxDimension,
                                          std::uint64_t maxDecodedBytes, MemoryBudget& budget);

}  // namespace engine::ImageConversion
