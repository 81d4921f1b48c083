/*
 * Stores integer and string settings by key in an SQLite table, one row per key. SettingsStore
 * owns the connection, and the StoredSettings functions look up the current engine's store on each
 * call and log failed writes. A store whose database could not be opened can still be called:
 * reads find nothing and writes return a failure. An empty path, or use before a store is
 * installed, keeps the settings in memory only.
 */
#include "engine/settings/StoredSettings.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Finalizes its statement at the end of the scope; a copy would finalize it twice. With no
// database, or SQL that fails to compile, `s` stays null and Step reports SQLITE_MISUSE, so
// callers need only check the step result.
struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    }
    ~Statement() { sqlite3_finalize(s); }
    void Bind(int i, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive this call.
        sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, int64_t v) { sqlite3_bind_int64(s, i, v); }
    int Step() { return s ? sqlite3_step(s) : SQLITE_MISUSE; }
};

// Needs a current row whose columns are key, is_int, int_value and text_value in that order.
// SQLite's text pointers last only until the next step, so the text is copied. Integer rows have a
// NULL text, which leaves `textValue` as it was.
SettingEntry ReadRow(sqlite3_stmt* s) {
    SettingEntry e;
    e.key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    e.isInt = sqlite3_column_int(s, 1) == 1;
    e.intValue = sqlite3_column_int64(s, 2);
    if (auto* t = sqlite3_column_text(s, 3)) e.textValue = reinterpret_cast<const char*>(t);
    return e;
}

}  // namespace

SettingsStore::SettingsStore(const std::string& path) {
    const int rc = Open(path);
    if (rc == SQLITE_OK || path.empty()) return;
    // Only a file SQLite reads as no database, or a damaged one, is set aside. A busy or
    // unreadable file holds good settings: leave it in place.
    const int primary = rc & 0xff;
    if (primary != SQLITE_NOTADB && primary != SQLITE_CORRUPT) {
        Log::Error("Stored settings cannot be opened at " + path + ": " + sqlite3_errstr(rc));
        return;
    }
    // Unreadable as a database: keep it aside for inspection and start afresh.
    const std::string aside = path + ".corrupt";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    Log::Error("Stored settings file " + path + " is corrupt; moved aside to " + aside +
               " and started afresh");
    if (Open(path) != SQLITE_OK) Log::Error("Stored settings cannot be opened at " + path);
}

// Returns an SQLite result code; `db_` is set only when that is SQLITE_OK.
int SettingsStore::Open(const std::string& path) {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    const std::string target = path.empty() ? std::string(":memory:") : path;
    // Checked before opening, which creates the file. Only a new file gets owner-only access; an
    // existing one keeps its mode.
    bool created = !path.empty() && !std::filesystem::exists(path);
    int rc =
        sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed.
        sqlite3_close(db_);
        db_ = nullptr;
        return rc;
    }
    if (created) ::chmod(path.c_str(), 0600);
    // Waits up to 2 seconds for another connection's lock before giving SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 2000);
    const char* init =
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, is_int INTEGER NOT "
        "NULL, int_value INTEGER NOT NULL DEFAULT 0, text_value TEXT);";
    rc = sqlite3_exec(db_, init, nullptr, nullptr, nullptr);
    // The block finalizes the probe before the close below, since sqlite3_close refuses while a
    // statement is still open.
    if (rc == SQLITE_OK) {
        // Reading the table proves the file is a usable database, not just an openable one.
        Statement probe(db_, "SELECT count(*) FROM settings");
        const int step = probe.Step();
        rc = step == SQLITE_ROW ? SQLITE_OK : step;
    }
    if (rc != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    return rc;
}

SettingsStore::~SettingsStore() {
    sqlite3_close(db_);
}

// A missing key and a failed read both give nullopt.
std::optional<SettingEntry> SettingsStore::Get(std::string_view key) const {
    Statement st(db_, "SELECT key, is_int, int_value, text_value FROM settings WHERE key = ?");
    st.Bind(1, key);
    if (st.Step() != SQLITE_ROW) return std::nullopt;
    return ReadRow(st.s);
}

namespace {
Failure NotWritten(std::string_view key) {
    return Fail("Stored setting could not be written: " + std::string(key));
}
}  // namespace

// Inserts the row or, if the key exists, overwrites it. The text is cleared, so a string stored
// under the key before is gone and the row has one kind.
Result<void> SettingsStore::SetInt(std::string_view key, int64_t value) {
    Statement st(db_,
                 "INSERT INTO settings (key, is_int, int_value, text_value) VALUES (?, 1, ?, NULL) "
                 "ON CONFLICT(key) DO UPDATE SET is_int = 1, int_value = excluded.int_value, "
                 "text_value = NULL");
    st.Bind(1, key);
    st.Bind(2, value);
    if (st.Step() == SQLITE_DONE) return Ok();
    return NotWritten(key);
}

Result<void> SettingsStore::SetString(std::string_view key, std::string_view value) {
    Statement st(db_,
                 "INSERT INTO settings (key, is_int, int_value, text_value) VALUES (?, 0, 0, ?) "
                 "ON CONFLICT(key) DO UPDATE SET is_int = 0, int_value = 0, "
                 "text_value = excluded.text_value");
    st.Bind(1, key);
    st.Bind(2, value);
    if (st.Step() == SQLITE_DONE) return Ok();
    return NotWritten(key);
}

// True when a row was removed, false when the key was not there; both are success.
Result<bool> SettingsStore::Delete(std::string_view key) {
    Statement st(db_, "DELETE FROM settings WHERE key = ?");
    st.Bind(1, key);
    if (st.Step() != SQLITE_DONE)
        return Fail("Stored setting could not be deleted: " + std::string(key));
    return sqlite3_changes(db_) > 0;
}

Result<void> SettingsStore::DeleteAll() {
    Statement st(db_, "DELETE FROM settings");
    if (st.Step() != SQLITE_DONE) return Fail("Stored settings could not be deleted");
    return Ok();
}

std::vector<SettingEntry> SettingsStore::List() const {
    std::vector<SettingEntry> out;
    Statement st(db_, "SELECT key, is_int, int_value, text_value FROM settings ORDER BY key");
    while (st.Step() == SQLITE_ROW)
        out.push_back(ReadRow(st.s));
    return out;
}

// An empty data root means an empty path and so an in-memory store.
SettingsStore& InstallSettingsStore(Engine& engine) {
    const std::string& root = engine.options().dataRoot;
    const std::string path = root.empty() ? std::string() : root + "/" + SettingsStore::kFileName;
    return engine.services().Add(std::make_unique<SettingsStore>(path));
}

namespace {

SettingsStore& CurrentStore() {
    Engine& engine = Engine::Current();
    if (auto* store = engine.services().Find<SettingsStore>()) return *store;
    // Nothing installed: settings in memory, as an engine without a data root keeps them. With a
    // data root the host forgot to install the file: say so, since nothing will be kept.
    const std::string& root = engine.options().dataRoot;
    if (!root.empty()) {
        Log::Error("Stored settings used before a store was installed for " + root +
                   "; they are kept in memory only");
    }
    // Later calls find this store, so the settings last as long as it does and the error is not
    // repeated.
    return engine.services().Add(std::make_unique<SettingsStore>(std::string()));
}

}  // namespace

// Entries of the other kind read as absent values, as a device's settings store does.
int StoredSettings::GetInt(std::string_view key, int defaultValue) {
    auto e = CurrentStore().Get(key);
    return e && e->isInt ? static_cast<int>(e->intValue) : defaultValue;
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) {
    auto e = CurrentStore().Get(key);
    return e && !e->isInt ? e->textValue : std::string(defaultValue);
}

// Written through: a failed write is the settings' own report, whatever the caller does next.
Result<void> StoredSettings::SetInt(std::string_view key, int value) {
    auto written = CurrentStore().SetInt(key, value);
    if (!written) Log::Error(written.error());
    return written;
}

Result<void> StoredSettings::SetString(std::string_view key, std::string_view value) {
    auto written = CurrentStore().SetString(key, value);
    if (!written) Log::Error(written.error());
    return written;
}

// True for either kind, so GetInt can still return its default for a key that exists.
bool StoredSettings::HasKey(std::string_view key) {
    return CurrentStore().Get(key).has_value();
}

// Deleting a key that is not there succeeds; only a failed statement is logged and returned.
Result<void> StoredSettings::DeleteKey(std::string_view key) {
    auto deleted = CurrentStore().Delete(key);
    if (!deleted) {
        Log::Error(deleted.error());
        return deleted.failure();
    }
    return Ok();
}

Result<void> StoredSettings::DeleteAll() {
    auto deleted = CurrentStore().DeleteAll();
    if (!deleted) Log::Error(deleted.error());
    return deleted;
}

}  // namespace engine
