#pragma once
// The storage layer's file-system safety: identifiers that may become path parts, folders and
// files created owner-only, and writes that replace a file whole or not at all.
//
//   if (!storage::IsSafePathPart(id)) { refuse; }
//   if (auto written = storage::WriteFileAtomic(path, bytes); !written)
//       engine::Log::Error(written.error());   // "Could not write file: <path> (<why>)"
//
// The file operations log nothing: they fail with the line their caller logs.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace velmora::storage {

// False for texts that could leave their folder or name nothing: empty, ".", "/", "\\", "..", NUL.
[[nodiscard]] bool IsSafePathPart(std::string_view part);
// True for well-formed UTF-8 (what JSON files can hold).
[[nodiscard]] bool IsValidUtf8(std::string_view text);
// The text with control characters and non-ASCII bytes escaped, for log lines about it.
[[nodiscard]] std::string Printable(std::string_view text);
// Logs the refusal of an unsafe identifier (what it was for, the escaped text) as an error.
void LogUnsafeIdentifier(std::string_view what, std::string_view id);

// Creates `folder` and every missing parent with mode 0700: true when the last level was made
// by this call, false when it was there. Fails ("Could not create folder: ...") when it cannot
// be made.
engine::Result<bool> EnsureFolder(const std::filesystem::path& folder);

enum class Durability {
    Rename,  // rename-replace only: never truncated, may be lost with the power
    Sync,    // flushed to the disk before it replaces the old file
};

// Writes to a temporary file in the same folder (0600) and renames it over `path`; the parent
// folder is created first. On failure ("Could not write file: ...") the old file is untouched
// and the temporary removed.
engine::Result<void> WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes,
                                     Durability durability = Durability::Sync);

// A file written in pieces (downloads): created 0600 beside `finalPath` under a name no reader
// looks for, buffered, and renamed into place by Commit. Destroyed uncommitted, it removes
// its file, so an unfinished write never leaves anything behind.
class TempFileWriter {
  public:
    // Fails when the folder or the file cannot be made.
    static engine::Result<std::unique_ptr<TempFileWriter>> Open(
        const std::filesystem::path& finalPath);
    ~TempFileWriter();
    TempFileWriter(const TempFileWriter&) = delete;
    TempFileWriter& operator=(const TempFileWriter&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return temp_; }
    // False (and the writer unusable) when the data cannot be written; Commit then says why.
    bool Write(const char* data, size_t size);
    // Writes what is buffered, closes and renames; fails (file removed) when any step fails.
    engine::Result<void> Commit(Durability durability);

  private:
    explicit TempFileWriter(const std::filesystem::path& finalPath) : final_(finalPath) {}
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
