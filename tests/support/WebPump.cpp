#include "support/WebPump.h"

#include "engine/WebRequests.h"

namespace testsupport {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        engine::WebRequests::Poll();
        engine::WebRequests::Idle(std::min(deadline, now + std::chrono::milliseconds(5)));
    }
    return true;
}

}  // namespace testsupport
