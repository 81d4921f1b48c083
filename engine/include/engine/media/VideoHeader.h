#pragma once
// The play length a video file states in its header, where the format allows it to be read
// without decoding: MP4/QuickTime ("mvhd" of the "moov" box) and WebM/Matroska (the segment's
// Duration). Anything else, or a file that cannot be read, has no known length.
#include <optional>
#include <span>
#include <string>

namespace engine {

// Seconds, or nothing when unknown.
[[nodiscard]] std::optional<double> VideoLengthFromHeader(std::span<const unsigned char> bytes);
[[nodiscard]] std::optional<double> VideoLengthFromFile(const std::string& path);

}  // namespace engine
