// Reading a data-driven menu's cache file: the featured-channels holder with 100 channels and
// four features, from its JSON text (MenuData::FromJson: parse and fill the records), against
// a bare nlohmann::json::parse of the same text and the engine's checked parse alone.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/serialize/Serialize.h"
#include "menus/MenuData.h"

namespace {

// Writes the text with ToJson of the same type whose FromJson is timed below, so the input has the
// layout the reader meets.
std::string CachedHome() {
    velmora::HomeMenuData data;
    for (int i = 0; i < 4; ++i) {
        auto& f = data.features.emplace_back();
        f.id = "feature-" + std::to_string(i);
        f.name = "Featured channel " + std::to_string(i);
        f.description = "A channel picked for the carousel, with a sentence about it.";
        f.keyword = "feat" + std::to_string(i);
        // The literal 0 before the digit makes the days 01 to 04; it holds for one-digit days.
        f.updatedAt = "2026-11-0" + std::to_string(i + 1) + "T10:00:00.000Z";
        f.logoImageAsset.url = "https://files.example/logos/" + std::to_string(i) + ".png";
        f.logoImageAsset.id = "logo-" + std::to_string(i);
    }
    for (int i = 0; i < 100; ++i) {
        auto& c = data.channels.emplace_back();
        c.id = "channel-" + std::to_string(i);
        c.name = "Channel number " + std::to_string(i);
        c.description =
            "Experiences of a public channel: a tour, a game and a story told around you.";
        c.keyword = "chan" + std::to_string(i);
        // The day stays between 10 and 29, always two digits: channel 25 gets the 15th.
        c.updatedAt = "2026-10-" + std::to_string(10 + i % 20) + "T08:30:00.000Z";
        c.experiences = i % 7;
        c.headerImageAsset.url = "https://files.example/headers/" + std::to_string(i) + ".jpg";
        c.headerImageAsset.id = "header-" + std::to_string(i);
        c.headerImageAsset.updatedAt = c.updatedAt;
    }
    return data.ToJson()->dump();
}

// Built once, on the first call. main prints its size before the benchmarks run, so no timed loop
// pays for building it.
const std::string& Text() {
    static const std::string text = CachedHome();
    return text;
}

// The baseline that main divides by. The parsed value is a temporary, so freeing it is part of the
// time.
void BM_BareParse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(Text()));
}

// ordered_json keeps keys in the order of the text, where plain json sorts them; this shows what
// that choice costs in the parse.
void BM_OrderedParse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(Text()));
}

void BM_NestingCheck(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::serialize::JsonNestingWithin(Text(), 256));
}

void BM_CheckedParse(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh value each pass, so its destruction is timed as in the bare parse.
        engine::serialize::Json j;
        benchmark::DoNotOptimize(engine::serialize::ParseJson(Text(), j));
        benchmark::DoNotOptimize(j);
    }
}

void BM_MenuDataFromJson(benchmark::State& state) {
    for (auto _ : state) {
        // New records each pass, so FromJson never finds channels left by the one before.
        velmora::HomeMenuData data;
        benchmark::DoNotOptimize(data.FromJson(Text()));
        benchmark::DoNotOptimize(data.channels.data());
    }
}

BENCHMARK(BM_BareParse);
BENCHMARK(BM_OrderedParse);
BENCHMARK(BM_NestingCheck);
BENCHMARK(BM_CheckedParse);
BENCHMARK(BM_MenuDataFromJson);

}  // namespace

int main(int argc, char** argv) {
    std::printf("cached featured-channels file: %zu bytes\n", Text().size());
    return bench::RunWithSummary(argc, argv, [](const bench::Times& t) {
        const double bare = bench::TimeOf(t, "BM_BareParse");
        const double checked = bench::TimeOf(t, "BM_CheckedParse");
        const double full = bench::TimeOf(t, "BM_MenuDataFromJson");
        // The bare time divides both ratios below, so without a positive one there is nothing to
        // print.
        if (bare <= 0) return;
        // No benchmark here sets a unit, so times are in nanoseconds and 1e3 turns them into
        // microseconds.
        if (checked > 0)
            std::printf("parse step (checked parse): %.1f us, %.2fx a bare parse (goal <= 1.10x)\n",
                        checked / 1e3, checked / bare);
        // A 60 fps frame is 16.7e6 ns: a read of 167,000 ns prints as 167.0 us and 1.00%.
        if (full > 0)
            std::printf(
                "cache read (parse and fill the records): %.1f us, %.2fx a bare parse, %.2f%% "
                "of a 60 fps frame\n",
                full / 1e3, full / bare, full / 16.7e6 * 100);
    });
}
