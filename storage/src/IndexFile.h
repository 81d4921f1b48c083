#pragma once
// Reading and writing the pools' JSON files: a damaged file is one warning and an empty start.
#include <string>

#include "engine/core/Log.h"
#include "engine/serialize/Serialize.h"
#include "storage/FileManager.h"
#include "storage/SafeFiles.h"

namespace velmora::storage {

// Reads `path` into `out` when it exists; false (after one warning naming the file) when it
// exists but is not a valid file of that kind, leaving `out` as it was.
template <class T>
bool ReadJsonFile(const std::string& path, T& out, const char* what) {
    auto text = FileManager::LoadTextFile(path);
    if (!text) return true;
    engine::serialize::Json j;
    auto r = engine::serialize::ParseJson(*text, j);
    if (r) r = engine::serialize::Read(j, out);
    if (!r) {
        engine::Log::Warning(std::string(what) + " " + path + " is damaged (" + r.error() +
                             "); starting empty");
        return false;
    }
    return true;
}

// Appends `text` as a JSON string literal (quotes and escapes; bytes of UTF-8 pass through).
inline void AppendJsonString(std::string& out, std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += kHex[c >> 4];
                    out += kHex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

// Nothing to do without a path; the failure is the line the caller logs.
template <class T>
engine::Result<void> WriteJsonFile(const std::string& path, const T& record,
                                   Durability durability) {
    if (path.empty()) return engine::Ok();
    engine::serialize::Json j;
    if (auto r = engine::serialize::Write(record, j); !r)
        return engine::Fail("Could not write " + path + ": " + r.error());
    return WriteFileAtomic(path, j.dump(), durability);
}

}  // namespace velmora::storage
