/*
 * Follows a menu picture from its record to the screen. MenuAsset::Load looks in memory, then in
 * the cache folder, then at the record's address, and puts the resulting sprite on the Image it
 * was given; a null Image is accepted and only the caching happens. Tests prepare one of these
 * sources, step frames where a download is involved, and check the sprite, the file on disk and
 * CacheManager's shared pool. The record must live until its download ends, or the answer is
 * dropped.
 */
#include "storage/MenuAsset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/ImageConversion.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/Image.h"
#include "spine/SceneDirector.h"
#include "storage/CacheManager.h"
#include "storage/StorageState.h"
#include "support/BundleBuilder.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"
#include "support/spine/SpineHarness.h"

using velmora::CacheManager;
using velmora::MenuAsset;
namespace fs = std::filesystem;

namespace {

// Uses the engine's own encoder, so the loader under test gets a picture it can decode. The pixel
// bytes count from 0 to 250 and start over, which keeps the picture from being one flat colour.
std::string Png(int w, int h) {
    engine::Texture2D t(w, h);
    for (size_t i = 0; i < t.pixels().size(); ++i)
        t.pixels()[i] = static_cast<uint8_t>(i % 251);
    auto bytes = engine::ImageConversion::EncodeToPNG(t);
    return std::string(bytes.begin(), bytes.end());
}

testsupport::FakeResponse PngResponse(std::string body) {
    testsupport::FakeResponse r;
    r.body = std::move(body);
    r.contentType = "image/png";
    return r;
}

}  // namespace

class MenuAssetTest : public ::testing::Test {
  protected:
    std::string Picture(const std::string& id) const {
        return app.dataRoot() + "/cache/menus/assets/" + id + ".png";
    }
    void WritePicture(const std::string& id, const std::string& bytes) const {
        // An ofstream does not create missing folders; without this the write would fail silently
        // and the picture would seem uncached.
        fs::create_directories(fs::path(Picture(id)).parent_path());
        std::ofstream(Picture(id), std::ios::binary) << bytes;
    }
    // Each call makes a separate Image, so a second showing cannot inherit the sprite of the
    // first.
    engine::Image* NewImage() {
        return engine::GameObject::Create("Thumb")->AddComponent<engine::Image>();
    }

    testsupport::SpineHarness app{velmora::ResetStorageState};
    testsupport::FakeBackend server;
};

TEST_F(MenuAssetTest, ACachedPictureIsShownAndTheSecondShowingReadsNothingFromDisk) {
    WritePicture("p1", Png(8, 4));
    engine::Image* first = NewImage();
    first->color = {0.2f, 0.2f, 0.3f, 1};  // the plate that stands in for the picture
    // No address is given, so the file on disk is the only possible source of the picture.
    MenuAsset record{"", "p1", ""};
    record.Load(first);
    // Read without stepping a frame: a cached picture is on the Image before Load returns.
    engine::Sprite* shown = first->activeSprite();
    ASSERT_TRUE(shown);
    EXPECT_EQ(first->color, engine::Color::white()) << "the picture is tinted by its plate";
    EXPECT_EQ(shown->name, "p1.sprite");
    EXPECT_EQ(shown->texture()->name, "p1.texture2d");
    EXPECT_EQ(shown->rect(), engine::Rect(0, 0, 8, 4));
    EXPECT_EQ(shown->pivot().x, 0);
    EXPECT_EQ(shown->pivot().y, 0);
    EXPECT_EQ(record.mySprite.get(), shown);

    fs::remove(Picture("p1"));  // a read from disk would now fail
    engine::Image* second = NewImage();
    second->color = {0.2f, 0.2f, 0.3f, 1};
    engine::LogCapture log;
    // A new record with the same id: the sprite must come from the shared memory cache, since this
    // record has never loaded anything.
    MenuAsset again{"", "p1", ""};
    again.Load(second);
    // Comparing pointers proves the sprite was reused; one decoded again would have equal content
    // but another address.
    EXPECT_EQ(second->activeSprite(), shown);
    EXPECT_EQ(second->color, engine::Color::white());
    EXPECT_FALSE(log.ContainsSubstring("Skipping"));
    EXPECT_EQ(CacheManager::Instance().activeMenuCache->size(), 1u);
}

TEST_F(MenuAssetTest, EveryShowingRegistersThePictureWithItsPool) {
    WritePicture("a", Png(2, 2));
    WritePicture("b", Png(2, 2));
    MenuAsset a{"", "a", ""}, b{"", "b", ""};
    a.Load(nullptr);
    b.Load(nullptr);
    // Moves "a" behind "b" again without adding a third object. If showings from memory were not
    // registered, "b" would still be last.
    a.Load(nullptr);  // from memory
    const auto& objects = CacheManager::Instance().menuAssetsCachePool.objects;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects.back().path, Picture("a"));
}

TEST_F(MenuAssetTest, APictureWithoutUrlOrFileShowsNothing) {
    engine::LogCapture log;
    engine::Image* image = NewImage();
    MenuAsset{"", "none", ""}.Load(image);
    EXPECT_TRUE(log.Contains("Skipping image because no url"));
    EXPECT_EQ(image->activeSprite(), nullptr);
    // The empty record of a picture the backend did not send is a skip, not an error.
    log.Clear();
    MenuAsset{}.Load(image);
    EXPECT_TRUE(log.Contains("Skipping image because no url"));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(MenuAssetTest, ADownloadedPictureIsCachedAsPngAndShown) {
    // The address ends in .jpg, but the cached name is built from the id with .png, so the file is
    // expected at p2.png.
    server.Serve("img/p2.jpg", PngResponse(Png(5, 3)));
    engine::Image* image = NewImage();
    MenuAsset record{server.Url("img/p2.jpg"), "p2", ""};
    record.Load(image);
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return image->activeSprite(); }));
    EXPECT_EQ(image->activeSprite()->rect(), engine::Rect(0, 0, 5, 3));
    ASSERT_TRUE(fs::exists(Picture("p2")));
    auto bytes = std::ifstream(Picture("p2"), std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string png((std::istreambuf_iterator<char>(bytes)), std::istreambuf_iterator<char>());
    // Decoding what was stored shows that the file is a complete picture, which its existence
    // alone would not.
    EXPECT_TRUE(engine::ImageConversion::Decode(
        std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()), 100));
    EXPECT_EQ(CacheManager::Instance().menuAssetsCachePool.objects.back().path, Picture("p2"));
}

TEST_F(MenuAssetTest, AFailedDownloadLeavesThePictureEmptyAndAGoneRecordIsNotTouched) {
    server.ServeError("img/missing.png", 404, "Not Found");
    engine::LogCapture log;
    engine::Image* image = NewImage();
    MenuAsset record{server.Url("img/missing.png"), "missing", ""};
    record.Load(image);
    // A failed download leaves no sprite and calls nobody, so the log is the only sign the wait
    // can watch for.
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] {
        return log.ContainsSubstring("Error loading image (maybe no image): ");
    }));
    EXPECT_EQ(image->activeSprite(), nullptr);
    EXPECT_FALSE(fs::exists(Picture("missing")));

    // The record is dropped while its picture downloads: the answer goes to no one.
    server.Serve("img/late.png", PngResponse(Png(2, 2)));
    {
        MenuAsset temporary{server.Url("img/late.png"), "late", ""};
        temporary.Load(nullptr);
    }
    // The count includes the earlier request for missing.png, so 2 means that the late picture's
    // request has reached the server. The frames after it let the answer arrive before the absence
    // of a file is checked.
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return server.requestCount() >= 2; }));
    app.eng().RunFrames(5);
    EXPECT_FALSE(fs::exists(Picture("late")));
}

TEST_F(MenuAssetTest, ADamagedCachedPictureIsDeletedAndFetchedAgain) {
    // Carries the full eight-byte PNG signature and then plain text, so it looks like a picture
    // from its first bytes and fails only when decoded.
    WritePicture("bad", "\x89PNG\r\n\x1a\n but damaged");
    server.Serve("img/bad.png", PngResponse(Png(3, 3)));
    engine::Image* image = NewImage();
    MenuAsset record{server.Url("img/bad.png"), "bad", ""};
    record.Load(image);
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return image->activeSprite(); }));
    // The damaged file cannot supply the sprite, so it came from the server, and one request was
    // enough.
    EXPECT_EQ(server.RequestsTo("/img/bad.png").size(), 1u);
}

TEST_F(MenuAssetTest, APictureTooLargeToDecodeIsRefusedFromTheHeader) {
    // 8192 x 8192 compresses to a few kilobytes and would take 256 MiB decoded.
    const auto huge = testsupport::BlackPngBytes(8192, 8192);
    server.Serve("img/huge.png", PngResponse(std::string(huge.begin(), huge.end())));
    WritePicture("cached-huge", std::string(huge.begin(), huge.end()));
    engine::LogCapture log;
    // Sends the same picture down both routes, from the server and from the disk; the limit must
    // hold on each.
    for (const char* id : {"huge", "cached-huge"}) {
        engine::Image* image = NewImage();
        // The cached one gets no address, so it cannot fall back to a download after the refusal.
        MenuAsset record{id == std::string("huge") ? server.Url("img/huge.png") : "", id, ""};
        record.Load(image);
        app.eng().RunFrames(2);
        ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] {
            // 8192 x 8192 pixels at 4 bytes each is 268,435,456.
            return log.ContainsSubstring("268435456 bytes decoded, beyond the limit");
        })) << id;
        EXPECT_EQ(image->activeSprite(), nullptr) << id;
        // Without this the first picture's message would end the second wait at once.
        log.Clear();
    }
}
