#pragma once
// File utilities over the data root: existence tests that tell files from folders, text, byte
// and record read and write, recursive delete, legacy bundle paths and the size formatter.
//
// The file-or-folder rule: a path whose last part contains "." names a file, any other path
// a folder (so "/cache/menus" is a folder and "/cache/menus.json" a file). Every write
// replaces the file whole (temporary file and rename) and is owner-only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/serialize/Serialize.h"
#include "storage/SafeFiles.h"

namespace engine {
class AssetBundle;
class Texture2D;
}  // namespace engine

namespace velmora {

class FileManager {
  public:
    // The data root; empty when the engine runs without one (then no path is built on it).
    [[nodiscard]] static std::string DataRoot();
    // DataRoot() + relative ("/cache/..."); empty when there is no data root.
    [[nodiscard]] static std::string DataPath(std::string_view relative);

    [[nodiscard]] static bool FileExists(const std::string& path);
    // The writes fail with the line their caller logs ("Could not write file: ...").
    static engine::Result<void> SaveFile(const std::string& path, std::string_view bytes);
    static engine::Result<void> SaveFile(const std::string& path,
                                         const std::vector<uint8_t>& bytes);
    static engine::Result<void> SaveTextFile(const std::string& path, std::string_view text);
    // Encodes the picture as PNG and saves it.
    static engine::Result<void> SaveImageFile(const std::string& path,
                                              const engine::Texture2D& picture);
    template <class T>
    static engine::Result<void> SaveClassToJson(const std::string& path, const T& record);
    // The whole text of the file; empty when it cannot be read.
    [[nodiscard]] static std::string LoadClassFromJson(const std::string& path);
    // Nothing when the file does not exist or cannot be read.
    [[nodiscard]] static std::optional<std::string> LoadTextFile(const std::string& path);
    [[nodiscard]] static std::optional<std::vector<uint8_t>> LoadBytes(const std::string& path);
    // Decodes a PNG or JPEG file into a new picture; null (one warning) when it cannot.
    [[nodiscard]] static std::shared_ptr<engine::Texture2D> LoadImageFile(const std::string& path);
    static void DeleteFile(const std::string& path);
    // Creates the folder part of `path` (a path without "/" gets one appended first). True
    // when it made the folder, false when it existed; fails when it could not be made.
    static engine::Result<bool> CreateDirectoryIfNeeded(const std::string& path);

    // Legacy bundle location: data root + "/" + id + "/" + id + ".zorv"; empty (and an error
    // line) for an id that cannot be a file name.
    [[nodiscard]] static std::string GetFilePath(const std::string& experienceId);
    [[nodiscard]] static bool HasLocalCache(const std::string& experienceId);
    static void DeleteExperience(const std::string& experienceId);
    // Loads the legacy bundle of `experienceId` synchronously; null when it cannot.
    [[nodiscard]] static std::shared_ptr<engine::AssetBundle> LoadAssetBundle(
        const std::string& experienceId);
    [[nodiscard]] static std::string GetParentFolder(const std::string& filePath);
    [[nodiscard]] static std::string GetLastChannelDirectoryPath();

    // 512 -> "512.0 bytes", 1536 -> "1.5 KB", 0 -> "0 bytes", -2048 -> "-2.0 KB".
    [[nodiscard]] static std::string SizeSuffix(int64_t value);

    // Largest picture side read from a file.
    static constexpr int kMaxPictureDimension = 8192;

    // The length of a file, nothing when it is not a readable regular file.
    [[nodiscard]] static std::optional<int64_t> FileLength(const std::string& path);
};

template <class T>
engine::Result<void> FileManager::SaveClassToJson(const std::string& path, const T& record) {
    engine::serialize::Json j;
    if (auto r = engine::serialize::Write(record, j); !r)
        return engine::Fail("Could not write " + path + ": " + r.error());
    if (auto made = CreateDirectoryIfNeeded(path); !made) return made.failure();
    return storage::WriteFileAtomic(path, j.dump(), storage::Durability::Sync);
}

}  // namespace velmora
