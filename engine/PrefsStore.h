#pragma once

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
// leaves the last flushed state. A file that cannot be opened as a store is moved aside (with an error in
// the log) and a fresh store is started.
class PrefsStore {
  public:
    // An empty path keeps the store in memory only (nothing reaches a disk).
    explicit PrefsStore(std::filesystem::path path);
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

    // Writes every change since the last flush in one transaction. Returns false (and logs) on failure.
    bool Flush();
    int flushCount() const { return flushCount_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    using Value = std::variant<int, std::string>;
    bool OpenFile();
    void Close();
    bool Load();

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> values_;
    std::map<std::string, std::optional<Value>> dirty_;  // nullopt: deleted
    int flushCount_ = 0;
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
