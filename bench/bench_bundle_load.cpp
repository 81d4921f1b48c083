// Loading a bundle of 100 MB of stored assets against the floor of that work: a raw pread of
// the same file plus a standalone crc32() over it (the archive's integrity check is real work
// the loader must do too). Goals: time at most 1.10x the floor; peak extra memory at most 1.2x
// the bundle size. Prints both ratios.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ZipWriter.h"
#include "engine/core/TextAsset.h"
#include "support/BundleFormat.h"

namespace {

constexpr int kAssets = 10;
constexpr std::size_t kAssetBytes = 10u << 20;

std::string MakeBundle() {
    std::string path = (std::filesystem::temp_directory_path() /
                        ("velmora-bench-" + std::to_string(::getpid()) + ".zorv"))
                           .string();
    std::mt19937_64 rng(42);
    std::vector<engine::ZipWriterEntry> entries;
    std::string manifest = R"({"format":"zorv","version":1,"assets":[)";
    for (int i = 0; i < kAssets; ++i) {
        engine::ZipWriterEntry e;
        e.name = "blob" + std::to_string(i) + ".bin";
        e.bytes.resize(kAssetBytes);
        for (std::size_t k = 0; k + 8 <= e.bytes.size(); k += 8) {
            std::uint64_t v = rng();
            std::memcpy(&e.bytes[k], &v, 8);
        }
        manifest += std::string(i ? "," : "") + R"({"name":"Blob)" + std::to_string(i) +
                    R"(","type":"TextAsset","path":")" + e.name + "\"}";
        entries.push_back(std::move(e));
    }
    manifest += "]}";
    entries.insert(entries.begin(), {"manifest.json", {manifest.begin(), manifest.end()}, true});
    if (auto written = engine::WriteZipFile(path, entries); !written) {
        std::fprintf(stderr, "cannot write the bundle: %s\n", written.error().c_str());
        std::exit(1);
    }
    return path;
}

using Buffer = std::unique_ptr<std::uint8_t[]>;

// pread of the whole file into one buffer, then crc32 over it.
std::uint32_t Baseline(const std::string& path, Buffer& buffer) {
    int fd = ::open(path.c_str(), O_RDONLY);
    auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    buffer.reset(new std::uint8_t[size]);  // not zeroed: only the read touches it
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, buffer.get() + done, size - done, static_cast<off_t>(done));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return static_cast<std::uint32_t>(crc32(0L, buffer.get(), static_cast<uInt>(done)));
}

// The same work in 4 MiB pieces, each checked while it is still in the cache: the floor for a
// streaming reader such as the loader.
std::uint32_t ChunkedBaseline(const std::string& path, Buffer& buffer) {
    int fd = ::open(path.c_str(), O_RDONLY);
    auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    buffer.reset(new std::uint8_t[size]);  // not zeroed: only the read touches it
    uLong crc = crc32(0L, nullptr, 0);
    std::size_t done = 0;
    while (done < size) {
        std::size_t want = std::min<std::size_t>(4u << 20, size - done);
        ssize_t n = ::pread(fd, buffer.get() + done, want, static_cast<off_t>(done));
        if (n <= 0) break;
        crc = crc32(crc, buffer.get() + done, static_cast<uInt>(n));
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return static_cast<std::uint32_t>(crc);
}

long RssKb(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    }
    return -1;
}

// Resets the peak-RSS mark so the next reading covers only what follows.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void BM_BundleLoadVsBaseline(benchmark::State& state) {
    static const std::string path = MakeBundle();
    const double bundleBytes = static_cast<double>(std::filesystem::file_size(path));
    double baselineTime = 0, chunkedTime = 0, loadTime = 0, peakRatio = 0;
    Buffer scratch;
    Baseline(path, scratch);  // warm the page cache for both sides
    scratch.reset();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Baseline(path, scratch));
        auto t1 = std::chrono::steady_clock::now();
        scratch.reset();
        auto c0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ChunkedBaseline(path, scratch));
        auto c1 = std::chrono::steady_clock::now();
        scratch.reset();
        chunkedTime += Seconds(c1 - c0);

        long before = RssKb("VmRSS:");
        ResetPeak();
        auto t2 = std::chrono::steady_clock::now();
        auto bundle = engine::AssetBundle::LoadFromFile(path);
        auto t3 = std::chrono::steady_clock::now();
        long peak = RssKb("VmHWM:");
        if (!bundle || !(*bundle)->LoadAsset<engine::TextAsset>("Blob0")) {
            state.SkipWithError(("load failed: " + bundle.error()).c_str());
            return;
        }
        bundle->reset();
        baselineTime += Seconds(t1 - t0);
        loadTime += Seconds(t3 - t2);
        if (before > 0 && peak > 0)
            peakRatio = std::max(peakRatio, (peak - before) * 1024.0 / bundleBytes);
        state.SetIterationTime(Seconds(t3 - t2));
    }
    const double timeRatio = loadTime / baselineTime;
    const double chunkedRatio = loadTime / chunkedTime;
    state.counters["time_ratio"] = timeRatio;
    state.counters["time_ratio_vs_chunked"] = chunkedRatio;
    state.counters["peak_memory_ratio"] = peakRatio;
    state.counters["baseline_ms"] = 1000 * baselineTime / state.iterations();
    state.counters["load_ms"] = 1000 * loadTime / state.iterations();
    state.SetBytesProcessed(static_cast<std::int64_t>(bundleBytes) * state.iterations());
    std::printf(
        "bundle load / (pread + crc32): %.3fx (goal <= 1.10x); against the same in 4 MiB "
        "pieces: %.3fx; peak extra memory / bundle size: %.3fx (goal <= 1.20x)\n",
        timeRatio, chunkedRatio, peakRatio);
}

BENCHMARK(BM_BundleLoadVsBaseline)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    testsupport::UseAppBundleFormat();  // as the host does before it loads a bundle
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove(std::filesystem::temp_directory_path() /
                                ("velmora-bench-" + std::to_string(::getpid()) + ".zorv"),
                            ec);
    return 0;
}
