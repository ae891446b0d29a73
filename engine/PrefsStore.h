#pragma once

#include <chrono>
#include <filesystem>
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
// Each case logs one warning (or error) saying so.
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
    std::string WriteChanges();
    void Close();

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::map<std::string, std::optional<Value>> dirty_;  // nullopt: deleted
    int flushCount_ = 0;
    bool flushFailing_ = false;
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
