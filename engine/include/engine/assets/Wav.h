#pragma once
// WAV files to audio clips.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/assets/MemoryBudget.h"
#include "engine/media/AudioClip.h"

namespace engine {

// PCM (8, 16, 24, 32 bit) or IEEE float (32 bit) WAV; null with `error` set otherwise.
// The decoded samples (4 bytes each) are charged to `budget`, when given, before decoding.
[[nodiscard]] std::shared_ptr<AudioClip> AudioClipFromWav(std::span<const std::uint8_t> bytes,
                                                          std::string& error,
                                                          MemoryBudget* budget = nullptr);

}  // namespace engine
