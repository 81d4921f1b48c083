// Download throughput of the web layer against a bare libcurl easy transfer of the same URL
// into a null write callback with the same receive buffer, measured in the same run. The frame
// loop is simulated at 30 and 120 frames per second, once with the paced wait spent in
// WebRequests::Idle (as a host should) and once sleeping between polls (for comparison). A
// download counts as done in the frame that sees it done, as a routine would.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/web/WebRequest.h"
#include "engine/web/WebRequests.h"
#include "support/FakeBackend.h"

namespace {

// 512 x 1,048,576 = 536,870,912 bytes: the size the server generates, the count Download checks
// against and the numerator of each rate.
constexpr std::uint64_t kBytes = 512ull << 20;
// Keyed by the names given to Record; main looks its ratios up by the same strings, so a key
// renamed in one place turns its ratio into 0.
std::map<std::string, double> g_rate;  // bytes per second, best of the repetitions

// Starts the server at the first call and returns the same one afterwards. It is never deleted,
// and the callers ask for it before their clocks start.
testsupport::FakeBackend& Server() {
    static testsupport::FakeBackend* server = [] {
        auto* s = new testsupport::FakeBackend();
        testsupport::FakeResponse big;
        big.generatedBytes = kBytes;
        big.contentType = "application/octet-stream";
        s->Serve("bundle.zorv", big);
        return s;
    }();
    return *server;
}

// Also hands the measured time to the library, which UseManualTime requires. A transfer of 0.25 s
// counts as 512 / 0.25 = 2048 MiB/s; a name's first use finds 0 in the map, so the new rate wins.
void Record(benchmark::State& state, const std::string& name, double seconds) {
    double rate = double(kBytes) / seconds;
    g_rate[name] = std::max(g_rate[name], rate);
    state.SetIterationTime(seconds);
}

// Claims the whole block as consumed; a smaller count would make libcurl end the transfer with a
// write error.
std::size_t Discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

void BM_BareCurlEasy(benchmark::State& state) {
    std::string url = Server().Url("bundle.zorv");
    for (auto _ : state) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024);
        // Only the transfer is timed, not the handle's set-up or cleanup. The handle is new in
        // each iteration, so connecting is part of the time.
        auto start = std::chrono::steady_clock::now();
        CURLcode rc = curl_easy_perform(easy);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        curl_easy_cleanup(easy);
        if (rc != CURLE_OK) state.SkipWithError(curl_easy_strerror(rc));
        Record(state, "bare", s);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void Download(benchmark::State& state, int hz, bool idle, const std::string& name) {
    std::string url = Server().Url("bundle.zorv");
    auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / hz));
    for (auto _ : state) {
        engine::WebRequest req(url);
        std::uint64_t got = 0;
        req.SetBodySink([&](const char*, std::size_t n) {
            got += n;
            return true;
        });
        auto start = std::chrono::steady_clock::now();
        auto next = start;
        req.Send();
        while (!req.IsDone()) {
            engine::WebRequests::Poll();  // the frame's pump
            // Deadlines are counted from the start, not from the present, so one late frame does
            // not push back those after it. When sleeping, the loop cannot notice the end before
            // the deadline, which at 30 Hz can add up to 33 ms.
            next += frame;
            if (idle)
                engine::WebRequests::Idle(next);
            else
                std::this_thread::sleep_until(next);
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A transfer that ended short of bytes would look fast, so the count from the sink must
        // match too.
        if (req.failed() || got != kBytes) state.SkipWithError("download failed");
        Record(state, name, s);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_Idle30Hz(benchmark::State& s) {
    Download(s, 30, true, "idle30");
}
void BM_Idle120Hz(benchmark::State& s) {
    Download(s, 120, true, "idle120");
}
void BM_Sleep30Hz(benchmark::State& s) {
    Download(s, 30, false, "sleep30");
}
void BM_Sleep120Hz(benchmark::State& s) {
    Download(s, 120, false, "sleep120");
}

// These three iterations are the "best of 3" of the summary; each records its own rate.
BENCHMARK(BM_BareCurlEasy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Idle30Hz)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Idle120Hz)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sleep30Hz)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sleep120Hz)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Tests count before using [], which would insert a missing name. A benchmark left out by a
    // filter gives 0.00; 1800 against 2000 MiB/s gives 0.90.
    auto ratio = [](const char* a, const char* b) {
        return g_rate.count(a) && g_rate.count(b) && g_rate[b] > 0 ? g_rate[a] / g_rate[b] : 0.0;
    };
    std::printf("\nThroughput, %llu MiB from a native loopback server (best of 3):\n",
                (unsigned long long)(kBytes >> 20));
    for (auto& [name, rate] : g_rate)
        std::printf("  %-9s %8.0f MiB/s\n", name.c_str(), rate / 1048576);
    std::printf("idle30 / bare    = %.2f (goal >= 0.90)\n", ratio("idle30", "bare"));
    std::printf("idle120 / bare   = %.2f\n", ratio("idle120", "bare"));
    std::printf("idle30 / idle120 = %.2f (goal >= 0.95)\n", ratio("idle30", "idle120"));
    std::printf("sleep30 / bare   = %.2f (polling once a frame and sleeping)\n",
                ratio("sleep30", "bare"));
    std::printf("sleep120 / bare  = %.2f\n", ratio("sleep120", "bare"));
    return 0;
}
