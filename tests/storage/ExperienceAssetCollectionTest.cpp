/*
 * Follows an experience's side assets, mainly its target images, from the experience JSON through
 * download and storage to a later visit without a network. AddTargetsFromExperienceJson fills the
 * collection, CleanUpCacheFolder writes the catalogue and removes files the collection doesn't
 * name, and the load routine reads each asset from its file or fetches it first. LoadFromCatalogue
 * rebuilds the same collection from disk alone. A local fake server supplies the images and counts
 * requests, which lets the tests tell a cached load from a download. Failures are counted rather
 * than waited for, so the routine ends in every case tested here.
 */
#include "storage/ExperienceAssetCollection.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/ImageConversion.h"
#include "engine/core/Log.h"
#include "engine/graphics/Texture2D.h"
#include "spine/StaticRoutine.h"
#include "storage/CacheManager.h"
#include "storage/StorageState.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"
#include "support/spine/SpineHarness.h"

using velmora::CacheManager;
using velmora::ExperienceAssetCollection;
using TargetImageAsset = ExperienceAssetCollection::TargetImageAsset;
using Json = engine::serialize::Json;
namespace fs = std::filesystem;

namespace {

// The pixels don't matter to the tests. They give images different sizes and recognise them by the
// decoded width.
std::string Png(int w, int h) {
    engine::Texture2D t(w, h);
    auto bytes = engine::ImageConversion::EncodeToPNG(t);
    return std::string(bytes.begin(), bytes.end());
}

testsupport::FakeResponse PngResponse(int w, int h) {
    testsupport::FakeResponse r;
    r.body = Png(w, h);
    r.contentType = "image/png";
    return r;
}

// Marks a file immutable (or not): even root cannot delete it then. False where the file
// system has no such flag.
bool SetImmutable(const std::string& path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    // The current flags are read first so that only the immutable bit changes and the file's other
    // flags survive.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        // Setting this flag takes a privilege on Linux, so an ordinary user also gets false, even
        // where the file system supports it.
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

// Keeps a file undeletable for one test and frees it again, so the temporary folder goes.
struct UndeletableFile {
    std::string path;
    // True only if the flag was really set. Tests check it before relying on the file, and the
    // destructor clears the flag only in that case.
    bool held = false;
    // Members are initialised in the order of declaration, so path is ready when SetImmutable
    // reads it. Declaring held first would pass a string that doesn't exist yet.
    explicit UndeletableFile(std::string p) : path(std::move(p)), held(SetImmutable(path, true)) {}
    ~UndeletableFile() {
        if (held) SetImmutable(path, false);
    }
};

}  // namespace

class CollectionTest : public ::testing::Test {
  protected:
    // Ends in a slash, so callers append file names directly.
    std::string Folder(const std::string& id) const {
        return app.dataRoot() + "/cache/experiences/" + id + "/";
    }
    // The folder and the stored experienceId come from the bundle's id, not from the fixed "e1" of
    // the experience itself.
    Json Experience(const std::string& bundleId, const Json& targets) const {
        return Json{{"id", "e1"}, {"zorv", {{"id", bundleId}, {"url", "u"}}}, {"targets", targets}};
    }
    // The width is passed as JSON because it may arrive as a number or as text, and the tests need
    // both.
    Json Target(const std::string& assetId, const std::string& url, Json width) const {
        return Json{{"asset", {{"id", assetId}, {"url", url}}},
                    {"width", width},
                    {"slug", "slug-" + assetId},
                    {"updatedAt", "t"}};
    }
    // Runs the collection's load routine to its end; false when it does not end.
    bool LoadAll(ExperienceAssetCollection& c) {
        // The routine works on the caller's collection by reference, so the collection has to
        // outlive it. The engine is stepped until the handle stops running, for five seconds at
        // most.
        engine::RoutineHandle h = velmora::StaticRoutine::Start(c.LoadAssetsRoutine());
        return testsupport::StepUntil(
            app.eng(), [&] { return !h.IsRunning(); }, std::chrono::seconds(5));
    }

    testsupport::SpineHarness app{velmora::ResetStorageState};
    testsupport::FakeBackend server;
};

TEST_F(CollectionTest, TargetsDownloadIntoTheirFileFormatAndTheCatalogueNamesThem) {
    server.Serve("img/t1.png", PngResponse(6, 4));
    ExperienceAssetCollection c;
    c.AddTargetsFromExperienceJson(
        Experience("b1", Json::array({Target("t1", server.Url("img/t1.png"), "0.25")})));
    ASSERT_EQ(c.assets.size(), 1u);
    auto& pool = CacheManager::Instance().experiencesCachePool;
    // This runs before any download, so the catalogue names a target file that doesn't exist yet.
    pool.CleanUpCacheFolder(c);
    const std::string catalogue = Folder("b1") + "asset_collection.json";
    ASSERT_TRUE(fs::exists(catalogue));
    std::ifstream in(catalogue);
    EXPECT_EQ(Json::parse(in), (Json{{"items", {Folder("b1") + "assets/t1.imagetarget"}}}));

    ASSERT_TRUE(LoadAll(c));
    EXPECT_EQ(c.currentAssetsLoaded, 1);
    auto* target = dynamic_cast<TargetImageAsset*>(c.assets[0].get());
    ASSERT_TRUE(target && target->targetTexture);
    EXPECT_EQ(target->targetTexture->width(), 6);
    EXPECT_FLOAT_EQ(target->targetWidth, 0.25f);

    std::ifstream file(Folder("b1") + "assets/t1.imagetarget");
    Json j = Json::parse(file);
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items())
        keys.push_back(k);
    // The keys are compared in the order in which they stand in the file, so a reordering fails
    // here as much as a missing key.
    EXPECT_EQ(keys, (std::vector<std::string>{"experienceId", "assetId", "url", "slug", "updatedAt",
                                              "targetWidth", "imageBytes", "targetTexture"}));
    EXPECT_EQ(j["experienceId"], "b1");
    EXPECT_EQ(j["slug"], "slug-t1");
    ASSERT_TRUE(j["imageBytes"].is_array());
    EXPECT_EQ(j["imageBytes"][0], 0x89);  // the PNG signature

    // The folder's size now counts the bundle and its side assets.
    fs::create_directories(Folder("b1"));
    std::ofstream(Folder("b1") + "b1.zorv", std::ios::binary) << std::string(100, 'z');
    CacheManager::Instance().Cache(pool, Folder("b1") + "b1.zorv");
    // Until this call nothing has told the pool to add the side assets to the bundle's entry. The
    // expected sum is the 100 bytes of the bundle plus the target file, and it leaves out the
    // catalogue in the same folder.
    pool.UpdateExperienceCacheFolderSize(c);
    EXPECT_EQ(pool.objects.back().size,
              100 + static_cast<int64_t>(fs::file_size(Folder("b1") + "assets/t1.imagetarget")));
}

// A width beyond a float (as a number or a text) is ignored: an infinite one would make the
// target's file unwritable.
TEST_F(CollectionTest, AWidthBeyondAFloatIsIgnored) {
    ExperienceAssetCollection c;
    // The largest float is about 3.4e38, so 1e300 and -1e39 are both out of range. Such a target
    // is still added, with its width left at 0. The valid 2.5 is exact in binary, which allows the
    // plain comparison below.
    c.AddTargetsFromExperienceJson(
        Experience("b1", Json::array({Target("t1", "u", 1e300), Target("t2", "u", -1e39),
                                      Target("t3", "u", "1e300"), Target("t4", "u", 2.5)})));
    ASSERT_EQ(c.assets.size(), 4u);
    std::vector<float> widths;
    for (auto& a : c.assets)
        widths.push_back(dynamic_cast<TargetImageAsset&>(*a).targetWidth);
    EXPECT_EQ(widths, (std::vector<float>{0, 0, 0, 2.5f}));
}

TEST_F(CollectionTest, ACorruptTargetFileIsDeletedAndFetchedAgain) {
    server.Serve("img/t2.png", PngResponse(3, 3));
    fs::create_directories(Folder("b2") + "assets");
    // The closing brace is missing, so the file exists but doesn't parse.
    std::ofstream(Folder("b2") + "assets/t2.imagetarget") << "{\"imageBytes\": [1, 2, 3]";
    ExperienceAssetCollection c;
    c.AddTargetsFromExperienceJson(
        Experience("b2", Json::array({Target("t2", server.Url("img/t2.png"), 0.5)})));
    engine::LogCapture log;
    ASSERT_TRUE(LoadAll(c));
    EXPECT_TRUE(log.Contains("Invalid file, deleting"));
    // Exactly one request shows that the damaged file was replaced by a download and that the new
    // file was then accepted.
    EXPECT_EQ(server.RequestsTo("/img/t2.png").size(), 1u);
    EXPECT_EQ(c.currentAssetsLoaded, 1);
    auto* target = dynamic_cast<TargetImageAsset*>(c.assets[0].get());
    ASSERT_TRUE(target->targetTexture);
    EXPECT_EQ(target->targetTexture->width(), 3);
}

TEST_F(CollectionTest, ADamagedTargetFileThatCannotBeDeletedFailsOnceInsteadOfLoadingAgain) {
    server.Serve("img/t4.png", PngResponse(3, 3));
    fs::create_directories(Folder("b4") + "assets");
    const std::string file = Folder("b4") + "assets/t4.imagetarget";
    std::ofstream(file) << "{\"imageBytes\": [1, 2, 3]";
    // The flag goes on after the content is written, since an immutable file can't be changed.
    // This local is destroyed before the fixture's members, so the file can be deleted again when
    // the data folder is removed.
    UndeletableFile stuck(file);
    if (!stuck.held) GTEST_SKIP() << "this file system cannot keep a file from being deleted";

    ExperienceAssetCollection c;
    c.AddTargetsFromExperienceJson(
        Experience("b4", Json::array({Target("t4", server.Url("img/t4.png"), 0.5)})));
    engine::LogCapture log;
    ASSERT_TRUE(LoadAll(c));
    EXPECT_EQ(c.currentAssetsLoaded, 0);
    // Loading again after a failed deletion would meet the same damaged file each time, so the
    // asset has to count as failed at once.
    EXPECT_EQ(c.currentAssetsFailed, 1);
    EXPECT_TRUE(log.ContainsSubstring("Could not delete invalid file: "));
    // No download is tried while the damaged file still occupies the target's place.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(CollectionTest, AssetsThatCannotLoadDoNotHoldTheRoutineForever) {
    server.ServeError("img/gone.png", 404, "Not Found");
    ExperienceAssetCollection c;
    // Three different reasons to fail: no URL at all, a server that answers 404, and an id that
    // would lead out of the assets folder.
    c.AddTargetsFromExperienceJson(Experience(
        "b3", Json::array({Target("nourl", "", 1), Target("gone", server.Url("img/gone.png"), 1),
                           Target("../bad", "http://127.0.0.1:1/x", 1)})));
    engine::LogCapture log;
    ASSERT_TRUE(LoadAll(c));
    EXPECT_EQ(c.currentAssetsLoaded, 0);
    EXPECT_EQ(c.currentAssetsFailed, 3);
    EXPECT_TRUE(log.Contains("Skipping asset because no url"));
    EXPECT_TRUE(log.ContainsSubstring("Error loading image (maybe no image): "));
}

TEST_F(CollectionTest, TheCatalogueRebuildsTheTargetsWithoutTheNetwork) {
    ExperienceAssetCollection none;
    engine::LogCapture log;
    // With no catalogue on disk the result is false, which sets this case apart from a catalogue
    // that lists nothing.
    EXPECT_FALSE(none.LoadFromCatalogue("b4"));
    EXPECT_TRUE(log.Contains("Loading catalogue from: " + Folder("b4") + "asset_collection.json"));

    server.Serve("img/a.png", PngResponse(2, 2));
    server.Serve("img/b.png", PngResponse(4, 2));
    {
        ExperienceAssetCollection online;
        online.AddTargetsFromExperienceJson(
            Experience("b4", Json::array({Target("a", server.Url("img/a.png"), 1),
                                          Target("b", server.Url("img/b.png"), 2)})));
        // Both steps are needed for the offline part: this one writes the catalogue, and the load
        // below writes the target files it names.
        CacheManager::Instance().experiencesCachePool.CleanUpCacheFolder(online);
        ASSERT_TRUE(LoadAll(online));
        ASSERT_EQ(online.currentAssetsLoaded, 2);
    }
    // From here on nothing can be downloaded, so whatever the second collection holds was read
    // from disk.
    server.Stop();
    ExperienceAssetCollection offline;
    ASSERT_TRUE(offline.LoadFromCatalogue("b4"));
    ASSERT_EQ(offline.assets.size(), 2u);
    auto* b = dynamic_cast<TargetImageAsset*>(offline.assets[1].get());
    // The texture is there before the load routine has run, because LoadFromCatalogue already
    // reads the target files.
    ASSERT_TRUE(b && b->targetTexture);
    // The catalogue holds only paths, so the id and the width must have come from the target's own
    // file.
    EXPECT_EQ(b->assetId, "b");
    EXPECT_FLOAT_EQ(b->targetWidth, 2);
    EXPECT_EQ(b->targetTexture->width(), 4);
    // Running the routine on a collection that is already loaded still has to end and count both
    // assets.
    ASSERT_TRUE(LoadAll(offline));
    EXPECT_EQ(offline.currentAssetsLoaded, 2);
}

TEST_F(CollectionTest, AnExperienceWithoutTargetsGetsAnEmptyCatalogueForOfflineVisits) {
    fs::create_directories(Folder("b6") + "assets");
    std::ofstream(Folder("b6") + "assets/stale.imagetarget") << "{}";
    ExperienceAssetCollection online;
    online.AddTargetsFromExperienceJson(Experience("b6", Json::array()));
    ASSERT_TRUE(online.assets.empty());
    auto& pool = CacheManager::Instance().experiencesCachePool;
    pool.CleanUpCacheFolder(online);  // nothing names the folder: nothing is written
    EXPECT_FALSE(fs::exists(Folder("b6") + "asset_collection.json"));
    // An empty collection has no asset to take the folder from, so the caller passes the bundle's
    // id. The catalogue is then written with no items and the stale target is removed.
    pool.CleanUpCacheFolder(online, "b6");
    std::ifstream in(Folder("b6") + "asset_collection.json");
    ASSERT_TRUE(in);
    EXPECT_EQ(Json::parse(in), (Json{{"items", Json::array()}}));
    EXPECT_FALSE(fs::exists(Folder("b6") + "assets/stale.imagetarget"));

    ExperienceAssetCollection offline;
    // An empty catalogue is a success with zero assets, so an offline visit can go ahead.
    EXPECT_TRUE(offline.LoadFromCatalogue("b6"));
    EXPECT_TRUE(offline.assets.empty());
}

TEST_F(CollectionTest, CleanUpRemovesStrayFilesAndTheCatalogueCannotPointElsewhere) {
    fs::create_directories(Folder("b5") + "assets");
    std::ofstream(Folder("b5") + "assets/keep-me.imagetarget") << "{}";
    std::ofstream(Folder("b5") + "assets/old.imagetarget") << "{}";
    ExperienceAssetCollection c;
    // The target has no URL and its file holds only "{}". Clean-up goes by file names and neither
    // loads nor downloads anything.
    c.AddTargetsFromExperienceJson(Experience("b5", Json::array({Target("keep-me", "", 1)})));
    engine::LogCapture log;
    CacheManager::Instance().experiencesCachePool.CleanUpCacheFolder(c);
    EXPECT_TRUE(fs::exists(Folder("b5") + "assets/keep-me.imagetarget"));
    EXPECT_FALSE(fs::exists(Folder("b5") + "assets/old.imagetarget"));
    EXPECT_TRUE(
        log.Contains("File found, not included in asset collection, deleting: old.imagetarget"));

    const std::string outside = app.dataRoot() + "/victim.imagetarget";
    std::ofstream(outside) << "not a target";
    // The first entry has the right extension but lies outside the bundle's folder. The second
    // lies inside it but has an extension that belongs to no known kind.
    std::ofstream(Folder("b5") + "asset_collection.json")
        << Json{{"items", {outside, Folder("b5") + "assets/x.other"}}}.dump();
    ExperienceAssetCollection rebuilt;
    // Entries that can't be used are skipped one by one, so the catalogue as a whole still loads.
    EXPECT_TRUE(rebuilt.LoadFromCatalogue("b5"));
    EXPECT_TRUE(rebuilt.assets.empty());
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(log.Contains("Unknown asset type!"));
}

namespace {

// A kind stored as raw bytes, to drive the generic asset's path.
struct RawAsset : ExperienceAssetCollection::Asset {
    std::string bytes;
    // The extension becomes part of the file name, so asset "r" is stored as r.bin.
    std::string GetExtension() const override { return "bin"; }
    bool LoadAsset(const std::string& path) override {
        // Binary mode keeps the bytes as they are, which the comparison with the served body
        // depends on.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
};

}  // namespace

TEST_F(CollectionTest, GenericAssetsAreDownloadedAsBytesThenReadFromTheirFile) {
    testsupport::FakeResponse raw;
    // The length is given because the text starts with a zero byte. Built from the literal alone,
    // the string would be empty.
    raw.body = std::string("\0\1raw", 5);
    server.Serve("files/r.bin", raw);
    ExperienceAssetCollection c;
    auto asset = std::make_shared<RawAsset>();
    asset->experienceId = "b6";
    asset->assetId = "r";
    asset->url = server.Url("files/r.bin");
    c.assets.push_back(asset);
    // With no URL and no file of its own, this asset must fail without holding up the one before
    // it.
    auto none = std::make_shared<RawAsset>();
    none->experienceId = "b6";
    none->assetId = "nothing";
    c.assets.push_back(none);
    engine::LogCapture log;
    ASSERT_TRUE(LoadAll(c));
    EXPECT_EQ(c.currentAssetsLoaded, 1);
    EXPECT_EQ(c.currentAssetsFailed, 1);
    // The bytes were filled by LoadAsset from the stored file, so equality covers both the write
    // and the read, zero byte included.
    EXPECT_EQ(asset->bytes, raw.body);
    EXPECT_TRUE(fs::exists(Folder("b6") + "assets/r.bin"));
    EXPECT_EQ(log.Count("Loading as generic asset"), 3);  // twice for the download, once skipped
    EXPECT_TRUE(log.Contains("Skipping asset because no url"));
}
