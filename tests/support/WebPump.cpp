/*
 * Waits in real time for a condition while driving web requests, either by polling them directly
 * or by stepping an engine. Both loops test the condition before the deadline, so one that already
 * holds gives true even with a zero timeout.
 */
#include "support/WebPump.h"

#include "engine/core/Engine.h"
#include "engine/web/WebRequests.h"

namespace testsupport {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        engine::WebRequests::Poll();
        // Idles for at most 5 ms and not past the deadline: with 2 ms left, the limit is 2 ms from
        // now.
        engine::WebRequests::Idle(std::min(deadline, now + std::chrono::milliseconds(5)));
    }
    return true;
}

}  // namespace testsupport

namespace testsupport {

bool StepUntil(engine::Engine& eng, const std::function<bool()>& done,
               std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        eng.Step();
        engine::WebRequests::Idle(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
