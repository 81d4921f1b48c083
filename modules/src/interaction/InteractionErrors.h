#pragma once
// What the video inputs and outputs share when they set up: how the video they follow or
// drive is found.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/media/VideoPlayer.h"
#include "modules/video/VideoActor.h"

namespace velmora::interaction {

// The engine's video player or the video module on `object`. Both, or neither, is a setup
// fault reported with `name`; then `usable` is false and neither is to be driven.
struct VideoPlayers {
    engine::VideoPlayer* player = nullptr;
    VideoActor* actor = nullptr;
    bool usable = false;
};
VideoPlayers FindVideoPlayers(engine::GameObject& object, const std::string& name);

}  // namespace velmora::interaction
