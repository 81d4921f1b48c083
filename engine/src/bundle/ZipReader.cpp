#include "bundle/ZipReader.h"

#include <filesystem>
#include <system_error>

namespace engine::bundle {
namespace {

std::string ErrorText(int code) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    std::string text = zip_error_strerror(&e);
    zip_error_fini(&e);
    return text;
}

}  // namespace

std::unique_ptr<ZipReader> ZipReader::OpenFile(const std::string& path,
                                               const AssetBundleLimits& limits,
                                               std::string& error) {
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read file: " + ec.message();
        return nullptr;
    }
    int code = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) {
        error = "not a readable ZIP archive: " + ErrorText(code);
        return nullptr;
    }
    std::unique_ptr<ZipReader> reader(new ZipReader());
    reader->zip_ = za;
    reader->archiveSize_ = size;
    if (!reader->Index(limits, error)) return nullptr;
    return reader;
}

std::unique_ptr<ZipReader> ZipReader::OpenMemory(const std::uint8_t* data, std::size_t size,
                                                 const AssetBundleLimits& limits,
                                                 std::string& error) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &zerr);
    if (!src) {
        error = std::string("cannot read archive: ") + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return nullptr;
    }
    zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
    if (!za) {
        error = std::string("not a readable ZIP archive: ") + zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        zip_source_free(src);
        return nullptr;
    }
    zip_error_fini(&zerr);
    std::unique_ptr<ZipReader> reader(new ZipReader());
    reader->zip_ = za;
    reader->archiveSize_ = size;
    if (!reader->Index(limits, error)) return nullptr;
    return reader;
}

ZipReader::~ZipReader() {
    if (zip_) zip_discard(zip_);
}

bool ZipReader::Index(const AssetBundleLimits& limits, std::string& error) {
    zip_int64_t count = zip_get_num_entries(zip_, 0);
    if (count < 0) {
        error = "cannot list the archive";
        return false;
    }
    if (static_cast<std::uint64_t>(count) > limits.maxEntries) {
        error = "archive has " + std::to_string(count) + " entries, more than the limit of " +
                std::to_string(limits.maxEntries);
        return false;
    }
    std::uint64_t total = 0;
    constexpr zip_uint64_t kNeeded = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE |
                                     ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    entries_.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            (st.valid & kNeeded) != kNeeded || !st.name) {
            error = "entry " + std::to_string(i) + " is unreadable: " + zip_strerror(zip_);
            return false;
        }
        Entry e{st.name, static_cast<std::uint64_t>(i), st.size, st.comp_size, st.comp_method};
        const std::string where = "entry \"" + e.name + "\"";
        if (st.encryption_method != ZIP_EM_NONE) {
            error = where + " is encrypted";
            return false;
        }
        if (e.method != ZIP_CM_STORE && e.method != ZIP_CM_DEFLATE) {
            error = where + " uses compression method " + std::to_string(e.method) +
                    "; only stored and deflated entries are supported";
            return false;
        }
        if (e.compSize > archiveSize_) {
            error = where + " declares " + std::to_string(e.compSize) +
                    " stored bytes in an archive of " + std::to_string(archiveSize_);
            return false;
        }
        if (e.method == ZIP_CM_STORE && e.size != e.compSize) {
            error = where + " is stored but declares " + std::to_string(e.size) + " bytes for " +
                    std::to_string(e.compSize) + " stored";
            return false;
        }
        if (e.method == ZIP_CM_DEFLATE && e.size > e.compSize * limits.maxDeflateRatio + 1024) {
            error = where + " declares " + std::to_string(e.size) + " bytes from only " +
                    std::to_string(e.compSize) + " compressed";
            return false;
        }
        if (e.size > limits.maxEntryBytes) {
            error = where + " is " + std::to_string(e.size) + " bytes, more than the limit of " +
                    std::to_string(limits.maxEntryBytes);
            return false;
        }
        total += e.size;
        if (total > limits.maxTotalBytes) {
            error = "archive holds more than " + std::to_string(limits.maxTotalBytes) +
                    " bytes uncompressed";
            return false;
        }
        if (!byName_.emplace(e.name, entries_.size()).second) {
            error = where + " appears twice";
            return false;
        }
        entries_.push_back(std::move(e));
    }
    return true;
}

const ZipReader::Entry* ZipReader::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &entries_[it->second];
}

bool ZipReader::ReadAll(const Entry& entry, std::vector<std::uint8_t>& out, std::string& error) {
    EntryStream stream;
    if (!stream.Open(*this, entry, error)) return false;
    out.clear();
    out.reserve(entry.size);
    while (!stream.finished()) {
        if (!stream.ReadSome(out, entry.size + 1, error)) return false;
    }
    return true;
}

ZipReader::EntryStream::~EntryStream() {
    Close();
}

ZipReader::EntryStream::EntryStream(EntryStream&& o) noexcept
    : file_(o.file_), remaining_(o.remaining_), checked_(o.checked_) {
    o.file_ = nullptr;
}

ZipReader::EntryStream& ZipReader::EntryStream::operator=(EntryStream&& o) noexcept {
    if (this != &o) {
        Close();
        file_ = o.file_;
        remaining_ = o.remaining_;
        checked_ = o.checked_;
        o.file_ = nullptr;
    }
    return *this;
}

bool ZipReader::EntryStream::Open(ZipReader& zip, const Entry& entry, std::string& error) {
    Close();
    file_ = zip_fopen_index(zip.zip_, entry.index, 0);
    if (!file_) {
        error = "entry \"" + entry.name + "\" cannot be opened: " + zip_strerror(zip.zip_);
        return false;
    }
    remaining_ = entry.size;
    checked_ = false;
    return true;
}

bool ZipReader::EntryStream::ReadSome(std::vector<std::uint8_t>& out, std::size_t maxBytes,
                                      std::string& error) {
    if (!file_) {
        error = "entry is not open";
        return false;
    }
    if (remaining_ > 0) {
        std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(remaining_, maxBytes));
        std::size_t at = out.size();
        out.resize(at + want);
        zip_int64_t got = zip_fread(file_, out.data() + at, want);
        if (got < 0) {
            out.resize(at);
            error = std::string("read failed: ") + zip_file_strerror(file_);
            return false;
        }
        out.resize(at + static_cast<std::size_t>(got));
        if (got == 0) {
            error = "entry is shorter than declared";
            return false;
        }
        remaining_ -= static_cast<std::uint64_t>(got);
        if (remaining_ > 0) return true;
    }
    if (!checked_) {
        // Reading past the end makes libzip compare the CRC-32 and the length.
        std::uint8_t extra = 0;
        zip_int64_t got = zip_fread(file_, &extra, 1);
        if (got < 0) {
            error = std::string("integrity check failed: ") + zip_file_strerror(file_);
            return false;
        }
        if (got > 0) {
            error = "entry is longer than declared";
            return false;
        }
        checked_ = true;
    }
    return true;
}

void ZipReader::EntryStream::Close() {
    if (file_) zip_fclose(file_);
    file_ = nullptr;
}

}  // namespace engine::bundle
