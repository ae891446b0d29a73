#include "engine/PrefsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine {
namespace {

constexpr int kKindInt = 0;
constexpr int kKindString = 1;

bool Exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        Log::Error(std::string("Preferences store: ") + (error ? error : "unknown error") + " in: " + sql);
        sqlite3_free(error);
        return false;
    }
    return true;
}

// The check reports damage as result rows, not as an error code: only a single "ok" row is a sound file.
// The full check, not quick_check: an index that disagrees with its table passes quick_check, and then a
// deleted key comes back or a changed value is stored twice. The store is small, so this costs little.
bool PassesIntegrityCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    bool ok = false;
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* first = sqlite3_column_text(stmt, 0);
        const std::string report = first ? reinterpret_cast<const char*>(first) : "";
        ok = report == "ok" && sqlite3_step(stmt) == SQLITE_DONE;
        if (!ok) {
            Log::Error("Preferences store: damaged file: " + report);
        }
    }
    sqlite3_finalize(stmt);
    return ok;
}

}  // namespace

PrefsStore::PrefsStore(std::filesystem::path path) : path_(std::move(path)) {
    if (OpenFile() && Load()) {
        return;
    }
    Close();
    if (path_.empty()) {
        return;
    }
    // Never overwrite what we could not read: keep it beside the fresh store for inspection.
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::filesystem::path aside = path_;
    aside += ".unreadable-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = path_;
        side += suffix;
        std::filesystem::path sideAside = aside;
        sideAside += suffix;
        std::filesystem::rename(side, sideAside, ec);
    }
    Log::Error("Preferences store '" + path_.string() + "' could not be opened; moved it to '" +
               aside.string() + "' and started a fresh store");
    values_.clear();
    if (!OpenFile() || !Load()) {
        Log::Error("Preferences store '" + path_.string() +
                   "' cannot be created; values are kept in memory only");
        Close();
    }
}

PrefsStore::~PrefsStore() {
    Close();
}

bool PrefsStore::OpenFile() {
    std::string target = path_.empty() ? ":memory:" : path_.string();
    if (!path_.empty() && path_.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path_.parent_path(), ec);
    }
    if (sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // FULL synchronous with the rollback journal: a committed flush survives a crash or power loss.
    return Exec(db_, "PRAGMA synchronous=FULL;");
}

void PrefsStore::Close() {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

bool PrefsStore::Load() {
    if (!PassesIntegrityCheck(db_)) {
        return false;
    }
    // A file SQLite reads but will not write (a newer write format, no write permission) would refuse every
    // flush for good.
    if (sqlite3_db_readonly(db_, "main") != 0) {
        Log::Error("Preferences store: the file cannot be written");
        return false;
    }
    // Only now that the file is known sound: a file moved aside must be left as it was found.
    if (!Exec(db_,
              "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
              "int_value INTEGER, text_value TEXT);")) {
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, int_value, text_value FROM prefs;", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* keyText = sqlite3_column_text(stmt, 0);
        if (!keyText) {
            continue;
        }
        // By length, not up to the first NUL: keys and texts may hold any bytes.
        std::string key(reinterpret_cast<const char*>(keyText),
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        if (sqlite3_column_int(stmt, 1) == kKindInt) {
            values_[key] = static_cast<int>(sqlite3_column_int64(stmt, 2));
        } else {
            const unsigned char* text = sqlite3_column_text(stmt, 3);
            values_[key] = text ? std::string(reinterpret_cast<const char*>(text),
                                              static_cast<std::size_t>(sqlite3_column_bytes(stmt, 3)))
                                : std::string();
        }
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

bool PrefsStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

void PrefsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    dirty_[key] = std::nullopt;
}

void PrefsStore::DeleteAll() {
    for (const auto& [key, value] : values_) {
        dirty_[key] = std::nullopt;
    }
    values_.clear();
}

int PrefsStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<int>(it->second)) {
        return defaultValue;
    }
    return std::get<int>(it->second);
}

void PrefsStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_[key] = Value(value);
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end() || !std::holds_alternative<std::string>(it->second)) {
        return defaultValue;
    }
    return std::get<std::string>(it->second);
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_[key] = Value(value);
}

bool PrefsStore::Flush() {
    ++flushCount_;
    if (dirty_.empty()) {
        return true;
    }
    if (!db_) {
        return false;
    }
    if (!Exec(db_, "BEGIN IMMEDIATE;")) {
        return false;
    }
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    bool ok = sqlite3_prepare_v2(db_,
                                 "INSERT INTO prefs(key, kind, int_value, text_value) VALUES(?1, ?2, ?3, ?4) "
                                 "ON CONFLICT(key) DO UPDATE SET kind=?2, int_value=?3, text_value=?4;",
                                 -1, &upsert, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key=?1;", -1, &remove, nullptr) == SQLITE_OK;
    for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_stmt* stmt = value ? upsert : remove;
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        sqlite3_bind_text(stmt, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (value) {
            if (const int* i = std::get_if<int>(&*value)) {
                sqlite3_bind_int(stmt, 2, kKindInt);
                sqlite3_bind_int64(stmt, 3, *i);
                sqlite3_bind_null(stmt, 4);
            } else {
                const std::string& s = std::get<std::string>(*value);
                sqlite3_bind_int(stmt, 2, kKindString);
                sqlite3_bind_null(stmt, 3);
                sqlite3_bind_text(stmt, 4, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (!ok) {
        Log::Error(std::string("Preferences store: flush failed: ") + sqlite3_errmsg(db_));
        Exec(db_, "ROLLBACK;");
        return false;
    }
    if (!Exec(db_, "COMMIT;")) {
        Exec(db_, "ROLLBACK;");
        return false;
    }
    dirty_.clear();
    return true;
}

namespace {

PrefsStore*& InstalledStore() {
    static PrefsStore* store = nullptr;
    return store;
}

}  // namespace

void PlayerPrefs::Use(PrefsStore* store) {
    InstalledStore() = store;
}

PrefsStore& PlayerPrefs::Store() {
    if (!InstalledStore()) {
        // Opened on first use in the persistent data folder and kept for the process.
        static PrefsStore defaultStore(Application::persistentDataPath() / "prefs.sqlite");
        InstalledStore() = &defaultStore;
    }
    return *InstalledStore();
}

}  // namespace engine
