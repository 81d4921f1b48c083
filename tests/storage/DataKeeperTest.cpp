/*
 * Checks the keeper of the user's favourite, watchlist and history lists: which file it uses, when
 * it saves and what it does with a file it can't read. The stored brand id selects the file, and
 * UpdateDataInstance makes a running keeper follow a change of that id. The tests read the JSON
 * text directly or start a new process and make another keeper, so that results come from disk and
 * not from memory. Damaged files, leftover temporaries and a brand id holding a path are covered
 * as well.
 */
#include "storage/DataKeeper.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "StorageFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "spine/SceneDirector.h"
#include "spine/SettingsKeys.h"

using engine::StoredSettings;
using velmora::DataKeeper;
namespace fs = std::filesystem;
namespace keys = velmora::keys;

class DataKeeperTest : public storagetest::StorageFixture {
  protected:
    // Adding the component is enough to make it the current Instance and to give it a data path,
    // so settings, files and log captures that should affect the opening must be prepared before
    // this call.
    DataKeeper* MakeKeeper() {
        return engine::GameObject::Create("DataKeeper")->AddComponent<DataKeeper>();
    }
};

TEST_F(DataKeeperTest, ListsFollowTheSignedInBrandAndTheSharedFileStaysIntact) {
    DataKeeper* keeper = MakeKeeper();
    ASSERT_EQ(DataKeeper::Instance(), keeper);
    EXPECT_EQ(keeper->dataPath, At("/data.json"));
    keeper->AddFavoriteChannel("shared-channel");

    EXPECT_TRUE(StoredSettings::SetString(keys::brand_id, "B"));
    // Changing the setting and switching the lists are two steps. After this call the shared
    // favourites are out of view but still in their own file.
    keeper->UpdateDataInstance();
    EXPECT_EQ(keeper->dataPath, At("/data_B.json"));
    EXPECT_FALSE(keeper->IsFavoriteChannel("shared-channel"));
    keeper->AddFavoriteExperience("brand-exp");
    EXPECT_TRUE(fs::exists(At("/data_B.json")));

    EXPECT_TRUE(StoredSettings::DeleteKey(keys::brand_id));
    keeper->UpdateDataInstance();
    EXPECT_EQ(keeper->dataPath, At("/data.json"));
    // Both directions are checked: the shared entry is back, and the brand's entry didn't leak
    // into the shared lists.
    EXPECT_TRUE(keeper->IsFavoriteChannel("shared-channel"));
    EXPECT_FALSE(keeper->IsFavoriteExperience("brand-exp"));

    // A brand stored with an empty id still has a file of its own.
    EXPECT_TRUE(StoredSettings::SetString(keys::brand_id, ""));
    keeper->UpdateDataInstance();
    EXPECT_EQ(keeper->dataPath, At("/data_.json"));
}

TEST_F(DataKeeperTest, EveryChangeIsWrittenAtOnceInTheListFormat) {
    DataKeeper* keeper = MakeKeeper();
    keeper->AddFavoriteChannel("c1");
    keeper->AddFavoriteChannel("c2");
    keeper->AddFavoriteChannel("c1");
    // Duplicates are kept, so the list is c1, c2, c1 at this point. Removing the first c1 leaves
    // c2, c1, and c1 still counts as a favourite after the restart below.
    keeper->RemoveFavoriteChannel("c1");  // the first occurrence only
    keeper->AddHistoryExperience("h1");
    keeper->AddWatchlistExperience("w1");
    keeper->AddFavoriteExperience("e1");
    keeper->RemoveWatchlistExperience("w1");
    // No save was requested. The comparison is exact, so it also fixes the key order and shows
    // that empty lists are written as empty arrays.
    EXPECT_EQ(Read(At("/data.json")),
              "{\"favoriteChannels\":[\"c2\",\"c1\"],\"favoriteExperiences\":[\"e1\"],"
              "\"watchlistExperiences\":[],\"watchlistChannels\":[],"
              "\"historyExperiences\":[\"h1\"]}");

    StartProcess();
    DataKeeper* again = MakeKeeper();
    EXPECT_TRUE(again->IsFavoriteChannel("c1"));
    EXPECT_TRUE(again->IsFavoriteChannel("c2"));
    EXPECT_TRUE(again->IsFavoriteExperience("e1"));
    EXPECT_EQ(again->data->historyExperiences, std::vector<std::string>{"h1"});
    again->ClearData();
    EXPECT_FALSE(again->IsFavoriteChannel("c2"));
    // Clearing must reach the disk too. Without this restart the check would only prove that
    // memory was emptied.
    StartProcess();
    EXPECT_FALSE(MakeKeeper()->IsFavoriteChannel("c2"));
}

TEST_F(DataKeeperTest, ADamagedFileIsKeptAsideAndTheListsStartEmpty) {
    // A wrong kind of value, and a number no double holds (the JSON library's range error).
    for (const std::string damaged :
         {"{\"favoriteChannels\":[\"c1\", 7]}", "{\"favoriteChannels\":[\"c1\"],\"x\":1e999}"}) {
        StartProcess();
        // The first round leaves its copy behind. Removing it makes sure that the second round's
        // copy is really new.
        fs::remove(At("/data.json.corrupt"));
        WriteText("/data.json", damaged);
        engine::LogCapture log;
        DataKeeper* keeper = MakeKeeper();
        EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1) << damaged;
        EXPECT_TRUE(keeper->data.has_value());
        EXPECT_FALSE(keeper->IsFavoriteChannel("c1"));
        EXPECT_EQ(Read(At("/data.json.corrupt")), damaged);
        // Saving the fresh lists creates data.json again and must not touch the copy set aside,
        // which holds the only remains of the old lists.
        keeper->AddFavoriteChannel("c9");
        EXPECT_EQ(Read(At("/data.json.corrupt")), damaged);
        EXPECT_TRUE(fs::exists(At("/data.json")));
    }
}

// Saves killed part way leave temporaries beside the lists; the keeper removes those of the
// lists (every brand's) when it opens them, and nothing else.
TEST_F(DataKeeperTest, OpeningTheListsRemovesTheirStaleTemporaries) {
    const std::vector<std::string> stale = {MakeFile("/.data.json.tmp-AAAAAA", 30),
                                            MakeFile("/.data_b1.json.tmp-bbb111", 30)};
    // Each name misses in one respect: a different stem, a different extension, or a folder below
    // the one that holds the lists.
    const std::vector<std::string> kept = {MakeFile("/.settings.sqlite.tmp-CCCCCC", 3),
                                           MakeFile("/.data.txt.tmp-DDDDDD", 3),
                                           MakeFile("/cache/.data.json.tmp-EEEEEE", 3)};
    engine::LogCapture log;
    DataKeeper* keeper = MakeKeeper();
    for (const std::string& p : stale)
        EXPECT_FALSE(fs::exists(p)) << p;
    for (const std::string& p : kept)
        EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(log.ContainsSubstring("Removed 2 stale temporary file(s) of 60 bytes"));
    keeper->AddFavoriteChannel("c1");  // a save leaves no temporary behind
    for (const auto& e : fs::directory_iterator(root()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".data.json.tmp-")) << e.path();
}

TEST_F(DataKeeperTest, ABrandIdThatCouldLeaveTheFolderNeverNamesAFile) {
    // Placed between "data_" and ".json", this id would give a path that climbs out of the data
    // folder.
    EXPECT_TRUE(StoredSettings::SetString(keys::brand_id, "../../outside"));
    engine::LogCapture log;
    DataKeeper* keeper = MakeKeeper();
    // The empty path stands for having no file, so later changes succeed in memory and write
    // nothing.
    EXPECT_EQ(keeper->dataPath, "");
    EXPECT_GE(log.CountLevel(engine::LogLevel::Error), 1);
    keeper->AddFavoriteChannel("c1");  // kept in memory for this run
    EXPECT_TRUE(keeper->IsFavoriteChannel("c1"));
    // Counts every entry below the root whose name starts with "data", at any depth, so a list
    // file saved in a subfolder would be noticed too.
    int files = 0;
    for (auto& e : fs::recursive_directory_iterator(root()))
        files += e.path().filename().string().starts_with("data") ? 1 : 0;
    EXPECT_EQ(files, 0);
}
