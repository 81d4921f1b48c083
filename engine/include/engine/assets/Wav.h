#pragma once
// WAV files to audio clips.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/assets/MemoryBudget.h"
#include "engine/core/Result.h"
#include "engine/media/AudioClip.h"

namespace engine {

// PCM (8, 16, 24, 32 bit) or IEEE float (32 bit) WAV; fails with the reason otherwise.
// The decoded samples (4 bytes each) are charged to `budget`, when given, before decoding.
Result<std::shared_ptr<AudioClip>> AudioClipFromWav(std::span<const std::uint8_t> bytes,
                                                    MemoryBudget* budget = nullptr);

}  // namespace engine
