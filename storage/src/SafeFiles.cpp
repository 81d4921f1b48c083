/*
 * Checks names before they become paths, and replaces files so that a reader finds either the old
 * content or the new. Bytes go to a temporary in the target's own folder, are synced if asked, and
 * are renamed over the target; WriteFileAtomic does this for bytes already in memory,
 * TempFileWriter for bytes that arrive in pieces. Both hold a lock on the temporary while its
 * descriptor is open, by which RemoveStaleTemporaries tells an abandoned file from one being
 * written. IsTemporaryName has to match the names MakeTemp produces.
 */
#include "storage/SafeFiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace velmora::storage {

namespace fs = std::filesystem;

bool IsSafePathPart(std::string_view part) {
    if (part.empty()) return false;
    if (part.find('/') != std::string_view::npos) return false;
    if (part.find('\\') != std::string_view::npos) return false;
    // A NUL would cut the name short in a C call, so the file opened would not be the one checked.
    if (part.find('\0') != std::string_view::npos) return false;
    // Refused anywhere in the text, so "a..b" fails as well.
    if (part.find("..") != std::string_view::npos) return false;
    // "." names the folder it sits in: "{id}/" would be the parent, and removing it everything.
    if (part == ".") return false;
    return true;
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the number of bytes that follow: 0xc3 is 110 00011,
        // so one. -1 marks a byte that cannot start a sequence.
        int extra = c < 0x80           ? 0
                    : (c >> 5) == 0x6  ? 1
                    : (c >> 4) == 0xe  ? 2
                    : (c >> 3) == 0x1e ? 3
                                       : -1;
        // The bytes left, counting this one, must exceed `extra`; a sequence cut off at the end
        // fails before anything past it is read.
        if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return false;
        // The mask is 0x1f, 0x0f or 0x07 for one, two or three extra bytes. For C3 A9 it leaves 3,
        // and the loop makes (3 << 6) | 0x29 = 0xe9.
        uint32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((d & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // C0 AF, for example, decodes to 0x2f, which is below the 0x80 that two bytes must reach.
        if (cp < kMin[extra] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // The backslash is escaped too, so text that already contains "\x0a" cannot be mistaken
        // for an escaped newline.
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        }
    }
    return out;
}

void LogUnsafeIdentifier(std::string_view what, std::string_view id) {
    engine::Log::Error("Refusing " + std::string(what) + " \"" + Printable(id) +
                       "\": it cannot name a file");
}

// True means the folder was made, false that it was there already or that the path is empty; a
// failure is a third outcome.
engine::Result<bool> EnsureFolder(const fs::path& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return false;
    // Each missing level is made 0700 so nothing under the data root is readable by others.
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (fs::is_directory(partial, ec)) continue;
        // EEXIST is let through because someone else may make the same level between the check and
        // this call. If a plain file has the name, the next level or the final check fails.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return engine::Fail("Could not create folder: " + partial.string() + " (" +
                                std::strerror(errno) + ")");
    }
    if (!fs::is_directory(folder, ec))
        return engine::Fail("Could not create folder: " + folder.string());
    return true;
}

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    // write may take fewer bytes than it was offered, so the loop moves on by the number accepted.
    // After EINTR the same piece is offered again.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// mkstemp in the folder of `finalPath`; returns the open descriptor, -1 on failure.
int MakeTemp(const fs::path& finalPath, fs::path& tempOut) {
    // "/d/a.png" gives "/d/.a.png.tmp-XXXXXX", whose X's mkstemp fills in. It has to be the same
    // folder because rename cannot cross file systems.
    std::string pattern =
        (finalPath.parent_path() / ("." + finalPath.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());  // mode 0600
    if (fd < 0) return -1;
    // Held until the descriptor is closed (or the process dies): a sweep leaves it alone.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    tempOut = pattern;
    return fd;
}

// The rename is recorded in the folder, so syncing the file alone may not keep the new name
// through a power cut. Trouble here goes unreported: the file is already in place.
void SyncFolder(const fs::path& folder) {
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd < 0) return;
    (void)::fsync(dfd);
    ::close(dfd);
}

}  // namespace

engine::Result<void> WriteFileAtomic(const fs::path& path, std::string_view bytes,
                                     Durability durability) {
    if (path.empty() || path.filename().empty())
        return engine::Fail("Could not write file: no file name in \"" + path.string() + "\"");
    if (auto folder = EnsureFolder(path.parent_path()); !folder) return folder.failure();
    fs::path temp;
    int fd = MakeTemp(path, temp);
    if (fd < 0)
        return engine::Fail("Could not write file: " + path.string() + " (" + std::strerror(errno) +
                            ")");
    bool ok = WriteAll(fd, bytes);
    // errno is kept at the step that failed, as the close and unlink that follow may overwrite it.
    int err = ok ? 0 : errno;
    // Synced before the rename, so that the new name does not come to stand for data that never
    // reached the disk.
    if (ok && durability == Durability::Sync && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // The new content appears at this point; a failure up to here leaves the target as it was.
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return engine::Fail("Could not write file: " + path.string() + " (" + std::strerror(err) +
                            ")");
    }
    if (durability == Durability::Sync) SyncFolder(path.parent_path());
    return engine::Ok();
}

namespace {
constexpr size_t kWriteBuffer = 1u << 20;
}

engine::Result<std::unique_ptr<TempFileWriter>> TempFileWriter::Open(const fs::path& finalPath) {
    if (auto folder = EnsureFolder(finalPath.parent_path()); !folder) return folder.failure();
    // Should MakeTemp fail, this object is destroyed with an empty `temp_` and has no file to
    // remove.
    std::unique_ptr<TempFileWriter> writer(new TempFileWriter(finalPath));
    // Written into the file mkstemp made, never reopened with truncation: on ext4 a truncated
    // file is flushed whole when closed, which would stall the download at its end.
    writer->fd_ = MakeTemp(finalPath, writer->temp_);
    if (writer->fd_ < 0)
        return engine::Fail("Could not create a file beside: " + finalPath.string() + " (" +
                            std::strerror(errno) + ")");
    writer->buffer_.reserve(kWriteBuffer);
    return writer;
}

TempFileWriter::~TempFileWriter() {
    Discard();
}

// Can run repeatedly, as it resets what it releases. After a successful Commit the destructor
// finds nothing left; without a Commit it removes the temporary and the target stays untouched.
void TempFileWriter::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

bool TempFileWriter::Flush() {
    if (!WriteAll(fd_, buffer_)) {
        // The error stays set and makes later Write and Commit calls fail: part of the buffer may
        // be in the file already, so a repeat could double it.
        error_ = errno;
        return false;
    }
    buffer_.clear();
    return true;
}

bool TempFileWriter::Write(const char* data, size_t size) {
    if (fd_ < 0 || error_ != 0) return false;
    // Flushing first keeps the bytes in order. With 1,048,000 bytes held, a piece of 1,000 would
    // pass 1,048,576, so the buffer is written out and the piece starts the next one. A piece as
    // large as the buffer then goes straight to the file.
    if (buffer_.size() + size > kWriteBuffer) {
        if (!Flush()) return false;
        if (size >= kWriteBuffer) {
            if (!WriteAll(fd_, std::string_view(data, size))) {
                error_ = errno;
                return false;
            }
            return true;
        }
    }
    buffer_.append(data, size);
    return true;
}

engine::Result<void> TempFileWriter::Commit(Durability durability) {
    if (fd_ < 0)
        return engine::Fail("Could not write file: " + final_.string() + " (already closed)");
    bool ok = error_ == 0 && Flush();
    if (ok && durability == Durability::Sync && ::fsync(fd_) != 0) {
        ok = false;
        error_ = errno;
    }
    if (::close(fd_) != 0 && ok) {
        ok = false;
        error_ = errno;
    }
    // Marked closed whatever close returned, so Discard cannot close a number that has since been
    // given to another file.
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), final_.c_str()) != 0) {
        ok = false;
        error_ = errno;
    }
    if (!ok) {
        std::string reason =
            "Could not write file: " + final_.string() + " (" + std::strerror(error_) + ")";
        Discard();
        return engine::Fail(std::move(reason));
    }
    temp_.clear();  // now the final file: nothing to discard
    if (durability == Durability::Sync) SyncFolder(final_.parent_path());
    return engine::Ok();
}

bool IsTemporaryName(std::string_view name, std::string* target) {
    constexpr std::string_view kMark = ".tmp-";
    constexpr std::size_t kLetters = 6;
    // The least is 13: the dot, one character of name, the mark and six letters. It also keeps the
    // substr calls below in range.
    if (name.size() < 1 + 1 + kMark.size() + kLetters || name.front() != '.') return false;
    const std::string_view tail = name.substr(name.size() - kLetters);
    for (char c : tail) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    const std::string_view head = name.substr(0, name.size() - kLetters);
    if (head.substr(head.size() - kMark.size()) != kMark) return false;
    // ".a.png.tmp-Ab12Cd" leaves the head ".a.png.tmp-" of 11 characters, of which 5 from the
    // second on are "a.png".
    const std::string_view of = head.substr(1, head.size() - 1 - kMark.size());
    if (of.empty()) return false;
    if (target) *target = std::string(of);
    return true;
}

namespace {

// Removes one temporary unless someone holds it; adds what it freed to `result`.
void RemoveIfStale(const fs::path& path, SweepResult& result) {
    // O_NOFOLLOW refuses a link that has taken the file's place and O_NONBLOCK keeps a FIFO from
    // blocking the open. The type is checked again on the descriptor, as the name may have changed
    // hands since the listing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // A writer holds its temporary locked until it is renamed into place or removed.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::unlink(path.c_str()) == 0) {
        ++result.files;
        result.bytes += static_cast<std::int64_t>(st.st_size);
    }
    ::close(fd);
}

}  // namespace

SweepResult RemoveStaleTemporaries(const fs::path& folder, bool recursive,
                                   const std::function<bool(std::string_view target)>& belongs) {
    SweepResult result;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return result;
    auto consider = [&](const fs::directory_entry& entry) {
        // A separate error code, so trouble with one entry does not end the loops below, which
        // watch `ec`.
        std::error_code e;
        if (!entry.is_regular_file(e) || entry.is_symlink(e)) return;
        std::string target;
        if (!IsTemporaryName(entry.path().filename().string(), &target)) return;
        // The filter is given the final name, "a.png", not the temporary's own. Without a filter
        // each name that matches the pattern is considered.
        if (belongs && !belongs(target)) return;
        RemoveIfStale(entry.path(), result);
    };
    if (recursive) {
        // Links to folders are not followed: only what lies below `folder` is removed.
        for (fs::recursive_directory_iterator
                 it(folder, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end; it.increment(ec))
            consider(*it);
    } else {
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            consider(*it);
    }
    if (result.files > 0)
        engine::Log::Info("Removed " + std::to_string(result.files) +
                          " stale temporary file(s) of " + std::to_string(result.bytes) +
                          " bytes left by an interrupted write in " + Printable(folder.string()));
    return result;
}

// Compares the text of the paths only, so links are not resolved. Under "/d", "/d/a/../b" becomes
// "b" and is inside; "/d/../x" becomes "../x" and is not; "/d" itself becomes "." and is not.
bool IsStrictlyInside(const fs::path& path, const fs::path& root) {
    if (root.empty()) return false;
    const fs::path p = path.lexically_normal();
    fs::path r = root.lexically_normal();
    if (r.filename().empty()) r = r.parent_path();  // drop a trailing separator
    const fs::path rel = p.lexically_relative(r);
    if (rel.empty() || rel == ".") return false;
    return *rel.begin() != "..";
}

}  // namespace velmora::storage
