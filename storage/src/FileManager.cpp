/*
 * Turns paths and experience ids into files under the persistent data folder, and reads, writes
 * and deletes them. Ids pass through GetFilePath, which answers with an empty path for one that
 * cannot be a single path part; the methods that read, write or delete take an empty path as a
 * failure or as an absent file, so a refusal never reaches the disk. Writes end in
 * storage::WriteFileAtomic with Durability::Sync, while text, bytes and pictures are read through
 * LoadTextFile.
 */
#include "storage/FileManager.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/ImageConversion.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Texture2D.h"

namespace velmora {

namespace fs = std::filesystem;

namespace {

// The "." rule looks at the last part only: a data root such as "~/.local/share/velmora"
// must not turn every folder under it into a "file".
bool NamesFile(const std::string& path) {
    // "/a.b/c" gives the last part "c", a folder; "/a/b.png" gives "b.png", a file. A path ending
    // in "/" has an empty last part and so counts as a folder.
    const size_t slash = path.find_last_of('/');
    const std::string_view last = slash == std::string::npos
                                      ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
    return last.find('.') != std::string_view::npos;
}

}  // namespace

std::string FileManager::DataRoot() {
    if (!engine::Engine::HasCurrent()) return {};
    return engine::Application::persistentDataPath();
}

std::string FileManager::DataPath(std::string_view relative) {
    std::string root = DataRoot();
    // Without this check a missing root would turn "/cache/x" into a path at the top of the file
    // system.
    if (root.empty()) return {};
    // Plain concatenation: `relative` has to bring its own leading slash.
    return root + std::string(relative);
}

bool FileManager::FileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    // The dot rule picks the test, so an existing file with no dot in its name is reported as
    // missing. With an error code the look-up does not throw; a failed one reads as "not there".
    return NamesFile(path) ? fs::is_regular_file(path, ec) : fs::is_directory(path, ec);
}

engine::Result<void> FileManager::SaveFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return engine::Fail("Could not write file: no path");
    return storage::WriteFileAtomic(path, bytes, storage::Durability::Sync);
}

engine::Result<void> FileManager::SaveFile(const std::string& path,
                                           const std::vector<uint8_t>& bytes) {
    // The view borrows the vector's memory, which outlives the write because the call finishes
    // before returning.
    return SaveFile(path,
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

engine::Result<void> FileManager::SaveTextFile(const std::string& path, std::string_view text) {
    if (path.empty()) return engine::Fail("Could not write file: no path");
    // The bool inside the result says whether a folder had to be made; `!made` tests for failure,
    // not for false.
    if (auto made = CreateDirectoryIfNeeded(path); !made) return made.failure();
    return storage::WriteFileAtomic(path, text, storage::Durability::Sync);
}

engine::Result<void> FileManager::SaveImageFile(const std::string& path,
                                                const engine::Texture2D& picture) {
    const std::vector<uint8_t> png = engine::ImageConversion::EncodeToPNG(picture);
    // Stops here so that a failed encoding does not replace an existing picture with an empty
    // file.
    if (png.empty()) return engine::Fail("Could not encode picture for " + path);
    return SaveFile(path, png);
}

std::shared_ptr<engine::Texture2D> FileManager::LoadImageFile(const std::string& path) {
    auto bytes = LoadBytes(path);
    if (!bytes) {
        engine::Log::Warning("Could not read picture " + path);
        return nullptr;
    }
    auto picture = engine::ImageConversion::Decode(*bytes, kMaxPictureDimension);
    if (!picture) {
        engine::Log::Warning("Could not read picture " + path + ": " + picture.error());
        return nullptr;
    }
    return *picture;
}

// Hands back the raw text unparsed; a missing or unreadable file gives the same empty string as an
// empty one.
std::string FileManager::LoadClassFromJson(const std::string& path) {
    return LoadTextFile(path).value_or(std::string());
}

std::optional<std::string> FileManager::LoadTextFile(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return std::nullopt;
    // Binary mode keeps the bytes exactly as stored, which LoadBytes needs for pictures.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<std::vector<uint8_t>> FileManager::LoadBytes(const std::string& path) {
    auto text = LoadTextFile(path);
    if (!text) return std::nullopt;
    return std::vector<uint8_t>(text->begin(), text->end());
}

void FileManager::DeleteFile(const std::string& path) {
    std::error_code ec;
    // A path without a dot in its last part takes the other branch and loses its whole folder
    // tree, not one file.
    if (NamesFile(path)) {
        if (path.empty() || !fs::is_regular_file(path, ec)) {
            engine::Log::Warning("Can't delete file that doesn't exist: " + path);
            return;
        }
        fs::remove(path, ec);
    } else {
        // An empty path lands here, having no dot, and is stopped before remove_all.
        if (path.empty() || !fs::is_directory(path, ec)) {
            engine::Log::Warning("Can't delete directory that doesn't exist: " + path);
            return;
        }
        fs::remove_all(path, ec);
    }
    if (ec) engine::Log::Error("Could not delete " + path + ": " + ec.message());
}

// What follows the last slash is dropped as a file name: "/data/cache/a.png" and "/data/cache/"
// both make "/data/cache", but "/data/cache" makes only "/data". True means a folder was made,
// false that there was nothing to make.
engine::Result<bool> FileManager::CreateDirectoryIfNeeded(const std::string& path) {
    std::string p = path;
    if (p.find('/') == std::string::npos) p += "/";
    const std::string folder = p.substr(0, p.find_last_of('/'));
    if (folder.empty()) return false;  // the file system root
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return false;
    return storage::EnsureFolder(folder);
}

std::string FileManager::GetFilePath(const std::string& experienceId) {
    // Checked before joining: an id such as "../x" would otherwise lead out of its place under the
    // data root.
    if (!storage::IsSafePathPart(experienceId)) {
        storage::LogUnsafeIdentifier("experience id", experienceId);
        return {};
    }
    // Id "abc" gives "{root}/abc/abc.zorv", so each experience has a folder of its own.
    return DataPath("/" + experienceId + "/" + experienceId + ".zorv");
}

bool FileManager::HasLocalCache(const std::string& experienceId) {
    return FileExists(GetFilePath(experienceId));
}

void FileManager::DeleteExperience(const std::string& experienceId) {
    const std::string file = GetFilePath(experienceId);
    // An empty path must not get as far as remove_all below.
    if (file.empty()) return;
    // The parent is the folder named after the id, so everything stored beside the bundle goes
    // with it.
    const std::string folder = GetParentFolder(file);
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        engine::Log::Error("Can't delete directory that doesn't exist: " + folder);
        return;
    }
    fs::remove_all(folder, ec);
    if (ec) engine::Log::Error("Could not delete " + folder + ": " + ec.message());
}

std::shared_ptr<engine::AssetBundle> FileManager::LoadAssetBundle(const std::string& experienceId) {
    const std::string path = GetFilePath(experienceId);
    if (path.empty()) return nullptr;
    auto bundle = engine::AssetBundle::LoadFromFile(path);
    if (!bundle) {
        engine::Log::Error(engine::AssetBundle::FailureLine(path, bundle.error()));
        return nullptr;
    }
    return *bundle;
}

std::string FileManager::GetParentFolder(const std::string& filePath) {
    return fs::path(filePath).parent_path().string();
}

std::string FileManager::GetLastChannelDirectoryPath() {
    // The trailing slash makes both the dot rule and CreateDirectoryIfNeeded read this as a
    // folder.
    return DataPath("/last_channel/");
}

std::optional<int64_t> FileManager::FileLength(const std::string& path) {
    std::error_code ec;
    // An empty optional keeps "no such file" apart from a file of 0 bytes.
    if (path.empty() || !fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<int64_t>(size);
}

// Steps of 1024 with one decimal: 1536 is 1.5 * 1024, so "1.5 KB". From 1000 of a unit on, the
// next one is used: 1000 / 1024 is 0.977, shown as "1.0 KB".
std::string FileManager::SizeSuffix(int64_t value) {
    static const char* const kUnits[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};
    if (value < 0) {
        // Through unsigned so the most negative value has a magnitude too.
        const uint64_t magnitude = 0 - static_cast<uint64_t>(value);
        // The magnitude here is 2^63, one more than int64_t can hold, so the recursion below
        // cannot take it; 2^63 / 2^60 is 8.
        if (magnitude > static_cast<uint64_t>(INT64_MAX)) return "-8.0 EB";
        return "-" + SizeSuffix(static_cast<int64_t>(magnitude));
    }
    if (value == 0) return "0 bytes";
    // A logarithm that comes out just short of a whole power does no harm: the value is then 1024
    // of the lower unit, and the step at 1000 below moves it up.
    int mag = static_cast<int>(std::log(static_cast<float>(value)) / std::log(1024.0f));
    if (mag < 0) mag = 0;
    double adjusted = static_cast<double>(value) / std::ldexp(1.0, 10 * mag);
    // Away from zero, so 1023.95 KB reads as the next unit rather than "1,024.0 KB".
    if (std::round(adjusted * 10.0) / 10.0 >= 1000.0) {
        adjusted /= 1024.0;
        ++mag;
    }
    // Counting in whole tenths lets the rounding carry: 9.96 becomes 100 tenths, "10.0".
    const auto tenths = static_cast<uint64_t>(std::round(adjusted * 10.0));
    std::string whole = std::to_string(tenths / 10);
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(static_cast<size_t>(i), ",");
    return whole + "." + std::to_string(tenths % 10) + " " + kUnits[mag];
}

}  // namespace velmora
