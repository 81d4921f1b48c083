// Rebuilding the featured home from a cached answer of 100 channels: reading the cache text
// into the menu's data, creating the rows, and the frame that lays them out; the read beside
// a bare nlohmann::json::parse of the same text.
#include <benchmark/benchmark.h>

#include "BenchReport.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/graphics/Texture2D.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "menus/FeaturedChannelsMenu.h"
#include "storage/FileManager.h"

namespace {

constexpr int kChannels = 100;

// The cache file's text as the home writes it: four features and 100 channels, with or
// without pictures.
std::string CachedAnswer(bool pictures) {
    velmora::HomeMenuData data;
    for (int i = 0; i < 4; ++i) {
        velmora::FeaturedObject f;
        f.id = "feature-" + std::to_string(i);
        f.name = "Featured channel " + std::to_string(i);
        f.description = "A channel worth a visit, with several experiences to try.";
        f.updatedAt = "2026-05-0" + std::to_string(i + 1) + "T10:00:00.000Z";
        if (pictures)
            f.logoImageAsset = {"https://cdn.example/h" + std::to_string(i) + ".png",
                                "h" + std::to_string(i), f.updatedAt};
        data.features.push_back(f);
    }
    for (int i = 0; i < kChannels; ++i) {
        velmora::FeaturedChannelMenuObject c;
        c.id = "channel-" + std::to_string(i);
        c.name = "Channel number " + std::to_string(i);
        c.description = "Tours, quizzes and portals around the old harbour and its piers.";
        c.keyword = "chan" + std::to_string(i);
        c.updatedAt = "2026-04-" + std::to_string(10 + i % 18) + "T08:30:00.000Z";
        c.experiences = i % 7;
        if (pictures)
            c.headerImageAsset = {"https://cdn.example/c" + std::to_string(i) + ".png",
                                  "c" + std::to_string(i), c.updatedAt};
        data.channels.push_back(c);
    }
    auto json = data.ToJson();
    if (!json) std::abort();
    return json->dump();
}

const std::string& Text(bool pictures = true) {
    static const std::string with = CachedAnswer(true), without = CachedAnswer(false);
    return pictures ? with : without;
}

void BM_BareJsonParse(benchmark::State& state) {
    for (auto _ : state) {
        auto j = nlohmann::json::parse(Text());
        benchmark::DoNotOptimize(j);
    }
}

// The engine's reader of outside text alone (the first half of the read).
void BM_EngineJsonParse(benchmark::State& state) {
    for (auto _ : state) {
        engine::serialize::Json j;
        if (!engine::serialize::ParseJson(Text(), j)) state.SkipWithError("not JSON");
        benchmark::DoNotOptimize(j);
    }
}

void BM_ReadCachedHome(benchmark::State& state) {
    for (auto _ : state) {
        velmora::HomeMenuData data;
        if (!data.FromJson(Text())) state.SkipWithError("the cache did not read");
        benchmark::DoNotOptimize(data);
    }
}

// Read, rows (their pictures from the cache), and the frame that lays them out (and destroys
// the rows of the rebuild before). Argument 0: records without pictures, so the rows and the
// layout alone.
void BM_RebuildHomeFromCache(benchmark::State& state) {
    const bool pictures = state.range(0) != 0;
    const auto root = std::filesystem::temp_directory_path() / "bench_featured_home";
    std::filesystem::create_directories(root);
    engine::Engine eng(engine::EngineOptions{
        .dataRoot = root.string(), .screenWidth = 1080, .screenHeight = 1920});
    (void)engine::StoredSettings::SetInt("HasSeenTutorial1", 1);
    velmora::FeaturedChannelsMenu* home = nullptr;
    eng.RegisterScene(0, "menu", [&home](engine::Scene&) {
        engine::GameObject* canvas = engine::CreateUIObject("MenuCanvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::CanvasScaler>();
        home = &velmora::BuildFeaturedChannelsMenu(*canvas);
        home->hasBuilt = true;  // built here by hand, never fetched
        home->gameObject()->SetActive(true);
    });
    eng.Start(0);
    // A device that showed the home before holds its pictures in the cache.
    {
        velmora::HomeMenuData data;
        if (!data.FromJson(Text())) std::abort();
        const engine::Texture2D picture(64, 32);
        auto save = [&picture](const velmora::MenuAsset& asset) {
            const std::string path = asset.GetCacheLocation();
            if (!velmora::FileManager::CreateDirectoryIfNeeded(path) ||
                !velmora::FileManager::SaveImageFile(path, picture))
                std::abort();
        };
        for (const auto& f : data.features)
            save(f.logoImageAsset);
        for (const auto& c : data.channels)
            save(c.headerImageAsset);
    }
    eng.Step();
    for (auto _ : state) {
        if (!home->homeMenuData.FromJson(Text(pictures)))
            state.SkipWithError("the cache did not read");
        home->ConstructMenu();
        eng.Step();
    }
    state.counters["rows"] =
        static_cast<double>(home->homeContentRT->gameObject()->transform()->childCount());
    std::filesystem::remove_all(root);
}

BENCHMARK(BM_BareJsonParse);
BENCHMARK(BM_EngineJsonParse);
BENCHMARK(BM_ReadCachedHome);
BENCHMARK(BM_RebuildHomeFromCache)->Arg(1)->Arg(0);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, [](const bench::Times& t) {
        const double bare = bench::TimeOf(t, "BM_BareJsonParse");
        const double engineParse = bench::TimeOf(t, "BM_EngineJsonParse");
        const double read = bench::TimeOf(t, "BM_ReadCachedHome");
        const double rebuild = bench::TimeOf(t, "BM_RebuildHomeFromCache/1");
        const double bare_rows = bench::TimeOf(t, "BM_RebuildHomeFromCache/0");
        if (bare > 0 && read > 0)
            std::printf(
                "reading the cached home (%zu bytes): %.1f us, %.2fx a bare parse "
                "(goal <= 1.10x)\n",
                Text().size(), read / 1e3, read / bare);
        if (bare > 0 && engineParse > 0)
            std::printf("  of which the engine's JSON reader: %.1f us, %.2fx a bare parse\n",
                        engineParse / 1e3, engineParse / bare);
        if (rebuild > 0)
            std::printf(
                "rebuilding the home from the cache of %d channels: %.2f ms "
                "(goal < 16.7 ms)\n",
                kChannels, rebuild / 1e6);
        if (bare_rows > 0)
            std::printf("  the same without pictures (rows and layout alone): %.2f ms\n",
                        bare_rows / 1e6);
    });
}
