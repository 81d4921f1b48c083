#pragma once
// The process-wide web request system: one libcurl multi handle, no thread. The frame loop calls
// Poll() once per frame; a paced loop may spend its idle wait in Idle() so transfers keep
// streaming between frames instead of stalling on a full socket buffer.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class WebRequest;

struct WebRequestSettings {
    // Extra trusted CA certificates (PEM), added to the system's store; empty for none.
    std::string extraCaFile;
    // Largest body a request keeps in memory, whatever the request asks for; a hostile server
    // cannot exhaust memory. Each caller lowers it to what it reads.
    std::uint64_t maxResponseBytes = 256ull << 20;
    // Largest body streamed to a file or sink.
    std::uint64_t maxStreamedBytes = 16ull << 30;
    long maxRedirects = 10;
    // Longest time to establish a connection, TLS included (0: libcurl's default of 300 s).
    long connectTimeoutMs = 15000;
    // A transfer slower than `lowSpeedLimitBytes` per second for `lowSpeedTimeSeconds` fails: a
    // server that accepts and then says nothing does not hold a request for ever (0: never).
    // There is no overall time-out, so a slow but moving download goes on.
    long lowSpeedLimitBytes = 1;
    long lowSpeedTimeSeconds = 30;
    // Longest time one Poll() keeps reading while data is still arriving.
    std::chrono::microseconds pollBudget{2000};
    // No network, as on a device without a connection: every request sent while it is set
    // fails as a network error, without a connection attempt (a scenario's "network": "off").
    bool offline = false;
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
    // Holds a sent request until it is done, for a sender that may go first (a routine that ends
    // with its scene): dropping the last handle of a running request aborts it, and what a
    // send-and-forget caller meant to deliver would be lost. Released by the frame pump once
    // done; one still running when the engine shuts down is abandoned with the others. Without
    // an engine nothing pumps requests, and the request is not kept.
    static void KeepUntilDone(std::shared_ptr<WebRequest> request);

    // Logs one warning naming every request still running (method and URL without user-info),
    // for the host's quit: those are abandoned. Returns how many there were.
    static int ReportAbandoned();
};

}  // namespace engine
