#pragma once
// Read-only view of a ZIP archive through libzip that checks every entry's declared sizes
// against the archive before anything is allocated for it.
#include <zip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetBundleLimits.h"
#include "engine/core/Result.h"

namespace engine::bundle {

class ZipReader {
  public:
    struct Entry {
        std::string name;
        std::uint64_t index = 0;
        std::uint64_t size = 0;      // uncompressed
        std::uint64_t compSize = 0;  // as stored
        std::uint16_t method = 0;
    };

    // Both fail when the archive is damaged or breaks a limit. The memory form reads `data` in
    // place: it must outlive the reader.
    static Result<std::unique_ptr<ZipReader>> OpenFile(const std::string& path,
                                                       const AssetBundleLimits&);
    static Result<std::unique_ptr<ZipReader>> OpenMemory(const std::uint8_t* data, std::size_t size,
                                                         const AssetBundleLimits&);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
    [[nodiscard]] const Entry* Find(std::string_view name) const;
    [[nodiscard]] std::uint64_t archiveSize() const { return archiveSize_; }

    // Reads one entry in pieces; the CRC-32 is checked when the last byte has been read.
    class EntryStream {
      public:
        EntryStream() = default;
        ~EntryStream();
        EntryStream(EntryStream&&) noexcept;
        EntryStream& operator=(EntryStream&&) noexcept;

        Result<void> Open(ZipReader& zip, const Entry& entry);
        // Appends up to `maxBytes` to `out`; fails on a read or CRC error.
        Result<void> ReadSome(std::vector<std::uint8_t>& out, std::size_t maxBytes);
        [[nodiscard]] bool finished() const { return file_ && remaining_ == 0 && checked_; }
        void Close();

      private:
        zip_file_t* file_ = nullptr;
        std::uint64_t remaining_ = 0;
        bool checked_ = false;
    };

    // Reads a whole entry into `out` (for small entries such as the manifest).
    Result<std::vector<std::uint8_t>> ReadAll(const Entry& entry);

  private:
    ZipReader() = default;
    Result<void> Index(const AssetBundleLimits& limits);

    zip_t* zip_ = nullptr;
    std::uint64_t archiveSize_ = 0;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> byName_;
};

}  // namespace engine::bundle
