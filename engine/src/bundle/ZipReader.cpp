/*
 * Reads ZIP archives through libzip, from a file or from memory, and checks the whole directory
 * before an entry's contents are read. Both open functions end in Index, which holds the entries
 * against the limits and builds the name lookup; if it refuses, the reader is destroyed and closes
 * the archive. Contents then come through an EntryStream, piece by piece or in one go with
 * ReadAll. The declared sizes steer those reads, and the last read confirms them along with the
 * checksum.
 */
#include "bundle/ZipReader.h"

#include <filesystem>
#include <system_error>

namespace engine::bundle {
namespace {

std::string ErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    // The text belongs to the zip_error_t, so it is copied before zip_error_fini releases it.
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

}  // namespace

Result<std::unique_ptr<ZipReader>> ZipReader::OpenFile(const std::string& path,
                                                       const AssetBundleLimits& limits) {
    std::error_code ec;
    // Kept as archiveSize_, against which Index measures each entry's compressed size.
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return Fail("cannot read file: " + ec.message());
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) return Fail("not a readable ZIP archive: " + ErrorText(code));
    std::unique_ptr<ZipReader> reader(new ZipReader());
    // From here the reader owns the archive, so an Index failure closes it through the destructor.
    reader->zip_ = za;
    reader->archiveSize_ = size;
    if (auto indexed = reader->Index(limits); !indexed) return indexed.failure();
    return reader;
}

Result<std::unique_ptr<ZipReader>> ZipReader::OpenMemory(const std::uint8_t* data, std::size_t size,
                                                         const AssetBundleLimits& limits) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    // The 0 tells libzip not to free the buffer. It reads the bytes in place, so the caller must
    // keep them alive as long as the reader.
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &zerr);
    if (!src) {
        std::string reason = std::string("cannot read archive: ") + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return Fail(std::move(reason));
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!za) {
        std::string reason =
            std::string("not a readable ZIP archive: ") + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        // A failed open leaves the source with the caller, so it is freed here; after a successful
        // open the archive owns it.
        zip_source_free(src);
        return Fail(std::move(reason));
    }
    zip_error_fini(&zerr);
    std::unique_ptr<ZipReader> reader(new ZipReader());
    reader->zip_ = za;
    reader->archiveSize_ = size;
    if (auto indexed = reader->Index(limits); !indexed) return indexed.failure();
    return reader;
}

ZipReader::~ZipReader() {
    // Discarding closes the archive without writing anything back.
    if (zip_) zip_discard(zip_);
}

// On failure entries_ and byName_ may be partly filled, so the reader must be dropped, as both
// open functions do.
Result<void> ZipReader::Index(const AssetBundleLimits& limits) {
    zip_int64_t count = zip_get_num_entries(zip_, 0);
    if (count < 0) return Fail("cannot list the archive");
    // Tested before the reserve below, so that the archive's own count cannot set the size of that
    // allocation beyond the limit.
    if (static_cast<std::uint64_t>(count) > limits.maxEntries) {
        return Fail("archive has " + std::to_string(count) + " entries, more than the limit of " +
                    std::to_string(limits.maxEntries));
    }
    std::uint64_t total = 0;
    constexpr zip_uint64_t kNeeded = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE |
                                     ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    entries_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // A stat call can succeed with fields missing; valid tells which were filled in, so the
        // needed bits are tested before the sizes are used.
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            (st.valid & kNeeded) != kNeeded || !st.name) {
            return Fail("entry " + std::to_string(i) + " is unreadable: " + zip_strerror(zip_));
        }
        Entry e{st.name, static_cast<std::uint64_t>(i), st.size, st.comp_size, st.comp_method};
        const std::string where = "entry \"" + e.name + "\"";
        if (st.encryption_method != ZIP_EM_NONE) return Fail(where + " is encrypted");
        if (e.method != ZIP_CM_STORE && e.method != ZIP_CM_DEFLATE) {
            return Fail(where + " uses compression method " + std::to_string(e.method) +
                        "; only stored and deflated entries are supported");
        }
        if (e.compSize > archiveSize_) {
            return Fail(where + " declares " + std::to_string(e.compSize) +
                        " stored bytes in an archive of " + std::to_string(archiveSize_));
        }
        if (e.method == ZIP_CM_STORE && e.size != e.compSize) {
            return Fail(where + " is stored but declares " + std::to_string(e.size) +
                        " bytes for " + std::to_string(e.compSize) + " stored");
        }
        // The extra 1024 bytes leave room for tiny entries. With a ratio limit of 100, an entry of
        // 50 compressed bytes may declare up to 50 * 100 + 1024 = 6024 bytes.
        if (e.method == ZIP_CM_DEFLATE && e.size > e.compSize * limits.maxDeflateRatio + 1024) {
            return Fail(where + " declares " + std::to_string(e.size) + " bytes from only " +
                        std::to_string(e.compSize) + " compressed");
        }
        if (e.size > limits.maxEntryBytes) {
            return Fail(where + " is " + std::to_string(e.size) +
                        " bytes, more than the limit of " + std::to_string(limits.maxEntryBytes));
        }
        total += e.size;
        if (total > limits.maxTotalBytes) {
            return Fail("archive holds more than " + std::to_string(limits.maxTotalBytes) +
                        " bytes uncompressed");
        }
        // The map stores a position in entries_, and size() is the slot the push_back below will
        // fill, so the two lines must keep this order. The name is copied as the key before e is
        // moved.
        if (!byName_.emplace(e.name, entries_.size()).second) return Fail(where + " appears twice");
        entries_.push_back(std::move(e));
    }
    return Ok();
}

const ZipReader::Entry* ZipReader::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &entries_[it->second];
}

Result<std::vector<std::uint8_t>> ZipReader::ReadAll(const Entry& entry) {
    EntryStream stream;
    if (auto opened = stream.Open(*this, entry); !opened) return opened.failure();
    std::vector<std::uint8_t> out;
    out.reserve(entry.size);
    // The limit of size + 1 lets one call ask for everything that remains; the loop is there
    // because libzip may deliver less.
    while (!stream.finished()) {
        if (auto read = stream.ReadSome(out, entry.size + 1); !read) return read.failure();
    }
    return out;
}

ZipReader::EntryStream::~EntryStream() {
    Close();
}

ZipReader::EntryStream::EntryStream(EntryStream&& o) noexcept
    : file_(o.file_), remaining_(o.remaining_), checked_(o.checked_) {
    // Leaves a single owner of the handle, so that it is closed only once.
    o.file_ = nullptr;
}

ZipReader::EntryStream& ZipReader::EntryStream::operator=(EntryStream&& o) noexcept {
    // Without this test, assigning a stream to itself would close its own handle.
    if (this != &o) {
        Close();
        file_ = o.file_;
        remaining_ = o.remaining_;
        checked_ = o.checked_;
        o.file_ = nullptr;
    }
    return *this;
}

Result<void> ZipReader::EntryStream::Open(ZipReader& zip, const Entry& entry) {
    // A stream may be reused; the handle of the previous entry is closed first so that it does not
    // leak.
    Close();
    file_ = zip_fopen_index(zip.zip_, entry.index, 0);
    if (!file_) {
        return Fail("entry \"" + entry.name + "\" cannot be opened: " + zip_strerror(zip.zip_));
    }
    remaining_ = entry.size;
    checked_ = false;
    return Ok();
}

// Appends up to maxBytes to out. An entry of 10 bytes read 4 at a time yields 4, 4 and 2, and the
// third call goes on to the end check. While data remains maxBytes must be above zero, because a
// read of nothing is reported as a short entry. If the end check fails, the bytes already appended
// stay in out.
Result<void> ZipReader::EntryStream::ReadSome(std::vector<std::uint8_t>& out,
                                              std::size_t maxBytes) {
    if (!file_) return Fail("entry is not open");
    if (remaining_ > 0) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, maxBytes));
        std::size_t at = out.size();
        out.resize(at + want);
        zip_int64_t got = zip_fread(file_, out.data() + at, want);
        if (got < 0) {
            out.resize(at);
            return Fail(std::string("read failed: ") + zip_file_strerror(file_));
        }
        // Trims the space that a short read left unused, so out holds only bytes that were
        // delivered.
        out.resize(at + static_cast<std::size_t>(got));
        if (got == 0) return Fail("entry is shorter than declared");
        remaining_ -= static_cast<std::uint64_t>(got);
        if (remaining_ > 0) return Ok();
    }
    if (!checked_) {
        // Reading past the end makes libzip compare the CRC-32 and the length.
        std::uint8_t extra = 0;
        zip_int64_t got = zip_fread(file_, &extra, 1);
        if (got < 0) {
            return Fail(std::string("integrity check failed: ") + zip_file_strerror(file_));
        }
        if (got > 0) return Fail("entry is longer than declared");
        checked_ = true;
    }
    return Ok();
}

void ZipReader::EntryStream::Close() {
    if (file_) zip_fclose(file_);
    // Clearing the handle makes repeated calls harmless; Open, assignment and the destructor all
    // rely on that.
    file_ = nullptr;
}

}  // namespace engine::bundle
