#pragma once
// Reading and writing the pools' JSON files: a damaged file is one warning and an empty start.
#include <string>

#include "engine/Log.h"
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
        engine::Log::Warning(std::string(what) + " " + path + " is damaged (" + r.error +
                             "); starting empty");
        return false;
    }
    return true;
}

template <class T>
void WriteJsonFile(const std::string& path, const T& record, Durability durability) {
    if (path.empty()) return;
    engine::serialize::Json j;
    if (auto r = engine::serialize::Write(record, j); !r) {
        engine::Log::Error("Could not write " + path + ": " + r.error);
        return;
    }
    WriteFileAtomic(path, j.dump(), durability);
}

}  // namespace velmora::storage
