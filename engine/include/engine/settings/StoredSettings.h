#pragma once
// Persistent key-value settings: integer and text entries, kept in SQLite under the data root
// and written through at once. Absent entries read as 0 or empty text; HasKey tells them apart.
// The host installs the store for its engine (InstallSettingsStore); until one is installed
// the settings are kept in memory.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

struct sqlite3;

namespace engine {

class Engine;
class SettingsStore;

// The engine's settings, read and written through the store installed in the current engine.
// A write that fails is logged here, as an error line with the failure's reason, and returned:
// the caller decides whether it can go on without it.
class StoredSettings {
  public:
    [[nodiscard]] static int GetInt(std::string_view key, int defaultValue = 0);
    [[nodiscard]] static std::string GetString(std::string_view key,
                                               std::string_view defaultValue = "");
    static Result<void> SetInt(std::string_view key, int value);
    static Result<void> SetString(std::string_view key, std::string_view value);
    [[nodiscard]] static bool HasKey(std::string_view key);
    // Deleting an absent entry succeeds.
    static Result<void> DeleteKey(std::string_view key);
    static Result<void> DeleteAll();
};

struct SettingEntry {
    std::string key;
    bool isInt = false;
    int64_t intValue = 0;
    std::string textValue;
};

// One settings database. InstallSettingsStore opens one under the data root for an engine; the
// settings command and tests open their own.
class SettingsStore {
  public:
    // Empty path: in memory. A missing file is created; a corrupt one is logged once, moved
    // aside as "<name>.corrupt" and started afresh; one that is busy or cannot be read is
    // logged and left in place (ok() is false).
    explicit SettingsStore(const std::string& path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    [[nodiscard]] std::optional<SettingEntry> Get(std::string_view key) const;
    // Each fails when the database refuses the change ("Stored setting could not be written:
    // <key>"); nothing is logged here.
    Result<void> SetInt(std::string_view key, int64_t value);
    Result<void> SetString(std::string_view key, std::string_view value);
    // True when an entry was deleted, false when there was none.
    Result<bool> Delete(std::string_view key);
    Result<void> DeleteAll();
    [[nodiscard]] std::vector<SettingEntry> List() const;
    [[nodiscard]] bool ok() const { return db_ != nullptr; }

    static constexpr const char* kFileName = "settings.sqlite";

  private:
    int Open(const std::string& path);  // an SQLite result code
    ::sqlite3* db_ = nullptr;
};

// Opens the settings file under the engine's data root ("settings.sqlite"; in memory without a
// data root) and makes it the engine's store until the engine is destroyed; replaces an earlier
// one. The data root must exist (the engine creates it).
SettingsStore& InstallSettingsStore(Engine& engine);

}  // namespace engine
