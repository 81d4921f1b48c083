#pragma once
// Decoded audio: interleaved float samples in -1..1. WAV files become clips through
// engine/assets/Wav.h.
#include <cstdint>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
  public:
    AudioClip() = default;
    // `data` holds whole frames of `channels` samples each; a partial last frame is not counted.
    AudioClip(int channels, int frequency, std::vector<float> data);

    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] int frequency() const { return frequency_; }
    // Sample frames per channel.
    [[nodiscard]] std::int64_t samples() const { return samples_; }
    [[nodiscard]] float length() const {
        return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0;
    }
    [[nodiscard]] const std::vector<float>& data() const { return data_; }

  protected:
    void ReleaseData() override { std::vector<float>().swap(data_); }

  private:
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t samples_ = 0;
    std::vector<float> data_;
};

}  // namespace engine
