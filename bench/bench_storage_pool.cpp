// Registering entries in a cache pool: cost per registration and how it grows with the pool,
// against writing an index of the same size once (the part that must grow), in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/settings/StoredSettings.h"
#include "storage/CachePool.h"
#include "storage/SafeFiles.h"

namespace {

namespace fs = std::filesystem;

// The setup shared by all pool benchmarks. Its 10,000 files set the upper limit for the
// benchmarks' arguments, which index straight into the list without a check.
struct Root {
    fs::path dir;
    std::unique_ptr<engine::Engine> eng;
    std::vector<std::string> files;
    Root() {
        std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        eng = std::make_unique<engine::Engine>(engine::EngineOptions{.dataRoot = dir.string()});
        engine::InstallSettingsStore(*eng);
        fs::create_directories(dir / "cache/menus/assets");
        for (int i = 0; i < 10000; ++i) {
            files.push_back(
                (dir / "cache/menus/assets" / ("picture-" + std::to_string(i) + ".png")).string());
            // A real file of one byte, matching the size 1 that the prefilled pools below give
            // each entry. The temporary stream closes it at the end of the statement.
            std::ofstream(files.back()) << "x";
        }
    }
    ~Root() {
        // The engine must go before the directory it uses as its data root.
        eng.reset();
        fs::remove_all(dir);
    }
};

// Created once, before the first timed loop, so making the files is never measured.
Root& Shared() {
    static Root root;
    return root;
}

// N new registrations into an empty pool (each measures its file and rewrites the index).
void BM_RegisterNew(benchmark::State& state) {
    Root& r = Shared();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Deleting the old index and building the pool are left out of the time. Without the
        // deletion, a later iteration would find the index of the one before.
        state.PauseTiming();
        fs::remove(r.dir / "cache/bench.json");
        velmora::CachePool pool((r.dir / "cache/bench.json").string(), INT64_MAX);
        state.ResumeTiming();
        for (int i = 0; i < n; ++i)
            pool.Update(r.files[static_cast<size_t>(i)]);
    }
    // Counts registrations and not fills, so the reported item rate is per entry.
    state.SetItemsProcessed(state.iterations() * n);
}

// One re-registration (move to the end) in a pool already holding N entries.
void BM_ReRegisterInFullPool(benchmark::State& state) {
    Root& r = Shared();
    const int n = static_cast<int>(state.range(0));
    velmora::CachePool pool((r.dir / "cache/full.json").string(), INT64_MAX);
    // The pool is filled directly, which avoids n timed or untimed updates; clearing first
    // guarantees exactly n entries whatever the pool held.
    pool.objects.clear();
    for (int i = 0; i < n; ++i)
        pool.objects.push_back({1, r.files[static_cast<size_t>(i)]});
    int next = 0;
    for (auto _ : state) {
        pool.Update(r.files[static_cast<size_t>(next)]);
        // Cycles through the files in order. As each update moves its entry to the end, the next
        // file is again the one at the front: after picture-0 has moved, picture-1 is first.
        next = (next + 1) % n;
    }
}

// Baseline: writing one index of N entries, the least a registration that keeps the index
// file current must do.
void BM_WriteIndexOnce(benchmark::State& state) {
    Root& r = Shared();
    const int n = static_cast<int>(state.range(0));
    velmora::CachePool pool((r.dir / "cache/once.json").string(), INT64_MAX);
    pool.objects.clear();
    for (int i = 0; i < n; ++i)
        pool.objects.push_back({1, r.files[static_cast<size_t>(i)]});
    // The entries do not change between saves, so each iteration writes the same index.
    for (auto _ : state)
        pool.Save();
}

BENCHMARK(BM_RegisterNew)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReRegisterInFullPool)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteIndexOnce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Prints the usual table while collecting each benchmark's time by name, then derives the
// comparisons once all runs are done.
class Report : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Adjusted times come in the benchmark's own unit and are stored as nanoseconds: 12.5 ms
        // becomes 12,500,000.
        for (auto& run : runs)
            ns_[run.benchmark_name()] =
                run.GetAdjustedRealTime() * (run.time_unit == benchmark::kMillisecond   ? 1e6
                                             : run.time_unit == benchmark::kMicrosecond ? 1e3
                                                                                        : 1.0);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        // Cost per entry in the smallest pool, the yardstick for growth. If 1000 entries take 50
        // ms and 10,000 take 1000 ms, the costs are 50 and 100 us, printed as 2.00x; a constant
        // cost would stay at 1.00x.
        const double first = ns_["BM_RegisterNew/1000"] / 1000.0;
        for (int n : {1000, 2500, 5000, 10000}) {
            const double per = ns_["BM_RegisterNew/" + std::to_string(n)] / n;
            std::printf(
                "filling a pool with %5d entries: %8.1f us per registration (%.2fx of 1000)\n", n,
                per / 1000.0, first > 0 ? per / first : 0.0);
        }
        // Only sizes that both benchmarks register can be compared here; a name that did not run
        // reads as 0, and the ratio is then printed as 0.
        for (int n : {1000, 10000}) {
            const double re = ns_["BM_ReRegisterInFullPool/" + std::to_string(n)];
            const double once = ns_["BM_WriteIndexOnce/" + std::to_string(n)];
            std::printf(
                "one registration at %5d entries: %8.1f us; writing the index alone %8.1f us "
                "(%.2fx)\n",
                n, re / 1000.0, once / 1000.0, once > 0 ? re / once : 0.0);
        }
    }

  private:
    std::map<std::string, double> ns_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Report reporter;
    // The reporter has to be passed in, or its summary would not be printed.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
