#pragma once
// Picture files to textures and back: what used to be a texture's own loading, kept apart so the
// graphics library needs no image codec.
//
//   auto texture = engine::ImageConversion::Decode(bytes, 8192, error);
//   std::vector<std::uint8_t> png = engine::ImageConversion::EncodeToPNG(*texture);
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/graphics/Texture2D.h"

namespace engine::ImageConversion {

// The texture's pixels as a PNG file; empty for a texture without pixels.
[[nodiscard]] std::vector<std::uint8_t> EncodeToPNG(const Texture2D& texture);

// Decodes a PNG or JPEG picture (told apart by their signatures) into RGBA8. Null with `error`
// set when the bytes are neither, are damaged, or a side exceeds `maxDimension`.
[[nodiscard]] std::shared_ptr<Texture2D> Decode(std::span<const std::uint8_t> bytes,
                                                int maxDimension, std::string& error);

}  // namespace engine::ImageConversion
