#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/StoredSettings.h"
#include "support/TempDir.h"

using namespace engine;

TEST(StoredSettings, AbsentReadsAsZeroOrEmptyAndValuesPersistAcrossRuns) {
    testsupport::TempDir dir;
    {
        Engine eng({.dataRoot = dir.str()});
        EXPECT_EQ(StoredSettings::GetInt("LastServer"), 0);
        EXPECT_EQ(StoredSettings::GetString("GUID"), "");
        EXPECT_FALSE(StoredSettings::HasKey("LastServer"));
        StoredSettings::SetInt("LastServer", 1);
        StoredSettings::SetString("GUID", "abc");
        StoredSettings::SetString("gone", "x");
        StoredSettings::DeleteKey("gone");
    }
    Engine eng({.dataRoot = dir.str()});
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

TEST(StoredSettings, CorruptFileIsMovedAsideWithOneErrorAndStartedAfresh) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/" + SettingsStore::kFileName;
    {
        std::ofstream f(path, std::ios::binary);
        f << std::string(4096, '\x5a') << "not a database";
    }
    LogCapture log;
    Engine eng({.dataRoot = dir.str()});
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(std::filesystem::exists(path + ".corrupt"));
    StoredSettings::SetInt("k", 3);
    EXPECT_EQ(StoredSettings::GetInt("k"), 3);
}
