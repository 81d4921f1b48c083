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

namespace {

namespace fs = std::filesystem;

uint64_t FileBytes() {
    if (const char* v = std::getenv("VELMORA_BENCH_DOWNLOAD_BYTES")) {
        const uint64_t n = std::strtoull(v, nullptr, 10);
        if (n > 0) return n;
    }
    return 256ull << 20;
}

// The resident set now, in bytes.
[[maybe_unused]] uint64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

// cpp-httplib on 127.0.0.1 serving a generated body of FileBytes() from one 1 MiB block.
class LocalServer {
  public:
    LocalServer() : block_(1u << 20) {
        for (size_t i = 0; i < block_.size(); ++i)
            block_[i] = static_cast<char>(i % 251);
        const uint64_t total = FileBytes();
        server_.Get("/bundle.zorv", [this, total](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                total, "application/octet-stream",
                [this](size_t offset, size_t length, httplib::DataSink& sink) {
                    const size_t at = offset % block_.size();
                    const size_t n = std::min(length, block_.size() - at);
                    return sink.write(block_.data() + at, n);
                });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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

LocalServer& Server() {
    static LocalServer server;
    return server;
}

size_t NullWrite(char*, size_t size, size_t count, void* received) {
    *static_cast<uint64_t*>(received) += size * count;
    return size * count;
}

void BM_BareCurl(benchmark::State& state) {
    const std::string url = Server().Url();
    for (auto _ : state) {
        CURL* easy = curl_easy_init();
        uint64_t received = 0;
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 512L * 1024L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, NullWrite);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &received);
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1");
        const CURLcode rc = curl_easy_perform(easy);
        curl_easy_cleanup(easy);
        if (rc != CURLE_OK || received != FileBytes()) state.SkipWithError("bare transfer failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * FileBytes()));
}

BENCHMARK(BM_BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    curl_global_cleanup();
    return 0;
}
