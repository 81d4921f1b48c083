// From the "downloaded" callback to the view menu, for an experience bundle of about 50 MiB
// packed as `velmora pack` packs it: one big glTF mesh and several PNG and JPEG pictures, all
// of which the loader really reads, checks and decodes. Compares (a) the bundle loader alone
// on the cached file with (b) the app's path in-process: the record with its bundle in the
// cache answers "cached" at once, the viewing scene loads it a piece a frame, builds the
// placement preview, asks the backend for the side assets, loads the modules and shows the view
// menu, with the engine stepped unpaced. Goal: (b) at most 1.2x (a). The phases of (b) are
// printed too, so a missed goal shows where the time goes.
#include <benchmark/benchmark.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "backend/BuildSettings.h"
#include "backend/CatalogueRecords.h"
#include "core/Velm.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Texture2D.h"
#include "menus/MenuDirector.h"
#include "modules/BundleTools.h"
#include "modules/ExperienceInfo.h"
#include "support/BundleBuilder.h"
#include "support/BundleFormat.h"
#include "support/FakeBackend.h"
#include "support/TempDir.h"
#include "support/app/AppHarness.h"

namespace {

namespace fs = std::filesystem;
using engine::serialize::Json;
using Clock = std::chrono::steady_clock;

// ---- the bundle

constexpr int kGridSide = 620;  // vertices a side of the mesh: 384,400 vertices
constexpr int kPngs = 4, kPngSide = 1024;
constexpr int kJpegs = 3, kJpegSide = 2048;

void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Write(const fs::path& path, const Json& json) {
    const std::string text = json.dump(1);
    Write(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// A rolling terrain: a grid with positions, normals, texture coordinates and 32-bit indices.
std::vector<std::uint8_t> TerrainGlb() {
    const int n = kGridSide;
    std::vector<float> pos, nrm, uv;
    pos.reserve(std::size_t(n) * n * 3);
    nrm.reserve(std::size_t(n) * n * 3);
    uv.reserve(std::size_t(n) * n * 2);
    float minY = 1e9f, maxY = -1e9f;
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x) {
            const float fx = float(x) / (n - 1), fz = float(z) / (n - 1);
            const float y = 0.05f * std::sin(fx * 40) * std::cos(fz * 30);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            pos.insert(pos.end(), {fx - 0.5f, y, fz - 0.5f});
            nrm.insert(nrm.end(), {0, 1, 0});
            uv.insert(uv.end(), {fx, fz});
        }
    }
    std::vector<std::uint32_t> idx;
    idx.reserve(std::size_t(n - 1) * (n - 1) * 6);
    for (int z = 0; z + 1 < n; ++z) {
        for (int x = 0; x + 1 < n; ++x) {
            const std::uint32_t a = z * n + x, b = a + 1, c = a + n, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    }
    return testsupport::GlbMesh("Terrain", pos, nrm, uv, idx, {-0.5f, minY, -0.5f},
                                {0.5f, maxY, 0.5f});
}

// A photo-like picture: smooth colour bands under fine noise, so the file is neither tiny nor
// incompressible and decoding it is real work.
std::vector<std::uint8_t> Pixels(int side, int channels, std::mt19937& rng) {
    std::vector<std::uint8_t> px(std::size_t(side) * side * channels);
    std::uniform_int_distribution<int> noise(-24, 24);
    const int phase = int(rng() % 97);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * side + x) * channels];
            for (int c = 0; c < channels; ++c) {
                const int base = c == 3 ? 255 : ((x + phase) * (c + 1) / 4 + y / (c + 2)) & 0xFF;
                p[c] = c == 3 ? 255 : std::uint8_t(std::clamp(base + noise(rng), 0, 255));
            }
        }
    }
    return px;
}

std::vector<std::uint8_t> NoisyPng(std::mt19937& rng) {
    engine::Texture2D tex(kPngSide, kPngSide);
    tex.pixels() = Pixels(kPngSide, 4, rng);
    return engine::ImageConversion::EncodeToPNG(tex);
}

std::vector<std::uint8_t> NoisyJpeg(std::mt19937& rng) {
    std::vector<std::uint8_t> rgb = Pixels(kJpegSide, 3, rng), out;
    stbi_write_jpg_to_func(
        [](void* ctx, void* data, int size) {
            auto* v = static_cast<std::vector<std::uint8_t>*>(ctx);
            auto* p = static_cast<std::uint8_t*>(data);
            v->insert(v->end(), p, p + size);
        },
        &out, kJpegSide, kJpegSide, 3, rgb.data(), 95);
    return out;
}

// An experience folder as an author writes it, packed with the pack command's code: a surface
// experience whose terrain and picture panels use every picture.
fs::path PackBigBundle(const fs::path& scratch) {
    const fs::path src = scratch / "big-experience";
    Json assets = Json::array({
        {{"name", "Data"}, {"type", "ExperienceInfo"}, {"path", "data.json"}},
        {{"name", "AnchorForAR"}, {"type", "GameObject"}, {"path", "anchor.json"}},
        {{"name", "Terrain"}, {"type", "Mesh"}, {"path", "meshes/terrain.glb"}},
        {{"name", "Quad"}, {"type", "Mesh"}, {"primitive", "quad"}},
    });
    Write(src / "meshes/terrain.glb", TerrainGlb());
    std::mt19937 rng(7);
    Json children = Json::array();
    auto picture = [&](const std::string& name, const std::string& file,
                       const std::vector<std::uint8_t>& bytes, int i) {
        Write(src / "textures" / file, bytes);
        assets.push_back({{"name", name}, {"type", "Texture2D"}, {"path", "textures/" + file}});
        const std::string material = name + "Material";
        Write(src / "materials" / (name + ".json"),
              Json{{"shader", "Standard"}, {"textures", {{"_MainTex", {{"$asset", name}}}}}});
        assets.push_back(
            {{"name", material}, {"type", "Material"}, {"path", "materials/" + name + ".json"}});
        const std::string mesh = i == 0 ? "Terrain" : "Quad";
        children.push_back(
            {{"name", i == 0 ? std::string("Terrain") : "Panel" + std::to_string(i)},
             {"transform", {{"position", {{"x", 0.3 * i}, {"y", 0.5}, {"z", 0}}}}},
             {"components",
              {{{"$type", "MeshFilter"}, {"mesh", {{"$asset", mesh}}}},
               {{"$type", "MeshRenderer"}, {"materials", {{{"$asset", material}}}}}}}});
    };
    int i = 0;
    for (int k = 0; k < kPngs; ++k, ++i)
        picture("Png" + std::to_string(k), "png" + std::to_string(k) + ".png", NoisyPng(rng), i);
    for (int k = 0; k < kJpegs; ++k, ++i)
        picture("Jpeg" + std::to_string(k), "jpeg" + std::to_string(k) + ".jpg", NoisyJpeg(rng), i);
    Write(src / "manifest.json", Json{{"format", "zorv"}, {"version", 1}, {"assets", assets}});
    Write(src / "anchor.json", Json{{"name", "AnchorForAR"}, {"children", children}});
    Write(
        src / "data.json",
        Json{{"arType", 0},
             {"version", "0.1"},
             {"orientation", 0},
             {"modules",
              {{{"$type", "RotatorModule"}, {"targetName", "Terrain"}, {"yRotationSpeed", 10}}}}});
    const fs::path out = scratch / "big.zorv";
    if (auto packed = velmora::PackBundle(src.string(), out.string()); !packed) {
        std::fprintf(stderr, "cannot pack the bundle: %s\n", packed.error().c_str());
        std::exit(1);
    }
    fs::remove_all(src);
    return out;
}

// "51.4 MiB: 3 JPEG 15.2 MiB, ..." from the archive's own sizes.
std::string Contents(const fs::path& path) {
    auto bundle = engine::AssetBundle::LoadFromFile(path.string());
    if (!bundle) return "unreadable: " + bundle.error();
    std::map<std::string, std::pair<int, double>> kinds;
    for (const auto& a : (*bundle)->assets()) {
        std::string kind = a.type == "Mesh" && a.path.empty() ? "built-in mesh"
                           : a.type == "Mesh"                 ? "glTF mesh"
                           : a.path.ends_with(".png")         ? "PNG"
                           : a.path.ends_with(".jpg")         ? "JPEG"
                                                              : "other";
        kinds[kind].first += 1;
        kinds[kind].second += double(a.size) / (1 << 20);
    }
    char line[256];
    std::snprintf(line, sizeof line, "%.1f MiB:", double(fs::file_size(path)) / (1 << 20));
    std::string out = line;
    for (const auto& [kind, v] : kinds) {
        std::snprintf(line, sizeof line, " %d %s %.1f MiB,", v.first, kind.c_str(), v.second);
        out += line;
    }
    out.pop_back();
    return out;
}

// ---- the phases of the app's path, stamped by the log lines that mark them

const std::vector<std::string> kMarks = {
    "Creating preview for placement",  // the bundle is loaded, checked and instantiated
    "SETTING UP EXP",                  // the preview is built
    "Asset count: 0",                  // the side-asset answer is in
    "Finished loading modules",
};

struct Phases {
    std::mutex mutex;
    std::map<std::string, Clock::time_point> first;
    int sink = -1;
    Phases() {
        sink = engine::Log::AddSink([this](const engine::LogEntry& e) {
            for (const auto& m : kMarks) {
                if (e.text == m) {
                    std::lock_guard lock(mutex);
                    first.emplace(m, Clock::now());
                }
            }
        });
    }
    ~Phases() { engine::Log::RemoveSink(sink); }
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

velmora::MenuDirector* Director() {
    return engine::FindObjectOfType<velmora::MenuDirector>();
}

void BM_DownloadedToViewMenuVsLoader(benchmark::State& state) {
    static testsupport::TempDir scratch;
    static const fs::path bundle = PackBigBundle(scratch.path());
    static const std::string contents = Contents(bundle);

    testsupport::FakeBackend server;
    server.ServeJson("api/xapi/*", "{}");
    server.ServeJson("api/experiences/big", R"({"id":"big","targets":[]})");

    double loaderMs = 0, appMs = 0;
    std::map<std::string, double> phaseMs;
    int frames = 0, runs = 0;
    for (auto _ : state) {
        testsupport::AppHarness app;
        if (const std::string failed = app.StartInMenus(server.Url("api/")); !failed.empty()) {
            state.SkipWithError(failed.c_str());
            return;
        }

        auto record = std::make_shared<velmora::ExperienceMenuObject>();
        record->id = "big";
        record->experienceAsset =
            velmora::ExperienceAsset{server.Url("files/big.zorv"), "big-zorv"};
        const std::string cached = record->experienceAsset.GetCacheLocation();
        fs::create_directories(fs::path(cached).parent_path());
        fs::copy_file(bundle, cached, fs::copy_options::overwrite_existing);

        // (a) the loader alone on the very file the app loads; the copy above put it in the
        // page cache for both sides.
        auto loaderAlone = [&]() -> bool {
            const auto a0 = Clock::now();
            auto alone = engine::AssetBundle::LoadFromFile(cached);
            const auto a1 = Clock::now();
            if (!alone || !(*alone)->LoadAsset<velmora::ExperienceInfo>("Data")) {
                state.SkipWithError(
                    ("load failed: " + (alone ? std::string("no Data") : alone.error())).c_str());
                return false;
            }
            (*alone)->Unload(true);
            loaderMs += Ms(a1 - a0);
            return true;
        };
        // (b) the app: the cached answer is the "downloaded" callback, given at once.
        double iterationMs = 0;
        auto appPath = [&]() -> bool {
            auto* velm = velmora::Velm::Instance();
            if (!velm) {
                state.SkipWithError("no controller in the menu scene");
                return false;
            }
            auto shown = [&] {
                auto* d = Director();
                return app.sceneName() == "viewExperience" && d && d->viewMenu.get() &&
                       d->GetCurrentMenu() == d->viewMenu.get() && d->runningChanges() == 0;
            };
            Phases phases;
            const auto b0 = Clock::now();
            velm->LoadExperience(record);
            int stepped = 0;
            while (!shown() && stepped < 100000) {
                app.eng().Step();
                ++stepped;
            }
            const auto b1 = Clock::now();
            if (!shown()) {
                state.SkipWithError("the view menu was never shown");
                return false;
            }
            iterationMs = Ms(b1 - b0);
            appMs += iterationMs;
            frames += stepped;
            std::lock_guard lock(phases.mutex);
            for (const auto& m : kMarks) {
                auto it = phases.first.find(m);
                if (it != phases.first.end()) phaseMs[m] += Ms(it->second - b0);
            }
            return true;
        };
        // Taking turns at going first, so neither side always runs on a warmer machine.
        const bool loaderFirst = runs++ % 2 == 0;
        if (!(loaderFirst ? loaderAlone() && appPath() : appPath() && loaderAlone())) return;
        state.SetIterationTime(iterationMs / 1000);
    }
    const double n = double(state.iterations());
    loaderMs /= n;
    appMs /= n;
    state.counters["loader_ms"] = loaderMs;
    state.counters["app_ms"] = appMs;
    state.counters["ratio"] = appMs / loaderMs;
    state.counters["frames"] = frames / n;
    std::printf("bundle of %s; means of %d runs:\n", contents.c_str(), int(n));
    std::printf("  (a) bundle loader alone:                      %8.1f ms\n", loaderMs);
    std::printf("  (b) \"downloaded\" callback to the view menu:   %8.1f ms in %.0f frames\n",
                appMs, frames / n);
    for (const auto& m : kMarks) {
        if (phaseMs.count(m))
            std::printf("        at \"%s\": %.1f ms\n", m.c_str(), phaseMs[m] / n);
    }
    std::printf("  (b) / (a): %.3fx (goal <= 1.20x): %s\n", appMs / loaderMs,
                appMs / loaderMs <= 1.2 ? "met" : "missed");
}

BENCHMARK(BM_DownloadedToViewMenuVsLoader)
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    testsupport::UseAppBundleFormat();  // as the host does before it loads a bundle
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
