#pragma once
// WAV files to audio clips.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/media/AudioClip.h"

namespace engine {

// PCM (8, 16, 24, 32 bit) or IEEE float (32 bit) WAV; null with `error` set otherwise.
[[nodiscard]] std::shared_ptr<AudioClip> AudioClipFromWav(std::span<const std::uint8_t> bytes,
                                                          std::string& error);

}  // namespace engine
