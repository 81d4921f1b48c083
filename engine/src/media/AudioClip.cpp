/*
 * Stores audio samples, turning negative channel counts and frequencies into 0.
 */
#include "engine/media/AudioClip.h"

namespace engine {

// Ten values in two channels give samples_ = 5; with no channels it is 0, which avoids a division
// by zero.
AudioClip::AudioClip(int channels, int frequency, std::vector<float> data)
    : channels_(channels > 0 ? channels : 0),
      frequency_(frequency > 0 ? frequency : 0),
      samples_(channels_ > 0 ? static_cast<std::int64_t>(data.size() / channels_) : 0),
      data_(std::move(data)) {}

}  // namespace engine
