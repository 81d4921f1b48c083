/*
 * Drives ExperienceAsset::Download from request to outcome: tests set up the fake backend, start a
 * download, then step engine frames until a result, a progress report or a queued error appears.
 * Outcomes are judged from outside, by the files in the cache folder, the objects in the
 * experiences pool, the requests the server saw and AppManager's error string. The pool and that
 * string are reached through singletons, so the fixture hands ResetStorageState to its harness,
 * and tests clear the string between cases so that an old message cannot pass for a new one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "spine/AppManager.h"
#include "spine/SceneDirector.h"
#include "storage/CacheManager.h"
#include "storage/ExperienceAsset.h"
#include "storage/StorageState.h"
#include "support/FakeBackend.h"
#include "support/WebPump.h"
#include "support/spine/SpineHarness.h"

using velmora::CacheManager;
using velmora::ExperienceAsset;
namespace fs = std::filesystem;

class ExperienceAssetDownload : public ::testing::Test {
  protected:
    // Mirrors the cache layout, one folder per id with a file named after the id again: "b1" gives
    // cache/experiences/b1/b1.zorv under the data root. Tests compare this with the pool's path as
    // text, so the spelling must match exactly.
    std::string Bundle(const std::string& id) const {
        return app.dataRoot() + "/cache/experiences/" + id + "/" + id + ".zorv";
    }
    // Gives "" both when nothing is queued and when there is no AppManager, so tests can poll it
    // without a null check.
    std::string QueuedError() const {
        auto* m = velmora::AppManager::Instance();
        return m ? m->newErrorString : "";
    }
    // Files in the bundle's folder, temporary ones included.
    int FilesIn(const std::string& id) const {
        const std::string folder = app.dataRoot() + "/cache/experiences/" + id;
        // directory_iterator throws on a missing folder, so a download that never made one counts
        // as 0 files.
        if (!fs::exists(folder)) return 0;
        int n = 0;
        for ([[maybe_unused]] auto& e : fs::directory_iterator(folder))
            ++n;
        return n;
    }

    // Declared before the server, so the engine is up first and torn down last.
    testsupport::SpineHarness app{velmora::ResetStorageState};
    testsupport::FakeBackend server;
};

TEST_F(ExperienceAssetDownload, DownloadsIntoTheCacheThenAnswersCachedWithoutARequest) {
    testsupport::FakeResponse body;
    body.generatedBytes = 300000;
    body.contentType = "application/octet-stream";
    server.Serve("files/b1.zorv", body);
    ExperienceAsset asset{server.Url("files/b1.zorv"), "b1", "t"};
    // A vector rather than a string, so a callback that had fired twice by the time of the check
    // would show as two entries.
    std::vector<std::string> results;
    std::vector<std::pair<bool, float>> progress;
    asset.Download([&](const std::string& r) { results.push_back(r); },
                   [&](bool d, float p) { progress.emplace_back(d, p); });
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return !results.empty(); }));
    EXPECT_EQ(results, std::vector<std::string>{"downloaded"});
    ASSERT_EQ(fs::file_size(Bundle("b1")), 300000u);
    EXPECT_EQ(FilesIn("b1"), 1);
    // front() and back() need a non-empty vector, and two is the least that can hold both the
    // opening 0.0 and the closing 1.0. The true marks a download; loads report false.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), std::make_pair(true, 0.0f));
    EXPECT_EQ(progress.back(), std::make_pair(true, 1.0f));
    auto& pool = CacheManager::Instance().experiencesCachePool;
    ASSERT_EQ(pool.objects.size(), 1u);
    EXPECT_EQ(pool.objects[0].path, Bundle("b1"));
    EXPECT_EQ(pool.objects[0].size, 300000);
    // Plain GETs: none of the backend's headers go to file storage.
    auto sent = server.RequestsTo("/files/b1.zorv");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].HasHeader("Authorization"));
    EXPECT_FALSE(sent[0].HasHeader("version"));

    // Same id and address with a different third value, "newer" instead of "t": the stored file
    // still answers "cached".
    ExperienceAsset again{server.Url("files/b1.zorv"), "b1", "newer"};
    std::string second;
    again.Download([&](const std::string& r) { second = r; }, {});
    EXPECT_EQ(second, "cached");  // at once
    // Gives a request started behind the cached answer time to reach the server; the count must
    // stay at the 1 of the first download.
    app.eng().RunFrames(3);
    EXPECT_EQ(server.RequestsTo("/files/b1.zorv").size(), 1u);
}

TEST_F(ExperienceAssetDownload, CancelEndsWithoutCallbackAndLeavesNoFile) {
    testsupport::FakeResponse slow;
    // 4 MiB in 64 KiB chunks is 64 chunks; at 20 ms each the body lasts about 1.3 seconds, so the
    // transfer is far from done when the first progress above zero arrives.
    slow.generatedBytes = 4 << 20;
    slow.chunkSize = 64 << 10;
    slow.chunkDelay = std::chrono::milliseconds(20);
    server.Serve("files/slow.zorv", slow);
    ExperienceAsset asset{server.Url("files/slow.zorv"), "slow", ""};
    int calls = 0;
    float last = 0;
    asset.Download([&](const std::string&) { ++calls; }, [&](bool, float p) { last = p; });
    // Waits for more than just any report: the opening one carries 0.0 and proves no byte
    // received, so the temporary file might not be there to count.
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return last > 0; }));
    EXPECT_EQ(FilesIn("slow"), 1);  // the temporary file, under a name no reader looks for
    asset.CancelDownload();
    app.eng().RunFrames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fs::exists(Bundle("slow")));
    EXPECT_EQ(FilesIn("slow"), 0);
    EXPECT_TRUE(CacheManager::Instance().experiencesCachePool.objects.empty());
    // A cancel is not a failure: neither the callback nor the user's error message hears of it.
    EXPECT_EQ(QueuedError(), "");
}

TEST_F(ExperienceAssetDownload, ACancelInTheLastFramesStillReportsNothing) {
    // The transfer is complete, but the routine has frames to go before it calls back: a cancel
    // then (on the final progress report, or once the file is in place) must still win.
    for (int framesAfterLastProgress : {0, 1}) {
        SCOPED_TRACE(framesAfterLastProgress);
        // The passes use separate ids, late0 and late1, so a file kept by one cannot turn the
        // other's download into "cached".
        const std::string id = "late" + std::to_string(framesAfterLastProgress);
        server.ServeJson("files/" + id + ".zorv", "{}");
        ExperienceAsset asset{server.Url("files/" + id + ".zorv"), id, ""};
        int calls = 0;
        bool complete = false;
        asset.Download([&](const std::string&) { ++calls; },
                       [&](bool, float p) {
                           // The flag makes only the first 1.0 report count. In pass 0 the cancel
                           // is issued from inside the progress callback, so the asset is
                           // re-entered while it is still reporting.
                           if (p == 1.0f && !complete) {
                               complete = true;
                               if (framesAfterLastProgress == 0) asset.CancelDownload();
                           }
                       });
        ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return complete; }));
        if (framesAfterLastProgress > 0) {
            // One frame on, the file has its final name but the result callback is still pending.
            // The two asserts pin that moment, so a change in the routine's frame count fails here
            // instead of quietly testing another moment.
            app.eng().RunFrames(framesAfterLastProgress);
            ASSERT_EQ(calls, 0);
            ASSERT_TRUE(fs::exists(Bundle(id)));  // written, not yet reported
            asset.CancelDownload();
        }
        app.eng().RunFrames(5);
        EXPECT_EQ(calls, 0);
        const auto& pool = CacheManager::Instance().experiencesCachePool.objects;
        // Sought by path rather than by count, because the pool is shared by both passes.
        const bool pooled = std::any_of(pool.begin(), pool.end(),
                                        [&](const auto& o) { return o.path == Bundle(id); });
        if (framesAfterLastProgress == 0) {
            EXPECT_EQ(FilesIn(id), 0);
            EXPECT_FALSE(pooled);
        } else {
            // Already complete: kept and accounted for, so the next download answers "cached".
            EXPECT_EQ(FilesIn(id), 1);
            EXPECT_TRUE(pooled);
        }
    }
}

TEST_F(ExperienceAssetDownload, FailuresReportToTheUserAndLeaveNoFile) {
    server.ServeError("files/missing.zorv", 404, "Not Found");
    engine::LogCapture log;
    int calls = 0;
    ExperienceAsset missing{server.Url("files/missing.zorv"), "m", ""};
    missing.Download([&](const std::string&) { ++calls; }, {});
    // A failed download never calls the result callback, so the wait has to watch the queued error
    // instead.
    ASSERT_TRUE(testsupport::StepUntil(app.eng(), [&] { return !QueuedError().empty(); }));
    EXPECT_EQ(QueuedError(), "Could not download experience");
    EXPECT_TRUE(log.ContainsSubstring("Error downloading zorv: HTTP/1.1 404"));
    EXPECT_EQ(FilesIn("m"), 0);

    velmora::AppManager::Instance()->newErrorString.clear();
    ExperienceAsset noUrl{"", "nourl", ""};
    // No frame is stepped before the checks: a missing address is reported before Download
    // returns.
    noUrl.Download([&](const std::string&) { ++calls; }, {});
    EXPECT_EQ(QueuedError(), "Error: no url for zorv nourl");
    EXPECT_TRUE(log.Contains("Error: no url for zorv nourl"));

    // Neither an id nor an address: the missing address is what the user is told.
    velmora::AppManager::Instance()->newErrorString.clear();
    ExperienceAsset empty{"", "", ""};
    empty.Download([&](const std::string&) { ++calls; }, {});
    EXPECT_EQ(QueuedError(), "Error: no url for zorv ");
    EXPECT_EQ(calls, 0);
}

TEST_F(ExperienceAssetDownload, AnIdThatCouldLeaveTheCacheFolderIsNeverRequested) {
    // The address is served and valid, so only the id can be the reason for a refusal, and a
    // request that slipped through would be counted.
    server.ServeJson("files/x.zorv", "{}");
    for (const std::string id : {"../../escape", "a/b", "..", ".", ""}) {
        velmora::AppManager::Instance()->newErrorString.clear();
        ExperienceAsset asset{server.Url("files/x.zorv"), id, ""};
        int calls = 0;
        asset.Download([&](const std::string&) { ++calls; }, {});
        EXPECT_EQ(QueuedError(), "Could not download experience") << id;
        app.eng().RunFrames(3);
        EXPECT_EQ(calls, 0) << id;
    }
    EXPECT_EQ(server.requestCount(), 0u);
    // From cache/experiences, "../../escape" climbs two levels and would land in this folder of
    // the data root.
    EXPECT_FALSE(fs::exists(app.dataRoot() + "/escape"));
}
