#include "engine/PrefsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <system_error>
#include <thread>

#include "engine/Application.h"
#include "engine/Log.h"

namespace engine {
namespace {

using StoredValue = std::variant<int, std::string>;
using Rows = std::map<std::string, StoredValue>;
using std::chrono::milliseconds;

constexpr int kKindInt = 0;
constexpr int kKindString = 1;
constexpr milliseconds kFlushBusyWait{2000};
constexpr milliseconds kOpenBusyWait{1000};
constexpr milliseconds kRetryPause{50};
// The path itself is never a link: in a folder others can write to, one could point at any file we may
// write.
constexpr int kOpenFile = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW;
// Below these a folder counts as full, whatever SQLite made of the failure (a journal that cannot be
// created for want of an inode is reported as a missing file).
constexpr unsigned long long kNoRoomBytes = 64 * 1024;
constexpr unsigned long long kNoRoomInodes = 2;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "int_value INTEGER, text_value TEXT);";

int Run(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

// SQLite's text for a failure, with the system's reason where a system call failed ("disk I/O error:
// File too large").
int SystemErrno(sqlite3* db) {
    int system = db ? sqlite3_system_errno(db) : 0;
    if (system == 0 && db) {
        // SQLite's own record of the last system error is often overwritten by the clean-up after it;
        // the database file keeps the errno of its last failed call.
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &system);
    }
    return system;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    const int system = SystemErrno(db);
    if (system != 0 && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                        primary == SQLITE_READONLY)) {
        text += std::string(": ") + std::strerror(system);
    }
    return text;
}

// The check reports damage as result rows, not as an error code: only a single "ok" row is a sound file.
// The full check, not quick_check: an index that disagrees with its table passes quick_check, and then a
// deleted key comes back or a changed value is stored twice. The store is small, so this costs little.
struct IntegrityReport {
    int rc = SQLITE_OK;  // why the check itself could not run
    std::string damage;  // what it found, empty for a sound file
};

IntegrityReport CheckIntegrity(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &stmt, nullptr);
    std::vector<std::string> lines;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        lines.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        return {rc, {}};
    }
    if (lines.size() == 1 && lines.front() == "ok") {
        return {};
    }
    std::string damage = lines.empty() ? "no report" : lines.front();
    if (lines.size() > 1) {
        damage += " and " + std::to_string(lines.size() - 1) + " more problems";
    }
    return {SQLITE_OK, damage};
}

constexpr const char* kSelectRows = "SELECT rowid, key, kind, int_value, text_value FROM prefs";

// Reads the rows of a kSelectRows query into `rows` and their row ids into `rowIds`; returns the code that
// ended the scan, SQLITE_DONE when every row was read.
int ReadRows(sqlite3* db, const std::string& sql, Rows& rows, std::set<sqlite3_int64>& rowIds) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const unsigned char* keyText = sqlite3_column_text(stmt, 1);
        if (!keyText) {
            continue;
        }
        rowIds.insert(sqlite3_column_int64(stmt, 0));
        // By length, not up to the first NUL: keys and texts may hold any bytes.
        std::string key(reinterpret_cast<const char*>(keyText),
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
        if (sqlite3_column_int(stmt, 2) == kKindInt) {
            rows[key] = static_cast<int>(sqlite3_column_int64(stmt, 3));
        } else {
            const unsigned char* text = sqlite3_column_text(stmt, 4);
            rows[key] = text ? std::string(reinterpret_cast<const char*>(text),
                                           static_cast<std::size_t>(sqlite3_column_bytes(stmt, 4)))
                             : std::string();
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

bool HasPrefsTable(sqlite3* db, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type='table' AND name='prefs';", -1, &stmt,
                            nullptr);
    bool found = false;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        found = rc == SQLITE_ROW;
        rc = rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }
    sqlite3_finalize(stmt);
    return found;
}

// The rows the key index still lists: one there that the table did not give is a lost row.
std::set<sqlite3_int64> IndexedRowIds(sqlite3* db) {
    std::set<sqlite3_int64> ids;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT rowid FROM prefs INDEXED BY sqlite_autoindex_prefs_1;", -1, &stmt,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ids.insert(sqlite3_column_int64(stmt, 0));
        }
    }
    sqlite3_finalize(stmt);
    return ids;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path out = path;
    out += suffix;
    return out;
}

// SQLite only reads a file whose write format (header byte 18) is newer than the ones it writes.
bool HasNewerWriteFormat(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char header[19] = {};
    return in.read(header, sizeof header) && static_cast<unsigned char>(header[18]) > 2;
}

// A name beside `path` that nothing has yet: "<path>.damaged-<seconds>", with a count added if needed.
std::filesystem::path FreeAsideName(const std::filesystem::path& path) {
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::filesystem::path aside = WithSuffix(path, ".damaged-" + std::to_string(stamp));
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        aside = WithSuffix(path, ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n));
    }
    return aside;
}

// Keeps `file` as it is under the free name `aside` while `file` stays in place: a hard link, or a copy
// where the file system has none.
std::error_code KeepAside(const std::filesystem::path& file, const std::filesystem::path& aside) {
    std::error_code ec;
    std::filesystem::create_hard_link(file, aside, ec);
    if (ec) {
        std::error_code copyError;
        if (std::filesystem::copy_file(file, aside, copyError)) {
            return {};
        }
        std::filesystem::remove(aside, copyError);
    }
    return ec;
}

}  // namespace

struct PrefsStore::Opening {
    enum class Outcome { Sound, ReadOnly, Locked, Unavailable, Damaged };
    Outcome outcome = Outcome::Sound;
    std::string reason;  // why it is not Sound
    int lostRows = 0;    // of a damaged file: rows its key index lists that its table did not give
    bool partlyUnreadable = false;
};

PrefsStore::PrefsStore(std::filesystem::path path, milliseconds lockWait) : path_(std::move(path)) {
    if (path_.empty()) {
        OpenMemory();
        return;
    }
    using Clock = std::chrono::steady_clock;
    using Outcome = Opening::Outcome;
    const auto deadline = Clock::now() + lockWait;
    Opening opening;
    while (true) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        opening = TryOpen(std::clamp(left, milliseconds(0), kOpenBusyWait));
        if (opening.outcome != Outcome::Locked || Clock::now() >= deadline) {
            break;
        }
        // A fresh connection each round: some lock conflicts are reported at once instead of waited for.
        Close();
        std::this_thread::sleep_for(kRetryPause);
    }
    const std::string where = "Preferences store '" + path_.string() + "' ";
    const std::string inMemory = "this run keeps its changes in memory and leaves the file as it is";
    if (opening.outcome != Outcome::Sound) {
        unsavedReason_ = where + "is not written this run (" + opening.reason + ")";
    }
    switch (opening.outcome) {
        case Outcome::Sound:
            sqlite3_busy_timeout(db_, static_cast<int>(kFlushBusyWait.count()));
            RememberFile();
            return;
        case Outcome::ReadOnly:
            Close();
            Log::Warning(where + "cannot be written (" + opening.reason + "); " + inMemory);
            return;
        case Outcome::Locked:
            Close();
            Log::Warning(where + "stayed locked by another process for " + std::to_string(lockWait.count()) +
                         " ms (" + opening.reason + "); " + inMemory + ", starting from the " +
                         std::to_string(values_.size()) + " values it could read");
            return;
        case Outcome::Unavailable:
            Close();
            Log::Warning(where + "cannot be opened (" + opening.reason + "); " + inMemory);
            return;
        case Outcome::Damaged:
            Rebuild(opening);
            return;
    }
}

PrefsStore::~PrefsStore() {
    Close();
}

void PrefsStore::OpenMemory() {
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        Run(db_, kCreateTable) != SQLITE_OK) {
        Close();
    }
}

PrefsStore::Opening PrefsStore::TryOpen(milliseconds busyWait) {
    using Outcome = Opening::Outcome;
    values_.clear();
    std::error_code ec;
    if (path_.has_parent_path()) {
        std::filesystem::create_directories(path_.parent_path(), ec);
    }
    const bool existed = std::filesystem::exists(path_, ec);
    int rc = sqlite3_open_v2(path_.c_str(), &db_, kOpenFile | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A file SQLite cannot even read is left alone; one that cannot be created leaves nothing to lose.
        return {existed ? Outcome::Unavailable : Outcome::ReadOnly, ErrorText(db_, rc)};
    }
    sqlite3_busy_timeout(db_, static_cast<int>(busyWait.count()));
    // FULL synchronous with the rollback journal: a committed flush survives a crash or power loss.
    Run(db_, "PRAGMA synchronous=FULL;");

    // Only damage that SQLite itself reports sets a file aside; any other failure leaves it be.
    auto classify = [&](int code) -> Opening {
        if (IsBusy(code)) {
            return {Outcome::Locked, ErrorText(db_, code)};
        }
        return {IsDamage(code) ? Outcome::Damaged : Outcome::Unavailable, ErrorText(db_, code)};
    };
    const IntegrityReport report = CheckIntegrity(db_);
    if (report.rc != SQLITE_OK && !IsDamage(report.rc)) {
        return classify(report.rc);
    }
    if (report.rc != SQLITE_OK || !report.damage.empty()) {
        // Every row the table still gives, read from both ends so that one bad page costs only its rows.
        Opening damaged{Outcome::Damaged, report.rc != SQLITE_OK ? ErrorText(db_, report.rc) : report.damage};
        std::set<sqlite3_int64> read;
        damaged.partlyUnreadable =
            ReadRows(db_, kSelectRows, values_, read) != SQLITE_DONE &&
            ReadRows(db_, std::string(kSelectRows) + " ORDER BY rowid DESC", values_, read) != SQLITE_DONE;
        for (sqlite3_int64 id : IndexedRowIds(db_)) {
            damaged.lostRows += read.contains(id) ? 0 : 1;
        }
        return damaged;
    }
    const bool hasTable = HasPrefsTable(db_, rc);
    if (rc != SQLITE_DONE) {
        return classify(rc);
    }
    if (hasTable) {
        std::set<sqlite3_int64> read;
        rc = ReadRows(db_, kSelectRows, values_, read);
        if (rc != SQLITE_DONE) {
            // A table of another layout under our name is as foreign to the store as damage.
            return (rc & 0xff) == SQLITE_ERROR ? Opening{Outcome::Damaged, ErrorText(db_, rc)} : classify(rc);
        }
    }

    // Readable: now find out whether it can be written, with a write that changes nothing.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        return {Outcome::ReadOnly, HasNewerWriteFormat(path_)
                                       ? "its write format is newer than SQLite here writes"
                                       : "the file is read-only"};
    }
    rc = Run(db_, "BEGIN IMMEDIATE;");
    if (rc == SQLITE_OK) {
        rc = Run(db_, kCreateTable);
    }
    if (rc == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        int version = 0;
        if (sqlite3_prepare_v2(db_, "PRAGMA user_version;", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            version = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
        rc = Run(db_, "PRAGMA user_version=" + std::to_string(version) + ";");
    }
    if (rc == SQLITE_OK) {
        rc = Run(db_, "COMMIT;");
    }
    if (rc != SQLITE_OK) {
        const std::string reason = ErrorText(db_, rc);
        if (!sqlite3_get_autocommit(db_)) {
            Run(db_, "ROLLBACK;");
        }
        if (IsBusy(rc)) {
            return {Outcome::Locked, reason};
        }
        // A full disk is no reason to give up the file: each flush tries again and reports.
        if ((rc & 0xff) != SQLITE_FULL) {
            return {Outcome::ReadOnly, reason};
        }
    }
    return {};
}

void PrefsStore::Rebuild(const Opening& damaged) {
    Close();
    const std::string where =
        "Preferences store '" + path_.string() + "' is damaged (" + damaged.reason + ")";
    const std::filesystem::path aside = FreeAsideName(path_);
    const std::filesystem::path fresh = WithSuffix(path_, ".rebuild");
    std::error_code ec;
    std::filesystem::remove(fresh, ec);

    // The fresh store is complete before the damaged file is touched, and then replaces it in one rename:
    // whenever the process stops, the path holds one whole store.
    std::string failure;
    if (int rc = sqlite3_open_v2(fresh.c_str(), &db_, kOpenFile | SQLITE_OPEN_CREATE, nullptr);
        rc != SQLITE_OK) {
        failure = ErrorText(db_, rc);
    } else {
        Run(db_, "PRAGMA synchronous=FULL;");
        dirty_.clear();
        for (const auto& [key, value] : values_) {
            dirty_[key] = value;
        }
        failure = WriteChanges().error;
        dirty_.clear();
    }
    Close();
    bool keptAside = false;
    if (failure.empty()) {
        if (auto kept = KeepAside(path_, aside)) {
            failure = "cannot keep it as '" + aside.string() + "': " + kept.message();
        } else {
            keptAside = true;
        }
    }
    // A journal left beside the damaged file belongs to it: it must not be played into the fresh store.
    const std::filesystem::path journal = WithSuffix(path_, "-journal");
    if (failure.empty() && std::filesystem::exists(journal, ec)) {
        std::filesystem::rename(journal, WithSuffix(aside, "-journal"), ec);
        if (ec) {
            failure = "cannot set its journal aside: " + ec.message();
        }
    }
    if (failure.empty()) {
        // The write-ahead files of a foreign file in WAL mode go with it too; the fresh store never reads
        // them.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::rename(WithSuffix(path_, suffix), WithSuffix(aside, suffix), ec);
        }
        std::filesystem::rename(fresh, path_, ec);
        if (ec) {
            failure = "cannot put the fresh store in its place: " + ec.message();
        }
    }
    if (!failure.empty()) {
        std::filesystem::remove(fresh, ec);
        if (keptAside) {
            std::filesystem::remove(aside, ec);  // only a second name: the damaged file is still in place
        }
        Log::Error(where + " and could not be set aside (" + failure + "); this run keeps its " +
                   std::to_string(values_.size()) + " readable rows and its changes in memory");
        unsavedReason_ = where + " and could not be set aside (" + failure + ")";
        return;
    }
    std::string counts = std::to_string(values_.size()) + " rows kept, " + std::to_string(damaged.lostRows) +
                         " lost" +
                         (damaged.partlyUnreadable ? ", more where the file could not be read" : "");
    if (sqlite3_open_v2(path_.c_str(), &db_, kOpenFile, nullptr) != SQLITE_OK) {
        Close();
        Log::Error(where + "; set it aside as '" + aside.string() + "' (" + counts +
                   "), but the fresh store does not open; this run keeps its changes in memory");
        unsavedReason_ = where + "; the fresh store does not open";
        return;
    }
    sqlite3_busy_timeout(db_, static_cast<int>(kFlushBusyWait.count()));
    Run(db_, "PRAGMA synchronous=FULL;");
    RememberFile();
    Log::Error(where + "; set it aside as '" + aside.string() +
               "' and copied its readable rows into a fresh store: " + counts);
}

void PrefsStore::Close() {
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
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

PrefsStore::WriteResult PrefsStore::WriteChanges() {
    WriteResult result;
    auto check = [&](int rc, int expected) {
        if (rc != expected && result.error.empty()) {
            result.rc = rc;
            result.systemError = SystemErrno(db_);
            result.error = ErrorText(db_, rc);
        }
        return rc == expected;
    };
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    // The table is made here too: a store first opened on a full disk may not have it yet.
    bool ok =
        check(Run(db_, "BEGIN IMMEDIATE;"), SQLITE_OK) && check(Run(db_, kCreateTable), SQLITE_OK) &&
        check(sqlite3_prepare_v2(db_,
                                 "INSERT INTO prefs(key, kind, int_value, text_value) VALUES(?1, ?2, ?3, "
                                 "?4) ON CONFLICT(key) DO UPDATE SET kind=?2, int_value=?3, text_value=?4;",
                                 -1, &upsert, nullptr),
              SQLITE_OK) &&
        check(sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key=?1;", -1, &remove, nullptr), SQLITE_OK);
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
        ok = check(sqlite3_step(stmt), SQLITE_DONE);
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    ok = ok && check(Run(db_, "COMMIT;"), SQLITE_OK);
    // After a full disk or an I/O error SQLite has rolled the transaction back itself; a second rollback
    // would only add a misleading error.
    if (!ok && !sqlite3_get_autocommit(db_)) {
        Run(db_, "ROLLBACK;");
    }
    return result;
}

int PrefsStore::DataVersion() const {
    sqlite3_stmt* stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version;", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        version = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return version;
}

void PrefsStore::RememberFile() {
    struct stat st {};
    file_ = lstat(path_.c_str(), &st) == 0 ? std::optional(FileId{st.st_dev, st.st_ino}) : std::nullopt;
    dataVersion_ = DataVersion();
}

bool PrefsStore::FileReplaced() const {
    struct stat st {};
    return file_ &&
           (lstat(path_.c_str(), &st) != 0 || st.st_dev != file_->device || st.st_ino != file_->inode);
}

bool PrefsStore::OutOfRoom(const WriteResult& failed) const {
    if ((failed.rc & 0xff) == SQLITE_FULL || failed.systemError == ENOSPC || failed.systemError == EDQUOT) {
        return true;
    }
    struct statvfs fs {};
    if (statvfs(path_.parent_path().empty() ? "." : path_.parent_path().c_str(), &fs) != 0) {
        return false;
    }
    const unsigned long long freeBytes = static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize;
    // A file system without an inode count reports none at all.
    return freeBytes < kNoRoomBytes || (fs.f_files > 0 && fs.f_favail < kNoRoomInodes);
}

bool PrefsStore::FollowFile(const std::string& why) {
    const std::string where = "Preferences store '" + path_.string() + "' ";
    if (!fileLost_) {
        Log::Warning(where + why + "; opening the path again to write the " + std::to_string(values_.size()) +
                     " values this run holds");
    }
    Close();
    // The file at the path is made to hold exactly what this run holds: what it has beyond that goes.
    Rows held = std::move(values_);
    std::map<std::string, std::optional<Value>> pending = std::move(dirty_);
    const Opening opening = TryOpen(kOpenBusyWait);
    const Rows found = std::move(values_);
    values_ = std::move(held);
    dirty_.clear();
    for (const auto& [key, value] : found) {
        if (!values_.contains(key)) {
            dirty_[key] = std::nullopt;
        }
    }
    for (const auto& [key, value] : values_) {
        dirty_[key] = value;
    }
    std::string failure;
    if (opening.outcome == Opening::Outcome::Damaged) {
        Rebuild(opening);  // writes values_ into a fresh store in its place
        failure = db_ ? "" : unsavedReason_;
        if (db_) {
            dirty_.clear();
        }
    } else if (opening.outcome != Opening::Outcome::Sound) {
        failure = opening.reason;
    } else {
        sqlite3_busy_timeout(db_, static_cast<int>(kFlushBusyWait.count()));
        failure = WriteChanges().error;
        if (failure.empty()) {
            dirty_.clear();
            RememberFile();
        }
    }
    if (!failure.empty()) {
        Close();
        // Everything stays pending, so that the next attempt writes it all.
        for (auto& [key, value] : pending) {
            dirty_.try_emplace(key, std::move(value));
        }
        if (!fileLost_) {
            Log::Error(where + "cannot be opened again (" + failure +
                       "); the changes are kept in memory and each flush tries again");
        }
        fileLost_ = true;
        unsavedReason_ = where + why + " and cannot be opened again (" + failure + ")";
        return false;
    }
    Log::Info(where + "opened again: the " + std::to_string(values_.size()) +
              " values this run holds are saved");
    fileLost_ = false;
    flushFailing_ = false;
    return true;
}

bool PrefsStore::Flush() {
    ++flushCount_;
    if (fileLost_) {
        return FollowFile("was lost");
    }
    if (FileReplaced()) {
        return FollowFile("was removed or replaced while the game ran");
    }
    if (file_ && db_ && DataVersion() != dataVersion_) {
        // Written in place by something else (a backup copied over it): as when it is replaced, it is made
        // to hold exactly what this run holds.
        Log::Warning("Preferences store '" + path_.string() +
                     "' was changed by another program while the game ran; writing the " +
                     std::to_string(values_.size()) + " values this run holds");
        Rows found;
        std::set<sqlite3_int64> ids;
        ReadRows(db_, kSelectRows, found, ids);
        for (const auto& [key, value] : found) {
            if (!values_.contains(key)) {
                dirty_[key] = std::nullopt;
            }
        }
        for (const auto& [key, value] : values_) {
            dirty_[key] = value;
        }
        dataVersion_ = DataVersion();
    }
    if (dirty_.empty()) {
        return true;
    }
    if (!db_) {
        return false;
    }
    WriteResult result = WriteChanges();
    if (!result.error.empty() && result.rc == SQLITE_READONLY_DBMOVED) {
        return FollowFile("was moved while the game ran (" + result.error + ")");
    }
    if (!result.error.empty() && makeRoom_ && OutOfRoom(result) && makeRoom_()) {
        result = WriteChanges();
    }
    if (!result.error.empty()) {
        // Once until a flush succeeds again: a full disk must not fill the log as well.
        if (!flushFailing_) {
            Log::Error("Preferences store '" + path_.string() + "': changes not saved (" + result.error +
                       "); they are kept in memory and saved by a later flush");
        }
        flushFailing_ = true;
        unsavedReason_ =
            "Preferences store '" + path_.string() + "': changes not saved (" + result.error + ")";
        return false;
    }
    if (flushFailing_) {
        Log::Info("Preferences store '" + path_.string() + "': changes saved again");
        flushFailing_ = false;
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
        static PrefsStore defaultStore(Application::persistentDataPath().empty()
                                           ? std::filesystem::path()
                                           : Application::persistentDataPath() / "prefs.sqlite");
        InstalledStore() = &defaultStore;
    }
    return *InstalledStore();
}

}  // namespace engine
