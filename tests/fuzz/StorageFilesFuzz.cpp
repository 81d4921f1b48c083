// Fuzz target: one input as the content of every file the storage layer reads back from the
// device (pool index, response file, user lists, side-asset file, catalogue), read by the real
// loaders. Any crash, sanitizer report or broken invariant is a finding. No network: nothing
// here starts a download.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "engine/assets/ImageConversion.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/graphics/Texture2D.h"
#include "engine/settings/StoredSettings.h"
#include "storage/CachePool.h"
#include "storage/CacheResponsePool.h"
#include "storage/DataKeeper.h"
#include "storage/ExperienceAssetCollection.h"

namespace {

namespace fs = std::filesystem;

struct World {
    fs::path root;
    std::unique_ptr<engine::Engine> eng;
    int quiet = -1;
    World() {
        std::string pattern = (fs::temp_directory_path() / "velmora-fuzz-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
        eng = std::make_unique<engine::Engine>(engine::EngineOptions{.dataRoot = root.string()});
        engine::InstallSettingsStore(*eng);
        fs::create_directories(root / "cache/experiences/c/assets");
    }
    ~World() {
        eng.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Put(const fs::path& relative, const std::string& text) const {
        std::ofstream(root / relative, std::ios::binary | std::ios::trunc) << text;
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = TheWorld();
    const std::string text(reinterpret_cast<const char*>(data), size);

    // A pool index: what loads is accountable and writes back to the same list.
    w.Put("cache/index.json", text);
    velmora::CachePool pool((w.root / "cache/index.json").string(), 1000);
    for (const auto& o : pool.objects)
        Check(o.size >= 0 && !o.path.empty());
    pool.Save();
    velmora::CachePool again((w.root / "cache/index.json").string(), 1000);
    Check(again.objects.size() == pool.objects.size());

    w.Put("cache/responses.json", text);
    velmora::CacheResponsePool responses((w.root / "cache/responses.json").string(), 3);
    responses.Update("q", "r");
    Check(responses.Retrieve("q").value_or("") == "r");

    // User lists: a damaged file is kept aside, never lost.
    w.Put("data.json", text);
    velmora::DataKeeper keeper;
    keeper.dataPath = (w.root / "data.json").string();
    keeper.LoadData();
    Check(keeper.data.has_value());
    Check(fs::exists(keeper.dataPath) || fs::exists(keeper.dataPath + ".corrupt"));
    std::error_code ec;
    fs::remove(keeper.dataPath + ".corrupt", ec);

    // A side-asset file, parsed and its picture decoded as the loader does.
    velmora::ExperienceAssetCollection::TargetImageAsset asset;
    engine::serialize::Json j;
    if (engine::serialize::ParseJson(text, j) && engine::serialize::Read(j, asset)) {
        (void)engine::ImageConversion::Decode(std::span<const uint8_t>(asset.imageBytes), 8192);
    }

    // A catalogue whose items name no existing file (so no load falls back to a download).
    w.Put("cache/experiences/c/asset_collection.json", text);
    velmora::ExperienceAssetCollection collection;
    collection.LoadFromCatalogue("c");
    for (const auto& a : collection.assets)
        Check(a != nullptr);
    return 0;
}
