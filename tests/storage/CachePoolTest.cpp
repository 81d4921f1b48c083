/*
 * Exercises the size-limited file pools, the count-limited response pools and the manager that
 * owns both, using real files below a temporary data root. A pool keeps its entries from oldest to
 * newest, evicts from the front and saves that order in a JSON index, so many tests check the list
 * in memory and then open a second pool on the same index to see what reached the disk.
 * StartProcess plays the part of an application restart, after which the manager has to open its
 * pools again. The later tests cover damaged indexes, entries that point outside the data root and
 * temporaries left by interrupted writes.
 */
#include "storage/CachePool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "StorageFixture.h"
#include "engine/core/Log.h"
#include "storage/CacheManager.h"
#include "storage/CacheResponsePool.h"
#include "storage/SafeFiles.h"

using velmora::CacheManager;
using velmora::CachePool;
using velmora::CacheResponsePool;
namespace fs = std::filesystem;

class CachePoolTest : public storagetest::StorageFixture {
  protected:
    // Each call opens the same index path, so a second pool made in one test reads whatever the
    // first one saved. With folders set, evicting an entry takes the folder around its file as
    // well.
    CachePool Pool(int64_t limit, bool folders = false) {
        return CachePool(At("/cache/test.json"), limit, folders);
    }
    // Lists the paths in pool order, oldest registration first, which is also the order of
    // eviction.
    static std::vector<std::string> Paths(const CachePool& p) {
        std::vector<std::string> out;
        for (auto& o : p.objects)
            out.push_back(o.path);
        return out;
    }
};

TEST_F(CachePoolTest, ReRegisteringMovesToTheEndWithoutMeasuringAgain) {
    CachePool pool = Pool(1000);
    const std::string a = MakeFile("/cache/a.png", 10);
    const std::string b = MakeFile("/cache/b.png", 20);
    pool.Update(a);
    pool.Update(b);
    MakeFile("/cache/a.png", 300);  // grew on disk; the entry keeps its first size
    pool.Update(a);
    EXPECT_EQ(Paths(pool), (std::vector<std::string>{b, a}));
    EXPECT_EQ(pool.objects.back().size, 10);
    // The sum is 10 + 20. Measuring a.png again would have given 320.
    EXPECT_EQ(pool.TotalSize(), 30);
}

TEST_F(CachePoolTest, EvictsTheOldestUntilItFitsButNeverTheNewest) {
    CachePool pool = Pool(100);
    const std::string a = MakeFile("/cache/a.png", 60);
    const std::string b = MakeFile("/cache/b.png", 50);
    pool.Update(a);
    // 60 + 50 is over the limit of 100, and dropping the older file leaves 50, so eviction stops
    // there.
    pool.Update(b);
    EXPECT_EQ(Paths(pool), (std::vector<std::string>{b}));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));

    // A single file of 150 can't fit into 100. Being the newest entry it stays, and the pool
    // remains over its limit.
    CachePool big(At("/cache/big.json"), 100);
    const std::string c = MakeFile("/cache/c.png", 150);
    big.Update(c);
    EXPECT_EQ(Paths(big), (std::vector<std::string>{c}));
    EXPECT_TRUE(big.IsOverSizeLimit());
    EXPECT_TRUE(fs::exists(c));
}

TEST_F(CachePoolTest, EvictingABundleRemovesItsWholeFolder) {
    CachePool pool = Pool(100, true);
    const std::string first = MakeFile("/cache/experiences/one/one.zorv", 70);
    MakeFile("/cache/experiences/one/assets/t.imagetarget", 5);
    MakeFile("/cache/experiences/one/asset_collection.json", 5);
    const std::string second = MakeFile("/cache/experiences/two/two.zorv", 70);
    pool.Update(first);
    // The two bundles alone come to 140 against a limit of 100, so the first is evicted. The
    // target and the catalogue beside it were never registered themselves and go only because the
    // pool works on folders.
    pool.Update(second);
    EXPECT_FALSE(fs::exists(At("/cache/experiences/one")));
    EXPECT_TRUE(fs::exists(second));
    EXPECT_EQ(Paths(pool), (std::vector<std::string>{second}));
}

TEST_F(CachePoolTest, DeleteReturnsTheSizeFreedAndZeroForUnknownPaths) {
    CachePool pool = Pool(1000);
    const std::string a = MakeFile("/cache/a.png", 42);
    pool.Update(a);
    // An unknown path frees nothing and leaves the registered entry alone, which the next call
    // then deletes.
    EXPECT_EQ(pool.Delete(At("/cache/other.png")), 0);
    EXPECT_EQ(pool.Delete(a), 42);
    EXPECT_TRUE(pool.objects.empty());
    EXPECT_FALSE(fs::exists(a));
}

TEST_F(CachePoolTest, AMissingFileIsNotRegistered) {
    CachePool pool = Pool(1000);
    engine::LogCapture log;
    pool.Update(At("/cache/nothing.png"));
    EXPECT_TRUE(pool.objects.empty());
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
    // A refused registration doesn't save, so no index appears either.
    EXPECT_FALSE(fs::exists(At("/cache/test.json")));
}

TEST_F(CachePoolTest, TheIndexFileKeepsOrderAndSizesAcrossARestart) {
    const std::string a = MakeFile("/cache/a.png", 11);
    const std::string b = MakeFile("/cache/b.png", 22);
    {
        CachePool pool = Pool(1000);
        pool.Update(a);
        pool.Update(b);
        // Registering a again puts it behind b, and the index must record that order rather than
        // the order of first registration.
        pool.Update(a);
    }
    // The text is compared byte for byte, so the key order and the compact form are part of what
    // is checked.
    EXPECT_EQ(Read(At("/cache/test.json")), "{\"objects\":[{\"size\":22,\"path\":\"" + b +
                                                "\"},{\"size\":11,\"path\":\"" + a + "\"}]}");
    CachePool again = Pool(1000);
    EXPECT_EQ(Paths(again), (std::vector<std::string>{b, a}));
    EXPECT_EQ(again.TotalSize(), 33);
    EXPECT_EQ(again.ReadableSize(), "33.0 bytes");
    // A limit of 1000 bytes is already shown in KB, although it is less than 1024.
    EXPECT_EQ(again.ReadableMaxSize(), "1.0 KB");
    // The quote, backslash, two-byte character and tab must all come back unchanged after being
    // escaped in the index.
    const std::string odd = MakeFile("/cache/q\"uo\\te \xc3\xbc\t.png", 3);
    again.Update(odd);
    again.Update(At("/cache/bad\xff.png"));  // cannot be written into a JSON index
    // Both checks open a fresh pool, so they see the file and not the memory of the pool above.
    // The three entries are b, a and the odd name.
    EXPECT_EQ(Pool(1000).objects.back().path, odd);
    EXPECT_EQ(Pool(1000).objects.size(), 3u);
}

// Inside a batch the index waits: nothing is written until the outermost batch ends, and then
// once, with every registration of the batch in order; a batch with none writes nothing.
TEST_F(CachePoolTest, ABatchWritesTheIndexOnceWhenItEnds) {
    const std::string a = MakeFile("/cache/a.png", 11);
    const std::string b = MakeFile("/cache/b.png", 22);
    const std::string index = At("/cache/test.json");
    CachePool pool = Pool(1000);
    {
        CachePool::SaveBatch outer(pool);
        {
            CachePool::SaveBatch inner(pool);
            pool.Update(a);
            pool.Update(b);
        }
        EXPECT_FALSE(fs::exists(index)) << "written before the outer batch ended";
        // Still inside the outer batch, this moves a behind b. The single write at the end must
        // therefore hold b, a and not the order reached when the inner batch ended.
        pool.Update(a);
    }
    EXPECT_EQ(Paths(Pool(1000)), (std::vector<std::string>{b, a}));
    // With the index gone, any write shows up as a new file.
    fs::remove(index);
    { CachePool::SaveBatch unused(pool); }
    EXPECT_FALSE(fs::exists(index)) << "a batch without registrations wrote the index";
    pool.Update(b);  // outside a batch, at once again
    // The pool still held b, a in memory, so registering b gives a, b. The write contains the
    // whole list, not just the entry that changed.
    EXPECT_EQ(Paths(Pool(1000)), (std::vector<std::string>{a, b}));
}

TEST_F(CachePoolTest, ADamagedIndexIsOneWarningAndAnEmptyStart) {
    // The cases are broken syntax, a root that is no object, a size of the wrong kind, a number
    // too large for a double, an integer one past the unsigned 64-bit range, and nesting deep
    // enough to exhaust the stack of a parser that recurses.
    const std::string texts[] = {
        "{not json",
        "[1,2,3]",
        "{\"objects\":[{\"size\":\"big\",\"path\":\"x\"}]}",
        "{\"objects\":[{\"size\":1e999,\"path\":\"x\"}]}",
        "{\"objects\":[{\"size\":18446744073709551616,\"path\":\"x\"}]}",
        std::string(100000, '['),
    };
    for (const std::string& text : texts) {
        WriteText("/cache/test.json", text);
        engine::LogCapture log;
        CachePool pool = Pool(1000);
        // The last text is 100,000 characters long, so failure messages show only the start.
        EXPECT_TRUE(pool.objects.empty()) << text.substr(0, 40);
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1) << text.substr(0, 40);
        // The check for an empty log avoids reading entry 0 when nothing was logged, a case the
        // count above already reports.
        EXPECT_TRUE(log.entries().empty() ||
                    log.entries()[0].text.find(At("/cache/test.json")) != std::string::npos);
    }
}

TEST_F(CachePoolTest, EntriesOutsideTheDataRootAreNeverDeleted) {
    testsupport::TempDir outside;
    const std::string victim = (outside.path() / "keep" / "keep.zorv").string();
    fs::create_directories(outside.path() / "keep");
    std::ofstream(victim) << std::string(80, 'v');
    // The index is written by hand because its paths are only text from a file: one names a bundle
    // outside the data root, the other a file placed directly in it.
    WriteText("/cache/test.json", "{\"objects\":[{\"size\":80,\"path\":\"" + victim +
                                      "\"},{\"size\":45,\"path\":\"" + root() + "/x.zorv\"}]}");
    // The recorded sizes with the new file make 80 + 45 + 10 = 135. Evicting the first leaves 55,
    // still over 50, so the second is evicted too and both forbidden folders come up for deletion.
    CachePool pool = Pool(50, true);
    const std::string mine = MakeFile("/cache/experiences/m/m.zorv", 10);
    engine::LogCapture log;
    pool.Update(mine);
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_TRUE(fs::exists(root()));  // the second entry's folder is the data root itself
    // The refused entries leave the pool even though their files stay, so they can't block later
    // evictions.
    EXPECT_EQ(Paths(pool), (std::vector<std::string>{mine}));
    // One warning for each of the two refused deletions.
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 2);
}

TEST_F(CachePoolTest, ResponsesKeepTheNewestHundredAndRefreshOnStore) {
    // The limit counts entries here, while for file pools it counts bytes.
    CacheResponsePool pool(At("/cache/responses/channelKeywords.json"), 100);
    for (int i = 0; i < 100; ++i)
        pool.Update("k" + std::to_string(i), "r" + std::to_string(i));
    pool.Update("k0", "fresh");  // refreshed and now the newest, so k1 is the oldest
    // k100 is the 101st distinct query, which pushes out exactly one entry.
    pool.Update("k100", "r100");
    EXPECT_EQ(pool.objects.size(), 100u);
    EXPECT_FALSE(pool.Retrieve("k1").has_value());
    EXPECT_EQ(pool.Retrieve("k0").value_or(""), "fresh");
    // Reading k0 just above didn't move it: k100 is still last. Storing refreshes an entry,
    // retrieving doesn't.
    EXPECT_EQ(pool.objects.back().query, "k100");
    EXPECT_EQ(pool.objects.front().query, "k2");
    EXPECT_FALSE(pool.Retrieve("K2").has_value());  // queries match exactly

    // One response is a number too large for a double and one query is of the wrong kind. Each
    // must discard the whole file with one warning.
    for (const char* damaged : {R"({"objects":[{"query":"k","response":1e999}]})",
                                R"({"objects":[{"query":5,"response":"r"}]})"}) {
        WriteText("/cache/responses/damaged.json", damaged);
        engine::LogCapture log;
        CacheResponsePool broken(At("/cache/responses/damaged.json"), 100);
        EXPECT_TRUE(broken.objects.empty()) << damaged;
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1) << damaged;
    }

    CacheResponsePool again(At("/cache/responses/channelKeywords.json"), 100);
    ASSERT_EQ(again.objects.size(), 100u);
    EXPECT_EQ(again.objects.front().query, "k2");
    // The entries k2 to k99 fill positions 0 to 97, so the refreshed k0 is at 98 and k100 at 99.
    EXPECT_EQ(again.objects[98].query, "k0");
    EXPECT_EQ(again.Retrieve("k0").value_or(""), "fresh");
}

TEST_F(CachePoolTest, TheManagerReopensItsPoolsAfterARestart) {
    const std::string pic = MakeFile("/cache/menus/assets/p.png", 5);
    const std::string menu = MakeFile("/cache/menus/m.json", 7);
    {
        // The reference lives only in this block, so it can't be used by mistake after the restart
        // below.
        auto& m = CacheManager::Instance();
        engine::LogCapture log;
        m.Cache(m.menuAssetsCachePool, pic);
        m.Cache(m.menusCachePool, menu);
        m.Cache(m.codesCacheResponsePool, "ABC", "{\"id\":1}");
        // The units step by 1024: 50,000,000 bytes come out as 47.7 MB and 1,000,000 bytes as
        // 976.6 KB.
        EXPECT_TRUE(log.Contains("Menu Assets cache at 5.0 bytes/47.7 MB"));
        EXPECT_TRUE(log.Contains("Menus cache at 7.0 bytes/976.6 KB"));
    }
    StartProcess();
    auto& m = CacheManager::Instance();
    EXPECT_EQ(m.menuAssetsCachePool.objects.size(), 1u);
    EXPECT_EQ(m.menusCachePool.TotalSize(), 7);
    EXPECT_EQ(m.codesCacheResponsePool.Retrieve("ABC").value_or(""), "{\"id\":1}");
    EXPECT_EQ(m.experiencesCachePool.sizeLimit, 1'000'000'000);
    EXPECT_TRUE(m.experiencesCachePool.usesFolder);
    EXPECT_EQ(m.codesCacheResponsePool.sizeLimit, 200);
    EXPECT_EQ(m.experienceKeywordsCacheResponsePool.myPath,
              At("/cache/responses/experienceKeywords.json"));
}

// Downloads and index writes killed part way leave their temporaries; opening the pools
// removes them, so the disk holds what the pools count. A write still in progress (a download
// started before the pools' first use) is locked and kept.
TEST_F(CachePoolTest, OpeningThePoolsRemovesStaleTemporariesButNotOnesInUse) {
    const std::string bundle = MakeFile("/cache/experiences/d1/d1.zorv", 100);
    CacheManager::Instance().Cache(CacheManager::Instance().experiencesCachePool, bundle);
    // The pools were opened by the line above. Only after a new start does the next use open them
    // again and look for leftovers.
    StartProcess();

    const std::vector<std::string> stale = {
        MakeFile("/cache/experiences/d2/.d2.zorv.tmp-AbC123", 4000),
        MakeFile("/cache/experiences/d1/assets/.t1.imagetarget.tmp-x1Y2z3", 300),
        MakeFile("/cache/.experiences.json.tmp-QwErTy", 20),
        MakeFile("/cache/responses/.codes.json.tmp-000000", 20),
        MakeFile("/cache/menus/assets/.p.png.tmp-abcdef", 50),
    };
    const std::vector<std::string> kept = {
        MakeFile("/cache/menus/.m.json.tmp-AbC12", 7),   // not mkstemp's six
        MakeFile("/cache/menus/m.json.tmp-AbC123", 7),   // no leading dot
        MakeFile("/cache/menus/.m.json.tmp-AbC-23", 7),  // not letters and digits
        MakeFile("/.data.json.tmp-AbC123", 7),           // not the pools' (the lists' own)
    };
    // A link is neither followed nor removed.
    testsupport::TempDir elsewhere;
    const std::string victim = (elsewhere.path() / "victim").string();
    std::ofstream(victim) << "keep";
    // The name fits the pattern of a temporary in full, so being a link is the only thing that
    // keeps it.
    const std::string link = At("/cache/menus/.link.png.tmp-LnK123");
    fs::create_symlink(victim, link);
    // A download in progress: its temporary is locked until it is renamed into place.
    auto opened = velmora::storage::TempFileWriter::Open(At("/cache/experiences/d4/d4.zorv"));
    ASSERT_TRUE(opened) << opened.error();
    velmora::storage::TempFileWriter& live = **opened;
    ASSERT_TRUE(live.Write("partial", 7));

    engine::LogCapture log;
    // This first use since the restart opens the pools and runs the removal, so the leftovers, the
    // link and the open writer all have to be in place before it.
    auto& m = CacheManager::Instance();
    for (const std::string& p : stale)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const std::string& p : kept)
        EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_TRUE(fs::exists(live.path())) << "a temporary being written must stay";
    // The bytes are 4000 + 300 + 20 + 20 + 50 = 4390. Files kept for any reason are not in the
    // count.
    EXPECT_TRUE(
        log.Contains("Removed 5 stale temporary file(s) of 4390 bytes left by an "
                     "interrupted write in " +
                     At("/cache")));

    // The bundles' folders now hold what the pool counts (the unfinished download aside).
    int64_t onDisk = 0;
    for (const auto& e : fs::recursive_directory_iterator(At("/cache/experiences"))) {
        if (e.is_regular_file() && e.path() != live.path())
            onDisk += static_cast<int64_t>(e.file_size());
    }
    // Only d1.zorv is left to count, because the leftovers in d1 and d2 are gone.
    EXPECT_EQ(onDisk, 100);
    EXPECT_EQ(m.experiencesCachePool.TotalSize(), onDisk);

    // The commit renames the temporary, so it succeeds only if the removal left that file in
    // place.
    EXPECT_TRUE(live.Commit(velmora::storage::Durability::Rename));
    EXPECT_EQ(Read(At("/cache/experiences/d4/d4.zorv")), "partial");
}
