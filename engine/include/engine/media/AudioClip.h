#pragma once
// Decoded audio: interleaved float samples in -1..1.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
  public:
    [[nodiscard]] int channels() const { return channels_; }
    [[nodiscard]] int frequency() const { return frequency_; }
    // Sample frames per channel.
    [[nodiscard]] std::int64_t samples() const { return samples_; }
    [[nodiscard]] float length() const {
        return frequency_ > 0 ? static_cast<float>(static_cast<double>(samples_) / frequency_) : 0;
    }
    [[nodiscard]] const std::vector<float>& data() const { return data_; }

    // PCM (8, 16, 24, 32 bit) or IEEE float (32 bit) WAV; null with `error` set otherwise.
    static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes,
                                              std::string& error);

  protected:
    void ReleaseData() override { std::vector<float>().swap(data_); }

  private:
    int channels_ = 0;
    int frequency_ = 0;
    std::int64_t samples_ = 0;
    std::vector<float> data_;
};

}  // namespace engine
