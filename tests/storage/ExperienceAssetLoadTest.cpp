/*
 * Covers what happens to an experience bundle once it is on disk, through ExperienceAsset's
 * frame-by-frame loading and FileManager's synchronous path. Most tests pack a real bundle from
 * the demo folder and put it in place by download, by hand or as preview bytes; asynchronous loads
 * are then stepped until the Loaded recorder has its callback. Loading also changes shared state:
 * a damaged file leaves the cache, and a used one moves to the back of the experiences pool.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/assets/AssetBundle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "modules/BundleTools.h"
#include "modules/ExperienceInfo.h"
#include "storage/CacheManager.h"
#include "storage/ExperienceAsset.h"
#include "storage/FileManager.h"
#include "storage/StorageState.h"
#include "support/BundleFormat.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"
#include "support/spine/SpineHarness.h"

using velmora::CacheManager;
using velmora::ExperienceAsset;
namespace fs = std::filesystem;

namespace {

// Runs during static initialization, before the tests start. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
const auto* const kFormat = ::testing::AddGlobalTestEnvironment(new testsupport::AppBundleFormat);

// Packs the demo experience into dir and returns the archive's bytes. ASSERT macros need a void
// function, so a failed pack is recorded with ADD_FAILURE and the test goes on with whatever the
// output file holds, which is an empty string if none was written.
std::string SampleBundleBytes(const testsupport::TempDir& dir) {
    // Without the variable the demo folder is sought from the working directory, so the tests must
    // then run from the source root.
    const char* src = std::getenv("VELMORA_SOURCE_DIR");
    const std::string out = (dir.path() / "sample.zorv").string();
    if (auto packed = velmora::PackBundle(
            std::string(src ? src : ".") + "/demo/experiences/rotating-cube", out);
        !packed)
        ADD_FAILURE() << packed.error();
    std::ifstream in(out, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Records the outcome of one load. Both callbacks capture this, so the object must not move and
// must outlive the load.
struct Loaded {
    // Kept apart from bundle and result because a failed load calls back too, with a null bundle;
    // waiting on bundle would then never end.
    bool called = false;
    std::shared_ptr<engine::AssetBundle> bundle;
    std::string result;
    std::vector<std::pair<bool, float>> progress;
    ExperienceAsset::LoadCallback Callback() {
        return [this](std::shared_ptr<engine::AssetBundle> b, const std::string& r) {
            called = true;
            bundle = std::move(b);
            result = r;
        };
    }
    ExperienceAsset::ProgressCallback Progress() {
        return [this](bool d, float p) { progress.emplace_back(d, p); };
    }
};

}  // namespace

class ExperienceAssetLoad : public ::testing::Test {
  protected:
    std::string Bundle(const std::string& id) const {
        return app.dataRoot() + "/cache/experiences/" + id + "/" + id + ".zorv";
    }

    testsupport::TempDir scratch;
    testsupport::SpineHarness app{velmora::ResetStorageState};
    testsupport::FakeBackend server;
};

TEST_F(ExperienceAssetLoad, ARealBundleDownloadsIntoTheCacheAndLoadsWithItsAssets) {
    testsupport::FakeResponse body;
    body.body = SampleBundleBytes(scratch);
    body.contentType = "application/octet-stream";
    server.Serve("storage/cube.zorv", body);
    ExperienceAsset asset{server.Url("storage/cube.zorv"), "cube-1", "2024"};
    std::string downloaded;
    asset.Download([&](const std::string& r) { downloaded = r; }, {});
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return !downloaded.empty(); }));
    ASSERT_EQ(downloaded, "downloaded");
    EXPECT_EQ(fs::file_size(Bundle("cube-1")), body.body.size());

    Loaded loaded;
    // Load depends on the file the download left behind; with none in the cache it fails at once,
    // as the next test shows.
    asset.Load(loaded.Callback(), loaded.Progress());
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return loaded.called; }));
    EXPECT_EQ(loaded.result, "Success");
    ASSERT_TRUE(loaded.bundle);
    auto info = loaded.bundle->LoadAsset<velmora::ExperienceInfo>("Data");
    ASSERT_TRUE(info);
    // Counts the modules of the rotating-cube demo, so adding or removing one there changes this
    // number.
    EXPECT_EQ(info->modules.size(), 2u);
    EXPECT_TRUE(loaded.bundle->LoadAsset<engine::GameObject>("AnchorForAR"));
    ASSERT_FALSE(loaded.progress.empty());
    // The false marks a load, where a download reports true.
    EXPECT_EQ(loaded.progress.front(), std::make_pair(false, 0.0f));
    EXPECT_EQ(loaded.progress.back(), std::make_pair(false, 1.0f));
}

TEST_F(ExperienceAssetLoad, LoadingWithoutACachedFileReportsTheFailure) {
    engine::LogCapture log;
    Loaded loaded;
    // With no file in the cache the failure comes before Load returns, so no frame is stepped; the
    // address does not make Load fetch the bundle.
    ExperienceAsset{"http://127.0.0.1:1/x.zorv", "never", ""}.Load(loaded.Callback(), {});
    EXPECT_TRUE(log.Contains("Trying to load an asset we haven't downloaded!"));
    EXPECT_TRUE(loaded.called);
    EXPECT_FALSE(loaded.bundle);
    EXPECT_EQ(loaded.result, "Failed to load file");
}

TEST_F(ExperienceAssetLoad, ADamagedCachedBundleFailsToLoadAndIsFetchedAgain) {
    const std::string path = Bundle("dmg");
    fs::create_directories(fs::path(path).parent_path());
    // Opens with the zip signature and goes on as plain text, so a look at the first four bytes
    // would accept it and the failure has to come from reading the archive itself.
    std::ofstream(path, std::ios::binary) << "PK\x03\x04 not really an archive";
    Loaded loaded;
    ExperienceAsset asset{server.Url("storage/dmg.zorv"), "dmg", ""};
    asset.Load(loaded.Callback(), {});
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return loaded.called; }));
    EXPECT_FALSE(loaded.bundle);
    EXPECT_EQ(loaded.result, "Failed to load file");
    // The damaged file has to go: left here, it would make the next Download answer "cached" and
    // the bundle could never recover.
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(CacheManager::Instance().experiencesCachePool.objects.empty());

    testsupport::FakeResponse body;
    body.body = SampleBundleBytes(scratch);
    server.Serve("storage/dmg.zorv", body);
    std::string downloaded;
    asset.Download([&](const std::string& r) { downloaded = r; }, {});
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return !downloaded.empty(); }));
    EXPECT_EQ(downloaded, "downloaded");
}

TEST_F(ExperienceAssetLoad, LoadingCountsAsAUseAndPreviewBytesAreCachedThenLoaded) {
    const std::string bytes = SampleBundleBytes(scratch);
    // The order matters: "older" is registered first and so sits in front of "newer" until the
    // load below moves it.
    for (const char* id : {"older", "newer"}) {
        fs::create_directories(fs::path(Bundle(id)).parent_path());
        std::ofstream(Bundle(id), std::ios::binary) << bytes;
        auto& m = CacheManager::Instance();
        m.Cache(m.experiencesCachePool, Bundle(id));
    }
    Loaded loaded;
    ExperienceAsset{"", "older", ""}.Load(loaded.Callback(), {});
    // Bound by reference, so the check after the preview sees the pool as it stands then.
    auto& objects = CacheManager::Instance().experiencesCachePool.objects;
    ASSERT_EQ(objects.size(), 2u);
    // Checked before any frame is stepped: the use is recorded by the call to Load itself, not
    // when the bundle is ready.
    EXPECT_EQ(objects.back().path, Bundle("older"));
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return loaded.called; }));
    EXPECT_EQ(loaded.result, "Success");

    Loaded preview;
    // The asset is a temporary and is gone after this statement, yet the load still completes.
    // Only preview has to stay alive, since the callback writes into it.
    ExperienceAsset{"", "preview", ""}.LoadAsPreview(
        std::vector<uint8_t>(bytes.begin(), bytes.end()), preview.Callback(), {});
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return preview.called; }));
    EXPECT_EQ(preview.result, "Success");
    EXPECT_EQ(fs::file_size(Bundle("preview")), bytes.size());
    EXPECT_EQ(objects.back().path, Bundle("preview"));
}

TEST_F(ExperienceAssetLoad, ALegacyBundleLoadsSynchronouslyFromItsOwnFolder) {
    // Legacy bundles have their folder directly under the data root, outside cache/experiences and
    // its pool.
    const std::string path = velmora::FileManager::GetFilePath("legacy");
    EXPECT_EQ(path, app.dataRoot() + "/legacy/legacy.zorv");
    EXPECT_FALSE(velmora::FileManager::HasLocalCache("legacy"));
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << SampleBundleBytes(scratch);
    // The file was written without telling FileManager, so the answer has to come from the disk
    // and not from the earlier false.
    EXPECT_TRUE(velmora::FileManager::HasLocalCache("legacy"));
    auto bundle = velmora::FileManager::LoadAssetBundle("legacy");
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->Contains("Data"));
    EXPECT_TRUE(bundle->Contains("AnchorForAR"));
    // An id with a path separator yields no bundle, even though a loadable one named "legacy"
    // exists.
    EXPECT_FALSE(velmora::FileManager::LoadAssetBundle("../legacy"));
}
