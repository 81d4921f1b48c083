// Downloading a big bundle from a native local HTTP server: the app's download (web layer,
// streamed to the cache, pumped by the frame loop) against a bare libcurl easy transfer of the
// same URL into a null write callback with the same receive buffer, in the same run; and the
// frame loop at 30 Hz against 120 Hz. Memory must not grow with the file size.
//
// VELMORA_BENCH_DOWNLOAD_BYTES sets the file size (default 256 MiB; the goal names 1 GiB).
// Figures are printed per GiB.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/settings/StoredSettings.h"
#include "engine/web/WebRequests.h"
#include "spine/SpineState.h"
#include "storage/CacheManager.h"
#include "storage/ExperienceAsset.h"
#include "storage/SafeFiles.h"
#include "storage/StorageState.h"

namespace {

namespace fs = std::filesystem;

// Unset, zero or non-numeric text all end in the default, since strtoull gives 0 where it finds no
// number. The variable is read again on each call, while the server keeps the size it saw when
// built, so the environment must not change during the run.
uint64_t FileBytes() {
    if (const char* v = std::getenv("VELMORA_BENCH_DOWNLOAD_BYTES")) {
        const uint64_t n = std::strtoull(v, nullptr, 10);
        if (n > 0) return n;
    }
    return 256ull << 20;
}

// The resident set now, in bytes.
uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0, resident = 0;
    // The first two fields of statm are the total and the resident size, both in pages, hence the
    // multiplication by the page size. If the file cannot be read, the result is 0.
    statm >> pages >> resident;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// cpp-httplib on 127.0.0.1 serving a generated body of FileBytes() from one 1 MiB block.
class LocalServer {
  public:
    // The block is filled before the server thread starts and is only read afterwards, so the
    // handler needs no lock.
    LocalServer() : block_(1u << 20) {
        for (size_t i = 0; i < block_.size(); ++i)
            block_[i] = static_cast<char>(i % 251);
        const uint64_t total = FileBytes();
        server_.Get("/bundle.zorv", [this, total](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(total, "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // The block repeats through the body, and no write runs
                                         // past its end. At offset 1,048,000 only 576 bytes
                                         // remain, so n is at most 576; the next call then starts
                                         // at 1,048,576, where at is 0 again.
                                         const size_t at = offset % block_.size();
                                         const size_t n = std::min(length, block_.size() - at);
                                         return sink.write(block_.data() + at, n);
                                     });
        });
        // Binding happens here and not on the thread, so the port is known before anyone can call
        // Url().
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The constructor returns only once the listening loop runs, so the first request meets a
        // server that accepts it.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind return, which lets the join finish. The join must come before
    // the thread member is destroyed, as destroying a joinable std::thread ends the process.
    ~LocalServer() {
        server_.stop();
        thread_.join();
    }
    [[nodiscard]] std::string Url() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/bundle.zorv";
    }

  private:
    std::vector<char> block_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// Built on the first call, which each benchmark makes before its timed part, and then shared by
// all of them until the process exits.
LocalServer& Server() {
    static LocalServer server;
    return server;
}

std::map<std::string, double> g_rate;    // bytes per second, best run
std::map<std::string, double> g_growth;  // resident growth during the download, bytes

// Keeps the fastest run under a name; a new name starts at 0, so its first run is always stored.
// For 268,435,456 bytes in 0.5 s the rate is 536,870,912 bytes per second, or 512 MiB/s. It also
// sets the iteration's time, so call it once per iteration.
void Record(benchmark::State& state, const std::string& name, double seconds) {
    g_rate[name] = std::max(g_rate[name], static_cast<double>(FileBytes()) / seconds);
    state.SetIterationTime(seconds);
}

size_t NullWrite(char*, size_t size, size_t count, void* received) {
    *static_cast<uint64_t*>(received) += size * count;
    // libcurl takes any count other than the one it passed as a write error and aborts the
    // transfer.
    return size * count;
}

void BM_BareCurl(benchmark::State& state) {
    const std::string url = Server().Url();
    for (auto _ : state) {
        // A new handle per iteration means a new connection each time, so every run pays for
        // connecting inside the timed part, while the handle's setup stays outside it.
        CURL* easy = curl_easy_init();
        uint64_t received = 0;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        // The option is read as a long through variable arguments, so the L suffixes matter.
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, NullWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        // Keeps the transfer direct even when the environment names a proxy.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1");
        const auto start = std::chrono::steady_clock::now();
        const CURLcode rc = curl_easy_perform(easy);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        curl_easy_cleanup(easy);
        // The byte count is checked too, because an HTTP error page also ends with CURLE_OK.
        if (rc != CURLE_OK || received != FileBytes()) state.SkipWithError("bare transfer failed");
        Record(state, "bare", seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}

// Adapts the writer to libcurl's callback: a failed Write returns 0, which ends the transfer with
// an error, so a disk failure shows up in the result code.
size_t WriterWrite(char* data, size_t size, size_t count, void* writer) {
    return static_cast<velmora::storage::TempFileWriter*>(writer)->Write(data, size * count)
               ? size * count
               : 0;
}

// The same transfer written to disk with the writer the app's download uses (1 MiB buffer,
// renamed into place): what the disk allows, the fair baseline for a download that must land
// on it.
void BM_BareCurlToFile(benchmark::State& state) {
    const std::string url = Server().Url();
    const fs::path path = fs::temp_directory_path() / "velmora-bench-bare.zorv";
    for (auto _ : state) {
        CURL* easy = curl_easy_init();
        // Opened before the clock starts, so creating the file is not timed. The early return
        // below has to free the handle itself.
        auto opened = velmora::storage::TempFileWriter::Open(path);
        if (!opened) {
            state.SkipWithError(opened.error().c_str());
            curl_easy_cleanup(easy);
            return;
        }
        velmora::storage::TempFileWriter& writer = **opened;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriterWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &writer);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1");
        const auto start = std::chrono::steady_clock::now();
        const CURLcode rc = curl_easy_perform(easy);
        // The commit lies within the timed part, since the download counts as finished only when
        // the file is in place.
        const bool committed = writer.Commit(velmora::storage::Durability::Rename).ok();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        curl_easy_cleanup(easy);
        std::error_code ec;
        if (rc != CURLE_OK || !committed || fs::file_size(path, ec) != FileBytes())
            state.SkipWithError("bare transfer to a file failed");
        fs::remove(path, ec);
        Record(state, "bareFile", seconds);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}

// The app's download into the cache, the frame loop at `hz` spending its paced wait in the web
// layer's Idle (as a host does). Timed from Download to its "downloaded" callback.
void AppDownload(benchmark::State& state, int hz, const std::string& name) {
    const std::string url = Server().Url();
    std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, which is why the pattern is a mutable string.
    const fs::path root = ::mkdtemp(pattern.data());
    velmora::ResetStorageState();
    velmora::ResetSpineState();
    auto eng = std::make_unique<engine::Engine>(engine::EngineOptions{.dataRoot = root.string()});
    engine::InstallSettingsStore(*eng);
    // At 120 Hz this is about 8.33 ms, at 30 Hz about 33.3 ms.
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / hz));
    for (auto _ : state) {
        // The previous iteration's file must go, so that each iteration has to fetch the whole
        // bundle again.
        fs::remove_all(root / "cache");
        velmora::CacheManager::Instance().ResetPools();
        velmora::ExperienceAsset asset{url, "big", ""};
        std::string result;
        const uint64_t before = ResidentBytes();
        // Starting the peak at the first reading keeps peak - before from wrapping below zero,
        // even if the resident set shrinks.
        uint64_t peak = before;
        const auto start = std::chrono::steady_clock::now();
        auto next = start;
        // The transfer ends in the frame whose routine step sees the request done (it reports
        // progress 1); the callback follows the frames the download routine waits after it.
        std::chrono::steady_clock::time_point transferred{};
        // The callbacks write to locals of this iteration by reference, so the loop below must run
        // until the final one has arrived.
        asset.Download([&](const std::string& r) { result = r; },
                       [&](bool, float p) {
                           // A default time point stands for "not yet seen", so only the first
                           // report of progress 1 is kept.
                           if (p >= 1 && transferred == std::chrono::steady_clock::time_point{})
                               transferred = std::chrono::steady_clock::now();
                       });
        // Any result text ends the loop, a failure as well; the check after it tells them apart.
        while (result.empty()) {
            eng->Step();
            peak = std::max(peak, ResidentBytes());
            // Deadlines advance from the start time and not from now, so one slow frame does not
            // shift all later ones.
            next += frame;
            engine::WebRequests::Idle(next);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::error_code ec;
        if (result != "downloaded" ||
            fs::file_size(root / "cache/experiences/big/big.zorv", ec) != FileBytes())
            state.SkipWithError("app download failed");
        Record(state, name + "Total", seconds);
        // Stored directly and not through Record, which would replace the iteration time already
        // set to the full duration.
        g_rate[name] =
            std::max(g_rate[name], static_cast<double>(FileBytes()) /
                                       std::chrono::duration<double>(transferred - start).count());
        g_growth[name] = std::max(g_growth[name], static_cast<double>(peak - before));
    }
    // The engine goes first, while its data directory still exists; the directory is removed last.
    eng.reset();
    velmora::ResetStorageState();
    velmora::ResetSpineState();
    fs::remove_all(root);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}

void BM_AppDownload120Hz(benchmark::State& s) {
    AppDownload(s, 120, "app120");
}
void BM_AppDownload30Hz(benchmark::State& s) {
    AppDownload(s, 30, "app30");
}

// Manual time makes the library report the seconds passed to Record, and the three iterations are
// the "best of 3" of the summary.
BENCHMARK(BM_BareCurl)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareCurlToFile)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppDownload120Hz)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppDownload30Hz)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Global setup comes before the server thread, which starts only with the first benchmark that
    // calls Server().
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double gib = 1024.0 * 1024.0 * 1024.0;
    std::printf("\nDownload of %.0f MiB from a native loopback server (best of 3):\n",
                static_cast<double>(FileBytes()) / 1048576.0);
    // This listing comes before the ratios on purpose: looking up a missing name there inserts it
    // with rate 0, and it would then be printed here with a division by zero.
    for (auto& [name, rate] : g_rate)
        std::printf("  %-7s %7.0f MiB/s  %6.2f s per GiB\n", name.c_str(), rate / 1048576.0,
                    gib / rate);
    // Higher is better for the first name: 1900 against 2000 MiB/s gives 0.95. A benchmark that
    // was filtered out has rate 0, and as the divisor it yields 0.
    auto ratio = [](const char* a, const char* b) {
        return g_rate[b] > 0 ? g_rate[a] / g_rate[b] : 0.0;
    };
    std::printf(
        "(appNN: until the routine sees the transfer done; appNNTotal: until the "
        "\"downloaded\" callback, two frames later)\n");
    std::printf("app30 / bare    = %.2f (goal >= 0.90)\n", ratio("app30", "bare"));
    std::printf("app120 / bare   = %.2f (goal >= 0.90)\n", ratio("app120", "bare"));
    std::printf("app30 / app120  = %.2f (goal >= 0.95)\n", ratio("app30", "app120"));
    std::printf("app30Total / app120Total = %.2f\n", ratio("app30Total", "app120Total"));
    std::printf("bareFile / bare = %.2f (what writing to this disk allows)\n",
                ratio("bareFile", "bare"));
    std::printf("app30 / bareFile  = %.2f, app120 / bareFile = %.2f (the app's own overhead)\n",
                ratio("app30", "bareFile"), ratio("app120", "bareFile"));
    // Growth is the largest of the iterations: 16 MiB for a 256 MiB file prints as 0.0625 of the
    // file.
    for (auto& [name, growth] : g_growth)
        std::printf("  %-7s resident growth during the download: %.1f MiB (%.4f of the file)\n",
                    name.c_str(), growth / 1048576.0, growth / static_cast<double>(FileBytes()));
    curl_global_cleanup();
    return 0;
}
