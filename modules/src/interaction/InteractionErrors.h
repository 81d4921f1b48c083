#pragma once
// What the inputs and outputs share when they set up: how a setup fault is reported and how
// the video they follow or drive is found.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/media/VideoPlayer.h"
#include "modules/video/VideoActor.h"

namespace velmora::interaction {

// Logged as an error and shown by the app's error menu.
void ReportSetupError(const std::string& text);

// The engine's video player or the video module on `object`. Both, or neither, is a setup
// fault reported with `name`; then `usable` is false and neither is to be driven.
struct VideoPlayers {
    engine::VideoPlayer* player = nullptr;
    VideoActor* actor = nullptr;
    bool usable = false;
};
VideoPlayers FindVideoPlayers(engine::GameObject& object, const std::string& name);

}  // namespace velmora::interaction
