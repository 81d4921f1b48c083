/*
 * Pins down how FileManager formats sizes and names, finds, writes and deletes files, almost
 * entirely against real files in the fixture's folder. Two rules recur: a dot in the last part of
 * a path decides whether it is treated as a file or a folder, and content reaches its target whole
 * or not at all. TempFileWriter is the streamed form of the second rule: open, write in pieces,
 * then commit once, or leave nothing behind. Two tests lower the file-size limit to force a failed
 * write and put it back afterwards, because it applies to the whole process.
 */
#include "storage/FileManager.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <climits>
#include <filesystem>

#include "StorageFixture.h"
#include "engine/core/Log.h"

using velmora::FileManager;
namespace fs = std::filesystem;

TEST(SizeSuffix, FormatsAsTheSizeTexts) {
    struct Case {
        // Signed, because negative sizes are formatted too. INT64_MIN has no positive int64_t
        // counterpart, so plain negation cannot drop its sign; its magnitude is 2^63, which is 8
        // times 2^60, hence "-8.0 EB".
        int64_t value;
        const char* text;
    };
    // Units are steps of 1024, but the next unit is taken as soon as the rounded number reaches
    // 1000. So 999 stays in bytes, while 1000 becomes 1000 / 1024 = 0.98, shown as "1.0 KB".
    // 1,048,064 is 1023.5 KB, past 1000, so it moves on to 0.9995 MB and shows "1.0 MB". Zero
    // alone is written without a decimal.
    const Case cases[] = {
        {0, "0 bytes"},        {1, "1.0 bytes"},         {512, "512.0 bytes"},
        {999, "999.0 bytes"},  {1000, "1.0 KB"},  // 1,000.0 bytes rounds up into the next unit
        {1024, "1.0 KB"},      {1280, "1.3 KB"},  // halves round away from zero
        {1536, "1.5 KB"},      {1'048'064, "1.0 MB"},    {1'048'575, "1.0 MB"},
        {1'048'576, "1.0 MB"}, {100'000'000, "95.4 MB"}, {1'000'000'000, "953.7 MB"},
        {-2048, "-2.0 KB"},    {INT64_MAX, "8.0 EB"},    {INT64_MIN, "-8.0 EB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileManager::SizeSuffix(c.value), c.text) << c.value;
}

class FileManagerTest : public storagetest::StorageFixture {};

TEST_F(FileManagerTest, DotInTheLastPartMeansFileOtherwiseFolder) {
    MakeFile("/cache/menus/a.json", 3);
    MakeFile("/cache/noext", 3);  // a file without an extension is looked up as a folder
    fs::create_directories(At("/cache/folder.d"));
    EXPECT_TRUE(FileManager::FileExists(At("/cache/menus")));
    EXPECT_TRUE(FileManager::FileExists(At("/cache/menus/a.json")));
    EXPECT_FALSE(FileManager::FileExists(At("/cache/noext")));
    // The folder exists, but the dot in "folder.d" makes the lookup ask for a file, and a folder
    // is not one.
    EXPECT_FALSE(FileManager::FileExists(At("/cache/folder.d")));
    EXPECT_FALSE(FileManager::FileExists(At("/cache/missing.json")));
    EXPECT_FALSE(FileManager::FileExists(""));
}

TEST_F(FileManagerTest, RuleLooksOnlyAtTheLastPartSoADottedDataRootWorks) {
    // The dot in ".local" sits in the middle of the path. A rule that searched the whole path
    // would take these folders for files, so they would not be found and the delete below would
    // leave them standing.
    const std::string dotted = At("/.local/share/velmora");
    fs::create_directories(dotted + "/cache/menus");
    EXPECT_TRUE(FileManager::FileExists(dotted + "/cache/menus"));
    FileManager::DeleteFile(dotted + "/cache");
    EXPECT_FALSE(fs::exists(dotted + "/cache"));
}

TEST_F(FileManagerTest, DeleteRemovesFileOrWholeFolderAndLogsMissingTargets) {
    MakeFile("/cache/experiences/b/b.zorv", 10);
    MakeFile("/cache/experiences/b/assets/x.imagetarget", 10);
    MakeFile("/cache/menus.json", 5);
    // Capturing starts before the first deletes, so the test can show that removing what exists
    // logs no warning.
    engine::LogCapture log;
    FileManager::DeleteFile(At("/cache/menus.json"));
    // The folder holds a file and a subfolder, so the delete has to be recursive; its parent must
    // stay.
    FileManager::DeleteFile(At("/cache/experiences/b"));
    EXPECT_FALSE(fs::exists(At("/cache/menus.json")));
    EXPECT_FALSE(fs::exists(At("/cache/experiences/b")));
    EXPECT_TRUE(fs::exists(At("/cache/experiences")));
    EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);

    // Both targets are gone now, so only the path text can choose the wording: "menus.json" has a
    // dot and is called a file, "b" has none and is called a directory.
    FileManager::DeleteFile(At("/cache/menus.json"));
    FileManager::DeleteFile(At("/cache/experiences/b"));
    EXPECT_TRUE(log.Contains("Can't delete file that doesn't exist: " + At("/cache/menus.json")));
    EXPECT_TRUE(
        log.Contains("Can't delete directory that doesn't exist: " + At("/cache/experiences/b")));
}

TEST_F(FileManagerTest, CreateDirectoryIfNeededCreatesTheFolderPartOnce) {
    // The value says whether a folder was made: true if so, false if it was there already. Failure
    // is a separate state of the result, so the value is compared explicitly; testing the result
    // itself would only ask whether the call succeeded.
    EXPECT_EQ(FileManager::CreateDirectoryIfNeeded(At("/cache/menus/assets/p.png")).value(), true);
    EXPECT_TRUE(fs::is_directory(At("/cache/menus/assets")));
    EXPECT_FALSE(fs::exists(At("/cache/menus/assets/p.png")));
    EXPECT_EQ(FileManager::CreateDirectoryIfNeeded(At("/cache/menus/assets/q.png")).value(), false);
    // With a trailing slash the whole path is the folder part, so last_channel itself is made.
    EXPECT_EQ(FileManager::CreateDirectoryIfNeeded(At("/last_channel/")).value(), true);
    EXPECT_TRUE(fs::is_directory(At("/last_channel")));
    // A folder that cannot be made (a file stands in its place) is a failure, not "was there".
    MakeFile("/blocked", 1);
    auto blocked = FileManager::CreateDirectoryIfNeeded(At("/blocked/inner/p.png"));
    ASSERT_FALSE(blocked);
    // rfind with position 0 can only match at the start, which makes this a "begins with" check
    // and leaves the system's reason after it open.
    EXPECT_EQ(blocked.error().rfind("Could not create folder: " + At("/blocked/inner"), 0), 0u)
        << blocked.error();
}

TEST_F(FileManagerTest, WritesAreOwnerOnlyAndReplaceTheFileWhole) {
    const std::string path = At("/cache/menus/assets/deep/p.bin");
    ASSERT_TRUE(FileManager::SaveFile(path, std::string("first version, longer")));
    // Shorter than the first version, so writing over the old bytes without cutting the file would
    // leave a tail of them behind.
    ASSERT_TRUE(FileManager::SaveFile(path, std::string("second")));
    EXPECT_EQ(Read(path), "second");
    ASSERT_TRUE(FileManager::SaveTextFile(At("/t.txt"), "text"));
    EXPECT_EQ(FileManager::LoadTextFile(At("/t.txt")).value_or(""), "text");
    EXPECT_FALSE(FileManager::LoadTextFile(At("/none.txt")).has_value());

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Folders need the execute bit to be entered, hence 0700 against the file's 0600. Levels made
    // on the way down are checked as well as the last one.
    for (const char* folder : {"/cache", "/cache/menus", "/cache/menus/assets/deep"}) {
        ASSERT_EQ(::stat(At(folder).c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    // Nothing but the file itself is left in its folder: no temporary copies.
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(At("/cache/menus/assets/deep")))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(FileManagerTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    const std::string path = At("/cache/keep.json");
    ASSERT_TRUE(FileManager::SaveFile(path, std::string("old")));
    // A file-size limit makes the write fail part way, as a full disk would.
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that SaveFile can return.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered; a process may raise that again up to its hard limit, which
    // the restore relies on.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    engine::LogCapture log;
    const auto wrote = FileManager::SaveFile(path, std::string(100000, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    // Checked only after limit and handler are restored: a failing ASSERT leaves the test at once,
    // and later tests would then run under the 4096-byte limit.
    ASSERT_FALSE(wrote);
    EXPECT_EQ(wrote.error().rfind("Could not write file: " + path + " (", 0), 0u) << wrote.error();
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(log.entries().size(), 0u) << "the caller decides what to log";
    int entries = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(At("/cache")))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(FileManagerTest, LegacyPathsAndUnsafeIdentifiers) {
    EXPECT_EQ(FileManager::GetFilePath("abc"), At("/abc/abc.zorv"));
    EXPECT_EQ(FileManager::GetLastChannelDirectoryPath(), At("/last_channel/"));
    EXPECT_EQ(FileManager::GetParentFolder(At("/abc/abc.zorv")), At("/abc"));
    MakeFile("/abc/abc.zorv", 4);
    EXPECT_TRUE(FileManager::HasLocalCache("abc"));
    FileManager::DeleteExperience("abc");
    EXPECT_FALSE(fs::exists(At("/abc")));
    engine::LogCapture log;
    FileManager::DeleteExperience("abc");
    EXPECT_TRUE(log.Contains("Can't delete directory that doesn't exist: " + At("/abc")));

    // With "" or "." the experience's folder would be the data root itself, so a delete that went
    // ahead would take this file with it.
    MakeFile("/victim/victim.zorv", 4);
    // The last id is built with an explicit length of 3; as a plain C string it would end at the
    // zero byte and become the valid id "a".
    for (const std::string& id : std::vector<std::string>{"", ".", "..", "../victim", "a/b", "a\\b",
                                                          std::string("a\0b", 3)}) {
        // Cleared for each id, so every one of them has to log an error of its own.
        log.Clear();
        EXPECT_EQ(FileManager::GetFilePath(id), "") << velmora::storage::Printable(id);
        EXPECT_FALSE(FileManager::HasLocalCache(id));
        FileManager::DeleteExperience(id);
        EXPECT_GE(log.CountLevel(engine::LogLevel::Error), 1);
    }
    EXPECT_TRUE(fs::exists(At("/victim/victim.zorv")));
}

TEST_F(FileManagerTest, AStreamedFileAppearsWholeOnCommitAndNothingIsLeftOtherwise) {
    const std::string target = At("/cache/experiences/s/s.zorv");
    {
        auto opened = velmora::storage::TempFileWriter::Open(target);
        ASSERT_TRUE(opened) << opened.error();
        // The first star unwraps the result, the second the pointer to the writer inside it.
        auto& writer = **opened;
        // 300 pieces of 10,000 bytes make the 3,000,000 checked below, so pieces lost or written
        // twice would change the size.
        for (int i = 0; i < 300; ++i)
            ASSERT_TRUE(writer.Write(std::string(10000, char('a' + i % 26)).data(), 10000));
        EXPECT_FALSE(fs::exists(target));  // readers see nothing until the commit
        ASSERT_TRUE(writer.Commit(velmora::storage::Durability::Rename));
        EXPECT_FALSE(writer.Commit(velmora::storage::Durability::Rename)) << "committed once";
    }
    EXPECT_EQ(fs::file_size(target), 3000000u);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    {
        auto abandoned = velmora::storage::TempFileWriter::Open(At("/cache/experiences/t/t.zorv"));
        ASSERT_TRUE(abandoned) << abandoned.error();
        // Never committed: leaving the scope destroys the writer, which must remove its temporary
        // file. The folder that Open made stays, empty.
        ASSERT_TRUE((*abandoned)->Write("partial", 7));
    }
    EXPECT_TRUE(fs::is_empty(At("/cache/experiences/t")));

    // A full disk part way: the write fails and the commit leaves nothing.
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 1 MiB is 1,048,576 bytes, so 104 pieces of 10,000 fit and the 105th crosses the limit.
    small.rlim_cur = 1 << 20;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool wrote = true, committed = true;
    {
        auto opened = velmora::storage::TempFileWriter::Open(At("/cache/experiences/u/u.zorv"));
        ASSERT_TRUE(opened) << opened.error();
        auto& full = **opened;
        for (int i = 0; i < 300 && wrote; ++i)
            wrote = full.Write(std::string(10000, 'f').data(), 10000);
        auto commit = full.Commit(velmora::storage::Durability::Rename);
        committed = commit.ok();
        EXPECT_NE(commit.error().find("u.zorv ("), std::string::npos) << commit.error();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    // A failure may show in a write or only in the commit, so the check accepts either and rules
    // out both reporting success.
    EXPECT_FALSE(wrote && committed);
    EXPECT_TRUE(fs::is_empty(At("/cache/experiences/u")));
}
