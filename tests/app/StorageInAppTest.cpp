// The storage layer inside the running app: what happens to downloads, caches, pictures and
// user lists when the app changes scenes through staging.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/ImageConversion.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "spine/SceneDirector.h"
#include "storage/CacheManager.h"
#include "storage/DataKeeper.h"
#include "storage/ExperienceAsset.h"
#include "storage/MenuAsset.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"
#include "support/app/AppHarness.h"

using velmora::CacheManager;
using velmora::DataKeeper;
using velmora::ExperienceAsset;
using velmora::MenuAsset;
namespace fs = std::filesystem;

namespace {

// Files in a folder, temporary ones included.
int FilesIn(const std::string& folder) {
    // directory_iterator throws on a folder that does not exist, so a missing folder is counted as
    // empty here.
    if (!fs::exists(folder)) return 0;
    int n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}

// Encodes a real picture of the given size, so that code which decodes the file accepts it.
std::string Png(int w, int h) {
    engine::Texture2D t(w, h);
    auto bytes = engine::ImageConversion::EncodeToPNG(t);
    return std::string(bytes.begin(), bytes.end());
}

void WritePicture(const std::string& path, const std::string& bytes) {
    // ofstream creates the file but not its folders. The stream is a temporary, so the file is
    // flushed and closed when the statement ends and can be read at once.
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(StorageInApp, CacheManagerClearCacheEmptiesEverythingAndReloadsTheMenu) {
    testsupport::AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    const std::string root = app.dataRoot();
    fs::create_directories(root + "/cache/experiences/e");
    std::ofstream(root + "/cache/experiences/e/e.zorv") << "bundle";
    auto& m = CacheManager::Instance();
    // Gives the pool an entry for the file just written, so that both the record in memory and the
    // file on disk have to go.
    m.Cache(m.experiencesCachePool, root + "/cache/experiences/e/e.zorv");
    m.Cache(m.codesCacheResponsePool, "C", "{}");
    std::ofstream(root + "/keep.txt") << "outside the cache";
    m.ClearCache();
    // Files and pools are checked before any step: ClearCache empties them within the call, while
    // the scene change it asks for shows after the next frame.
    EXPECT_FALSE(fs::exists(root + "/cache"));
    EXPECT_TRUE(fs::exists(root + "/keep.txt"));
    EXPECT_TRUE(m.experiencesCachePool.objects.empty());
    EXPECT_FALSE(m.codesCacheResponsePool.Retrieve("C").has_value());
    app.eng().Step();
    EXPECT_EQ(app.sceneName(), "staging");
    EXPECT_TRUE(app.RunUntilScene("menu"));
}

TEST(StorageInApp, DataKeeperTheSecondKeeperOfAMenuReloadRemovesItselfAndKeepsTheLists) {
    testsupport::AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    DataKeeper* first = DataKeeper::Instance();
    ASSERT_NE(first, nullptr);
    // The entry marks this keeper's lists: a keeper built by the reload would not hold it in
    // memory.
    first->AddFavoriteChannel("kept");
    velmora::SceneDirector::ChangeScene(velmora::SceneDirector::Scenes::menu);
    app.eng().Step();
    ASSERT_TRUE(app.RunUntilScene("menu"));
    // Leaves the second keeper time to remove itself before the objects are counted.
    app.eng().RunFrames(2);
    EXPECT_EQ(DataKeeper::Instance(), first);
    EXPECT_EQ(engine::FindObjectsOfType<DataKeeper>().size(), 1u);
    EXPECT_TRUE(first->IsFavoriteChannel("kept"));
}

TEST(StorageInApp, ALeftSceneEndsTheDownloadAndItsTemporaryFile) {
    testsupport::AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    testsupport::FakeBackend server;
    testsupport::FakeResponse slow;
    // 4 MiB in chunks of 64 KiB makes 64 chunks, and with 20 ms for each the transfer takes over a
    // second. That keeps it running while the scene is left.
    slow.generatedBytes = 4 << 20;
    slow.chunkSize = 64 << 10;
    slow.chunkDelay = std::chrono::milliseconds(20);
    server.Serve("files/slow.zorv", slow);
    ExperienceAsset asset{server.Url("files/slow.zorv"), "gone", ""};
    int calls = 0;
    float last = 0;
    asset.Download([&](const std::string&) { ++calls; }, [&](bool, float p) { last = p; });
    // Waits for the first progress above zero, so the scene change interrupts a transfer that is
    // really under way and not one still connecting.
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return last > 0; }));
    velmora::SceneDirector::ChangeScene(velmora::SceneDirector::Scenes::viewExperience);
    ASSERT_TRUE(app.RunUntilScene("viewExperience"));
    // A download ended by a scene change does not report back, neither as a success nor as a
    // failure. The folder must be empty too, with no partial file left behind.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(FilesIn(app.dataRoot() + "/cache/experiences/gone"), 0);
}

TEST(StorageInApp, StagingDestroysThePicturesInMemory) {
    testsupport::AppHarness app;
    ASSERT_TRUE(app.RunUntilScene("menu"));
    // The file name is the record's id, s, with .png added, so Load finds the picture on disk and
    // the sprite is there without a frame being stepped.
    WritePicture(app.dataRoot() + "/cache/menus/assets/s.png", Png(2, 2));
    MenuAsset record{"", "s", ""};
    record.Load(nullptr);
    // This second reference keeps the C++ object in memory, so IsAlive() can still be asked after
    // staging has destroyed the picture.
    std::shared_ptr<engine::Sprite> sprite = record.mySprite;
    ASSERT_TRUE(sprite);
    engine::LogCapture log;
    velmora::SceneDirector::ChangeScene(velmora::SceneDirector::Scenes::menu);
    app.eng().Step();
    ASSERT_EQ(app.sceneName(), "staging");
    ASSERT_TRUE(app.RunUntilScene("menu"));
    EXPECT_TRUE(log.Contains("Clearing active menu cache 1"));
    EXPECT_FALSE(sprite->IsAlive());
    EXPECT_FALSE(CacheManager::Instance().activeMenuCache.has_value());
    CacheManager::Instance().ClearActiveMenuCache();  // absent list: nothing
    // The count is still 1, so the extra call on the absent list did not report the picture a
    // second time.
    EXPECT_EQ(log.Count("Clearing active menu cache 1"), 1);
}
