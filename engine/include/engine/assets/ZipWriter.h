#pragma once
// Writes ZIP archives (bundles) through libzip. The file appears only once it is complete:
// the archive is written beside it and renamed into place, so a failure leaves no file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

struct ZipWriterEntry {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool compress = false;  // deflate; stored otherwise
};

Result<void> WriteZipFile(const std::string& path, const std::vector<ZipWriterEntry>& entries);
Result<std::vector<std::uint8_t>> WriteZipMemory(const std::vector<ZipWriterEntry>& entries);

}  // namespace engine
