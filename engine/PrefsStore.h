#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

// The persistent key-value store: string and integer values under string keys, kept in an SQLite file.
// Changes live in memory until Flush(), which writes them in one transaction, so a crash at any moment
// leaves the last flushed state. A file is never overwritten, and only set aside when it is damaged:
// - one that can be read but not written (file mode, read-only folder or mount) is read, and the run keeps
//   its changes in memory;
// - one that another process keeps locked is waited for; if the lock stays, the run keeps what it could
//   read (often nothing) and its changes in memory;
// - a damaged one has every readable row copied into a fresh store; the damaged file is kept beside it.
// Each case logs one warning (or error) saying so. The file is opened without following a symbolic link.
// The store follows its file: when the file at the path is removed or replaced while the game runs (a sync
// tool, a backup put back with mv, a folder cleared), the next flush opens the path again and writes there
// everything the run holds; until that works, each flush tries again.
class PrefsStore {
  public:
    // How long opening waits for a lock held by another process before the run goes on in memory.
    static constexpr std::chrono::milliseconds kLockWait{5000};

    // An empty path keeps the store in memory only (nothing reaches a disk).
    explicit PrefsStore(std::filesystem::path path, std::chrono::milliseconds lockWait = kLockWait);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    int GetInt(const std::string& key, int defaultValue = 0) const;
    void SetInt(const std::string& key, int value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetString(const std::string& key, const std::string& value);

    // Writes every change since the last flush in one transaction. Returns false when the changes stay in
    // memory: after a failed write (logged once until a flush succeeds again) or for a store that runs
    // from memory (already said when it was opened).
    bool Flush();
    // Why the last flush that returned false kept the changes in memory.
    const std::string& unsavedReason() const { return unsavedReason_; }
    // Called when a write fails for want of disk space or inodes; it returns whether it freed some, and
    // the write is then tried once more.
    void SetRoomMaker(std::function<bool()> makeRoom) { makeRoom_ = std::move(makeRoom); }
    int flushCount() const { return flushCount_; }
    const std::filesystem::path& path() const { return path_; }
    // Whether flushes reach the file at path(); false for a store that runs from memory this run.
    bool savesToFile() const { return !path_.empty() && db_ != nullptr; }

  private:
    using Value = std::variant<int, std::string>;
    struct Opening;
    Opening TryOpen(std::chrono::milliseconds busyWait);
    void OpenMemory();
    void Rebuild(const Opening& damaged);
    struct WriteResult {
        int rc = 0;
        int systemError = 0;
        std::string error;  // empty when written
    };
    WriteResult WriteChanges();
    // After a write failed: whether the folder has run out of room, so that freeing some may help.
    bool OutOfRoom(const WriteResult& failed) const;
    // Whether the path no longer names the file this store has open.
    bool FileReplaced() const;
    void RememberFile();
    // SQLite's count of changes that other connections or programs made to the open file.
    int DataVersion() const;
    // Opens the path again and writes everything this run holds; false while that cannot be done.
    bool FollowFile(const std::string& why);
    void Close();

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::map<std::string, std::optional<Value>> dirty_;  // nullopt: deleted
    int flushCount_ = 0;
    bool flushFailing_ = false;
    // The file this store has open, from the time it was opened; a store that runs from memory has none.
    struct FileId {
        dev_t device = 0;
        ino_t inode = 0;
    };
    std::optional<FileId> file_;
    int dataVersion_ = 0;
    bool fileLost_ = false;  // the file went away and could not yet be opened again
    std::string unsavedReason_;
    std::function<bool()> makeRoom_;
};

// Engine-wide access to the store in use. The application installs one; tests install their own.
class PlayerPrefs {
  public:
    static void Use(PrefsStore* store);
    static PrefsStore& Store();

    static bool HasKey(const std::string& key) { return Store().HasKey(key); }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static int GetInt(const std::string& key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static void SetInt(const std::string& key, int value) { Store().SetInt(key, value); }
    static std::string GetString(const std::string& key, const std::string& defaultValue = "") {
        return Store().GetString(key, defaultValue);
    }
    static void SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }
    static void Save() { Store().Flush(); }
};

}  // namespace engine
