/*
 * Builds ZIP archives through libzip from a list of entries, either as a file on disk or as bytes
 * in memory. Both ways open an archive, let AddAll register the entries and then close it, and it
 * is the close that reads the entry buffers and writes the data. The file form works under a side
 * name and renames at the end, so a failed write leaves the target path as it was. The memory form
 * writes into a libzip source and reads that back.
 */
#include "engine/assets/ZipWriter.h"

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

Result<void> AddAll(zip_t* za, const std::vector<ZipWriterEntry>& entries) {
    for (const ZipWriterEntry& e : entries) {
        // libzip reads the buffer at close time; the caller's vector outlives that.
        zip_source_t* src = zip_source_buffer(za, e.bytes.data(), e.bytes.size(), 0);
        if (!src) return Fail(std::string("cannot add \"") + e.name + "\": " + zip_strerror(za));
        zip_int64_t index = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            // Only a successful zip_file_add hands the source over to the archive, so here it must
            // still be freed. A name that occurs twice ends up here too, because overwriting was
            // not requested.
            zip_source_free(src);
            return Fail(std::string("cannot add \"") + e.name + "\": " + zip_strerror(za));
        }
        if (zip_set_file_compression(za, static_cast<zip_uint64_t>(index),
                                     e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0)
            return Fail(std::string("cannot set compression of \"") + e.name + "\"");
    }
    return Ok();
}

}  // namespace

Result<void> WriteZipFile(const std::string& path, const std::vector<ZipWriterEntry>& entries) {
    const std::string partial = path + ".partial";
    std::error_code ec;
    std::filesystem::remove(partial, ec);
    int code = 0;
    zip_t* za = zip_open(partial.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        std::string reason = "cannot create " + path + ": " + zip_error_strerror(&e);
        zip_error_fini(&e);
        return Fail(std::move(reason));
    }
    if (auto added = AddAll(za, entries); !added) {
        zip_discard(za);
        std::filesystem::remove(partial, ec);
        return added;
    }
    if (zip_close(za) != 0) {
        // The text is copied first, because it belongs to the archive that zip_discard frees. A
        // failed zip_close leaves that archive open.
        std::string reason = "cannot write " + path + ": " + zip_strerror(za);
        zip_discard(za);
        std::filesystem::remove(partial, ec);
        return Fail(std::move(reason));
    }
    std::filesystem::rename(partial, path, ec);
    if (ec) {
        // The message is taken before the clean-up below overwrites `ec`.
        std::string reason = "cannot write " + path + ": " + ec.message();
        std::filesystem::remove(partial, ec);
        return Fail(std::move(reason));
    }
    return Ok();
}

Result<std::vector<std::uint8_t>> WriteZipMemory(const std::vector<ZipWriterEntry>& entries) {
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zerr);
    if (!buffer) {
        std::string reason = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return Fail(std::move(reason));
    }
    zip_source_keep(buffer);  // survives zip_close so the result can be read back
    zip_t* za = zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    if (!za) {
        std::string reason = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        // One reference comes from creating the source and one from zip_source_keep. A failed open
        // takes neither, so both are given back here.
        zip_source_free(buffer);
        zip_source_free(buffer);
        return Fail(std::move(reason));
    }
    zip_error_fini(&zerr);
    Result<void> written = AddAll(za, entries);
    if (written && zip_close(za) != 0) written = Fail(zip_strerror(za));
    if (!written) {
        zip_discard(za);
        // zip_discard has dropped the archive's reference; this drops the kept one.
        zip_source_free(buffer);
        return written.failure();
    }
    std::vector<std::uint8_t> out;
    bool ok = zip_source_open(buffer) == 0;
    if (ok) {
        zip_source_seek(buffer, 0, SEEK_END);
        zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        out.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
        ok = size >= 0 && zip_source_read(buffer, out.data(), out.size()) == size;
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    if (!ok) return Fail("cannot read the written archive back");
    return out;
}

}  // namespace engine
