#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/settings/StoredSettings.h"
#include "support/TempDir.h"

using namespace engine;

TEST(StoredSettings, AbsentReadsAsZeroOrEmptyAndValuesPersistAcrossRuns) {
    testsupport::TempDir dir;
    {
        Engine eng({.dataRoot = dir.str()});
        InstallSettingsStore(eng);
        EXPECT_EQ(StoredSettings::GetInt("LastServer"), 0);
        EXPECT_EQ(StoredSettings::GetString("GUID"), "");
        EXPECT_FALSE(StoredSettings::HasKey("LastServer"));
        StoredSettings::SetInt("LastServer", 1);
        StoredSettings::SetString("GUID", "abc");
        StoredSettings::SetString("gone", "x");
        StoredSettings::DeleteKey("gone");
    }
    Engine eng({.dataRoot = dir.str()});
    InstallSettingsStore(eng);
    EXPECT_EQ(StoredSettings::GetInt("LastServer"), 1);
    EXPECT_EQ(StoredSettings::GetString("GUID"), "abc");
    EXPECT_FALSE(StoredSettings::HasKey("gone"));
    // A text entry read as an integer is absent as an integer, and the other way round.
    EXPECT_EQ(StoredSettings::GetInt("GUID", -5), -5);
    EXPECT_EQ(StoredSettings::GetString("LastServer", "d"), "d");

    struct stat st {};
    ASSERT_EQ(::stat(dir.str().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat((dir.str() + "/" + SettingsStore::kFileName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST(StoredSettings, WithoutAnInstalledStoreTheyLiveInMemory) {
    struct Case {
        bool dataRoot;
        int errors;  // a data root without a store is a host that forgot to install it
    };
    for (const Case& c : {Case{false, 0}, Case{true, 1}}) {
        testsupport::TempDir dir;
        LogCapture log;
        {
            Engine eng({.dataRoot = c.dataRoot ? dir.str() : ""});
            StoredSettings::SetInt("k", 7);
            EXPECT_EQ(StoredSettings::GetInt("k"), 7);
        }
        EXPECT_EQ(log.CountLevel(LogLevel::Error), c.errors) << c.dataRoot;
        EXPECT_FALSE(std::filesystem::exists(dir.str() + "/" + SettingsStore::kFileName));
        Engine eng({.dataRoot = c.dataRoot ? dir.str() : ""});
        InstallSettingsStore(eng);
        EXPECT_FALSE(StoredSettings::HasKey("k")) << c.dataRoot;
    }
}

namespace {
// Writes a setting from its last hooks, as app code saving state at quit does.
struct SavesAtExit : Component {
    void OnApplicationQuit() override { StoredSettings::SetInt("quit", 1); }
    void OnDestroy() override { StoredSettings::SetInt("destroyed", 1); }
};
}  // namespace

TEST(StoredSettings, TheStoreOutlivesTheObjectsLastHooks) {
    testsupport::TempDir dir;
    {
        Engine eng({.dataRoot = dir.str()});
        InstallSettingsStore(eng);
        eng.RegisterScene(0, "s",
                          [](Scene&) { GameObject::Create("saver")->AddComponent<SavesAtExit>(); });
        eng.Start();
        eng.Step();
    }
    SettingsStore store(dir.str() + "/" + SettingsStore::kFileName);
    ASSERT_TRUE(store.Get("quit"));
    EXPECT_EQ(store.Get("quit")->intValue, 1);
    ASSERT_TRUE(store.Get("destroyed"));
    EXPECT_EQ(store.Get("destroyed")->intValue, 1);
}

TEST(StoredSettings, CorruptFileIsMovedAsideWithOneErrorAndStartedAfresh) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/" + SettingsStore::kFileName;
    {
        std::ofstream f(path, std::ios::binary);
        f << std::string(4096, '\x5a') << "not a database";
    }
    LogCapture log;
    Engine eng({.dataRoot = dir.str()});
    InstallSettingsStore(eng);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
    StoredSettings::SetInt("k", 3);
    EXPECT_EQ(StoredSettings::GetInt("k"), 3);
}

namespace {

// Another process holding a lock on the settings file (the app committing while the settings
// command runs), longer than the store waits for it.
struct OtherWriter {
    sqlite3* db = nullptr;
    OtherWriter(const std::string& path, const char* begin) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, begin, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~OtherWriter() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

}  // namespace

TEST(StoredSettings, BusyFileIsNeitherMovedAsideNorReportedAsWritten) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/" + SettingsStore::kFileName;
    { SettingsStore(path).SetString("kept", "yes"); }
    {
        // Locked even for readers: the store cannot open it, and must leave it in place.
        OtherWriter other(path, "BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('x', 1, 1, NULL)");
        LogCapture log;
        SettingsStore store(path);
        EXPECT_FALSE(store.ok());
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    }
    {
        // Readable but held for writing: a write fails and says so.
        OtherWriter other(path, "BEGIN IMMEDIATE");
        SettingsStore store(path);
        ASSERT_TRUE(store.ok());
        EXPECT_FALSE(store.SetString("new", "v"));
        EXPECT_FALSE(store.SetInt("n", 1));
    }
    SettingsStore store(path);
    ASSERT_TRUE(store.Get("kept"));
    EXPECT_EQ(store.Get("kept")->textValue, "yes");
    EXPECT_TRUE(store.SetString("new", "v"));
}
