#pragma once
// The process-wide web request system: one libcurl multi handle, no thread. The frame loop calls
// Poll() once per frame; a paced loop may spend its idle wait in Idle() so transfers keep
// streaming between frames instead of stalling on a full socket buffer.
#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

struct WebRequestSettings {
    // Extra trusted CA certificates (PEM), added to the system's store; empty for none.
    std::string extraCaFile;
    // Largest body a request keeps in memory; a hostile server cannot exhaust memory.
    std::uint64_t maxResponseBytes = 256ull << 20;
    // Largest body streamed to a file or sink.
    std::uint64_t maxStreamedBytes = 16ull << 30;
    long maxRedirects = 10;
    // Seconds to establish a connection (0: libcurl's default). The app sets no overall time-out.
    long connectTimeoutSeconds = 0;
    // Longest time one Poll() keeps reading while data is still arriving.
    std::chrono::microseconds pollBudget{2000};
    // Receive buffer per transfer (libcurl caps it at 512 KiB).
    long receiveBufferBytes = 512 * 1024;
};

class WebRequests {
  public:
    static WebRequestSettings& settings();

    // Advances every running transfer without waiting and completes finished ones.
    static void Poll();
    // Services transfers until `deadline` (sleeping on their sockets), then returns. With
    // nothing running it simply sleeps until the deadline.
    static void Idle(std::chrono::steady_clock::time_point deadline);

    [[nodiscard]] static int activeCount();
};

}  // namespace engine
