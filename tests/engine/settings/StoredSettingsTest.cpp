#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>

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
        EXPECT_TRUE(StoredSettings::SetInt("LastServer", 1));
        EXPECT_TRUE(StoredSettings::SetString("GUID", "abc"));
        EXPECT_TRUE(StoredSettings::SetString("gone", "x"));
        EXPECT_TRUE(StoredSettings::DeleteKey("gone"));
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
            EXPECT_TRUE(StoredSettings::SetInt("k", 7));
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
    void OnApplicationQuit() override { EXPECT_TRUE(StoredSettings::SetInt("quit", 1)); }
    void OnDestroy() override { EXPECT_TRUE(StoredSettings::SetInt("destroyed", 1)); }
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
    EXPECT_TRUE(StoredSettings::SetInt("k", 3));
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
    { EXPECT_TRUE(SettingsStore(path).SetString("kept", "yes")); }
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
        // Readable but held for writing: every change fails and says why; the store itself
        // logs nothing, its caller decides.
        OtherWriter other(path, "BEGIN IMMEDIATE");
        LogCapture log;
        SettingsStore store(path);
        ASSERT_TRUE(store.ok());
        EXPECT_EQ(store.SetString("new", "v").error(), "Stored setting could not be written: new");
        EXPECT_EQ(store.SetInt("n", 1).error(), "Stored setting could not be written: n");
        // A delete that cannot be made is not an absent entry.
        auto deleted = store.Delete("kept");
        ASSERT_FALSE(deleted);
        EXPECT_EQ(deleted.error(), "Stored setting could not be deleted: kept");
        EXPECT_FALSE(store.DeleteAll());
        EXPECT_EQ(log.entries().size(), 0u);
    }
    SettingsStore store(path);
    ASSERT_TRUE(store.Get("kept"));
    EXPECT_EQ(store.Get("kept")->textValue, "yes");
    EXPECT_TRUE(store.SetString("new", "v"));
    EXPECT_EQ(store.Delete("absent").value(), false);
    EXPECT_EQ(store.Delete("new").value(), true);
}

// The engine's facade is where a failed write is reported: one error line with the reason, and
// the failure handed back to the caller.
TEST(StoredSettings, TheFacadeLogsAFailedChangeAndReturnsIt) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/" + SettingsStore::kFileName;
    { EXPECT_TRUE(SettingsStore(path).SetString("kept", "yes")); }
    // Locked at start-up: the installed store cannot open the file, so every change fails.
    OtherWriter other(path, "BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('x', 1, 1, NULL)");
    Engine eng({.dataRoot = dir.str()});
    InstallSettingsStore(eng);
    struct Case {
        std::function<Result<void>()> change;
        std::string line;
    };
    const Case cases[] = {
        {[] { return StoredSettings::SetInt("n", 1); }, "Stored setting could not be written: n"},
        {[] { return StoredSettings::SetString("s", "v"); },
         "Stored setting could not be written: s"},
        {[] { return StoredSettings::DeleteKey("kept"); },
         "Stored setting could not be deleted: kept"},
        {[] { return StoredSettings::DeleteAll(); }, "Stored settings could not be deleted"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto changed = c.change();
        ASSERT_FALSE(changed) << c.line;
        EXPECT_EQ(changed.error(), c.line);
        ASSERT_EQ(log.entries().size(), 1u) << c.line;
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        EXPECT_EQ(log.entries()[0].text, c.line);
    }
}
