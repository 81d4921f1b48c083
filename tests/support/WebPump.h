#pragma once
// Drives the web request system from a test without an engine frame loop.
#include <chrono>
#include <functional>

#include "engine/web/WebRequest.h"

namespace testsupport {

// Polls until `done` holds or `timeout` passes; returns whether it holds.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
inline bool PumpUntilDone(const engine::WebRequest& request,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return PumpUntil([&] { return request.IsDone(); }, timeout);
}

}  // namespace testsupport

namespace engine {
class Engine;
}

namespace testsupport {

// Steps `eng` frame after frame, leaving the network a little real time between frames, until
// `done` holds or `timeout` passes.
bool StepUntil(engine::Engine& eng, const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace testsupport
