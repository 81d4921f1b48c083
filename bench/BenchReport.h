#pragma once
// Benchmarks print ratios against a baseline measured in the same run. This reporter keeps each
// benchmark's real time by name (the mean when repetitions are asked for) and hands the table
// to a summary printed after Google Benchmark's own.
#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

using Times = std::map<std::string, double>;  // benchmark name -> real time, ns

class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    explicit SummaryReporter(std::function<void(const Times&)> summary)
        : summary_(std::move(summary)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (auto& r : runs) {
            std::string name = r.benchmark_name();
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name != "mean") continue;
                name = r.run_name.function_name;
                if (!r.run_name.args.empty()) name += "/" + r.run_name.args;
            }
            times_[name] = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        summary_(times_);
    }

  private:
    std::function<void(const Times&)> summary_;
    Times times_;
};

// Time of `name`, or 0 when it did not run (filtered out).
inline double TimeOf(const Times& t, const std::string& name) {
    auto it = t.find(name);
    return it == t.end() ? 0 : it->second;
}

inline int RunWithSummary(int argc, char** argv, std::function<void(const Times&)> summary) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter(std::move(summary));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
