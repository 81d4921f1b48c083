#pragma once
// The storage layer's file-system safety: identifiers that may become path parts, folders and
// files created owner-only, and writes that replace a file whole or not at all.
//
//   if (!storage::IsSafePathPart(id)) { refuse; }
//   storage::WriteFileAtomic(path, bytes, storage::Durability::Sync);
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace velmora::storage {

// False for texts that could leave their folder or name nothing: empty, ".", "/", "\\", "..", NUL.
[[nodiscard]] bool IsSafePathPart(std::string_view part);
// True for well-formed UTF-8 (what JSON files can hold).
[[nodiscard]] bool IsValidUtf8(std::string_view text);
// The text with control characters and non-ASCII bytes escaped, for log lines about it.
[[nodiscard]] std::string Printable(std::string_view text);
// Logs the refusal of an unsafe identifier (what it was for, the escaped text) as an error.
void LogUnsafeIdentifier(std::string_view what, std::string_view id);

// Creates `folder` and every missing parent with mode 0700. `created` tells whether the last
// level was made by this call. False (with an error line) when it cannot be made.
bool EnsureFolder(const std::filesystem::path& folder, bool* created = nullptr);

enum class Durability {
    Rename,  // rename-replace only: never truncated, may be lost with the power
    Sync,    // flushed to the disk before it replaces the old file
};

// Writes to a temporary file in the same folder (0600) and renames it over `path`; the parent
// folder is created first. On failure the old file is untouched and the temporary removed.
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                     Durability durability = Durability::Sync);

// A file written in pieces (downloads): created 0600 beside `finalPath` under a name no reader
// looks for, buffered, and renamed into place by Commit. Destroyed uncommitted, it removes
// its file, so an unfinished write never leaves anything behind.
class TempFileWriter {
  public:
    explicit TempFileWriter(const std::filesystem::path& finalPath);
    ~TempFileWriter();
    TempFileWriter(const TempFileWriter&) = delete;
    TempFileWriter& operator=(const TempFileWriter&) = delete;

    [[nodiscard]] bool ok() const { return fd_ >= 0; }
    [[nodiscard]] const std::filesystem::path& path() const { return temp_; }
    // False (and the writer unusable) when the data cannot be written.
    bool Write(const char* data, size_t size);
    // Writes what is buffered, closes and renames; false (file removed) when any step fails.
    bool Commit(Durability durability);

  private:
    bool Flush();
    void Discard();
    std::filesystem::path final_;
    std::filesystem::path temp_;
    std::string buffer_;
    int fd_ = -1;
    int error_ = 0;
};

// Temporaries are named ".<target name>.tmp-XXXXXX" (mkstemp's six letters and digits) and
// held under an exclusive flock(2) while written, so a sweep can tell a live one (of this
// process or another) from one a killed process left behind.
//
// True for such a name; `target` (when given) receives the name of the file it was written for.
[[nodiscard]] bool IsTemporaryName(std::string_view name, std::string* target = nullptr);

struct SweepResult {
    int files = 0;
    std::int64_t bytes = 0;
};
// Removes the temporaries in `folder` (and below it when `recursive`) that no one holds and
// whose target name `belongs` accepts (every one when it is empty). Symbolic links are neither
// followed nor removed. One info line when anything was removed.
SweepResult RemoveStaleTemporaries(
    const std::filesystem::path& folder, bool recursive,
    const std::function<bool(std::string_view target)>& belongs = {});

// True when `path` (lexically normalised) lies strictly below `root`.
[[nodiscard]] bool IsStrictlyInside(const std::filesystem::path& path,
                                    const std::filesystem::path& root);

}  // namespace velmora::storage
