// The store on a messy machine: a file it may read but not write, a lock held by another process, a
// damaged file with readable rows, a full disk. None of them may cost a flushed value or move a file that
// is not damaged.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::PrefsStore;
using namespace std::chrono_literals;

namespace {

// Binary mode keeps each byte as stored, so two results can be compared to show that a file is
// unchanged. A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Rewrites an existing file in place instead of replacing it, so a store that has it open sees the
// new bytes. The stream is a temporary and closes at the end of the statement, so the bytes are
// written before the next step reads them.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// SQLite's side files, such as a journal, would appear here too, so comparing with the single name
// "prefs.sqlite" also shows that none was left.
std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string Dump(const LogCapture& log) {
    std::string all;
    for (const auto& e : log.entries()) {
        all += std::string(engine::Log::LevelName(e.level)) + ": " + e.message + "\n";
    }
    return all;
}

int CountLevel(const LogCapture& log, LogLevel level) {
    return static_cast<int>(std::count_if(log.entries().begin(), log.entries().end(),
                                          [&](const engine::LogEntry& e) { return e.level == level; }));
}

// Three digits give keys of equal length that sort by number: 3 becomes "row.003".
std::string RowKey(int i) {
    char key[16];
    std::snprintf(key, sizeof key, "row.%03d", i);
    return key;
}

// Long rows make a few hundred of them spread over many database pages. The number at the end
// keeps texts apart when the letter repeats: rows 1 and 27 both use 'b' but end in 1 and 27.
std::string RowText(int i) {
    return std::string(200, static_cast<char>('a' + i % 26)) + std::to_string(i);
}

// What a store shows of itself after one change and one flush, in one line to compare.
std::string Observe(PrefsStore& store, const LogCapture& log, std::string_view said) {
    store.SetString("02_shape", "True");
    // Flushed before the line is put together, so the counts include what the flush itself logged.
    // The values read afterwards may come from memory only; `saves` and `flush` tell whether they
    // reached the file.
    const bool flushed = store.Flush();
    return "01_bread=" + store.GetString("01_bread") + " 02_shape=" + store.GetString("02_shape") +
           " saves=" + std::to_string(store.savesToFile()) + " flush=" + std::to_string(flushed) +
           " warnings=" + std::to_string(CountLevel(log, LogLevel::Warning)) +
           " errors=" + std::to_string(CountLevel(log, LogLevel::Error)) +
           " said=" + std::to_string(log.Contains(said));
}

class PrefsStoreFault : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sc-prefs-fault-XXXXXX").string();
        // mkdtemp writes the final name over the X characters in the string's own buffer, so the
        // path is taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        path_ = dir_ / "prefs.sqlite";
    }
    void TearDown() override {
        std::error_code ec;
        // Some tests take away write permission on the folder, which would stop its files from
        // being removed. The error codes keep this from throwing when a test has already removed
        // or replaced the folder.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }

    // A flushed store with the default unlock and `rows` rows of text.
    void WriteStore(int rows = 0) const {
        // The store is local, so it is closed when this returns and the file can be read, damaged
        // or locked from outside.
        PrefsStore store(path_);
        store.SetString("01_bread", "True");
        store.SetInt("FirstSessionPlayed", 1);
        for (int i = 0; i < rows; ++i) {
            store.SetString(RowKey(i), RowText(i));
        }
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(store.Flush());
    }

    fs::path dir_, path_;
};

// --- readable, not writable ---

struct ReadOnlyCase {
    const char* name;
    fs::perms folder, file;
};

class ReadOnlyStore : public PrefsStoreFault, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyStore, IsReadKeepsChangesInMemoryAndStaysWhereItIs) {
    WriteStore();
    const std::string before = ReadBytes(path_);
    test_support::GiveToChildAccount(dir_);
    test_support::GiveToChildAccount(path_);
    fs::permissions(path_, GetParam().file);
    fs::permissions(dir_, GetParam().folder);

    // Root passes over permission bits, so the store has to run under an unprivileged account for
    // the modes to matter. Its log lives in the child as well, which is why the result comes back
    // as one string.
    const std::string seen = test_support::RunInChild(
        [&] {
            LogCapture log;
            PrefsStore store(path_);
            return Observe(store, log, "cannot be written");
        },
        /*unprivileged=*/true);
    // The new value is readable although nothing was saved, and opening and flushing together give
    // one warning, not one each.
    EXPECT_EQ(seen, "01_bread=True 02_shape=True saves=0 flush=0 warnings=1 errors=0 said=1");

    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_TRUE(ReadBytes(path_) == before) << "the file was changed";
    EXPECT_EQ(Listing(dir_), std::set<std::string>{"prefs.sqlite"}) << "a file was moved or left behind";
    // Opening the file afresh separates what was stored from what the first store held only in
    // memory.
    PrefsStore reopened(path_);
    EXPECT_EQ(reopened.GetString("01_bread"), "True");
    EXPECT_FALSE(reopened.HasKey("02_shape"));
}

using P = fs::perms;
// The first case is a 0444 file in a 0755 folder. The second is a 0640 file in a 0550 folder: the
// file itself may be written, but SQLite also needs to create a journal beside it, which the
// folder refuses.
INSTANTIATE_TEST_SUITE_P(Modes, ReadOnlyStore,
                         ::testing::Values(ReadOnlyCase{"FileMode",
                                                        P::owner_all | P::group_read | P::others_read |
                                                            P::group_exec | P::others_exec,
                                                        P::owner_read | P::group_read | P::others_read},
                                           ReadOnlyCase{
                                               "FolderMode",
                                               P::owner_read | P::owner_exec | P::group_read | P::group_exec,
                                               P::owner_read | P::owner_write | P::group_read}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- locked by another process ---

// A child process that takes a lock on the store with `sql` and holds it for `hold` (or until it is
// killed).
class LockHolder {
  public:
    // Returns once the child has reported its lock through the pipe, so a store opened afterwards
    // is sure to meet it. A separate process is needed because SQLite's file locks work between
    // processes. If anything fails, `held_` stays false.
    LockHolder(const fs::path& path, const char* sql, std::chrono::milliseconds hold) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        // Forked before the test opens the store under test, as an SQLite connection must not be
        // carried across a fork.
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            sqlite3* db = nullptr;
            char held = 1;
            if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
                sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK ||
                write(fds[1], &held, 1) != 1) {
                // _exit skips the exit handlers and output buffers copied from the test process,
                // which would otherwise run or print twice. It also closes the pipe, so the parent
                // reads end of file and sees that no lock is held.
                _exit(1);
            }
            usleep(static_cast<useconds_t>(hold.count() * 1000));
            sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        // The parent's copy of the write end must be closed before reading; otherwise a child that
        // failed would never produce end of file and the read would block.
        close(fds[1]);
        char held = 0;
        held_ = read(fds[0], &held, 1) == 1;
        close(fds[0]);
    }
    ~LockHolder() { Release(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool held() const { return held_; }
    void Release() {
        // Without this guard a failed fork would pass -1 to kill, which signals every process the
        // user may signal. Setting it back to -1 below also makes the destructor's call do nothing
        // after an explicit release.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            // Waiting reaps the child and makes sure it is gone, and its locks with it, before the
            // store is opened again.
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    bool held_ = false;
};

// Ten minutes, far beyond any wait in these tests. It also marks the cases where the lock is never
// given up, and the holder is killed instead.
constexpr std::chrono::milliseconds kForever{600000};

struct LockCase {
    const char* name;
    const char* sql;
    // `hold` is how long the child keeps the lock, `wait` how long the store is told to be
    // patient.
    std::chrono::milliseconds hold, wait;
    const char* seen;
};

class LockedStore : public PrefsStoreFault, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockedStore, IsWaitedForThenRunFromMemoryButNeverMoved) {
    const LockCase& c = GetParam();
    WriteStore();
    const std::string before = ReadBytes(path_);
    LockHolder holder(path_, c.sql, c.hold);
    ASSERT_TRUE(holder.held());

    const auto start = std::chrono::steady_clock::now();
    std::string seen;
    {
        LogCapture log;
        // The scope around this closes the store before the time is taken and the file is
        // compared, so the measured wait covers opening, flushing and closing.
        PrefsStore store(path_, c.wait);
        seen = Observe(store, log, "stayed locked by another process");
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(seen, c.seen);
    if (c.hold < kForever) {
        EXPECT_GE(waited, c.hold) << "opened before the lock was released";
    } else {
        // Room for a busy machine, yet short of the default wait a store that ignored the asked one would
        // take.
        EXPECT_LT(waited, PrefsStore::kLockWait) << "waited far longer than asked";
    }

    if (c.hold == kForever) {
        EXPECT_TRUE(ReadBytes(path_) == before) << "the file was changed";
    }
    holder.Release();
    EXPECT_EQ(Listing(dir_), std::set<std::string>{"prefs.sqlite"}) << "a file was moved or left behind";
    PrefsStore reopened(path_);
    EXPECT_EQ(reopened.GetString("01_bread"), "True");
    EXPECT_EQ(reopened.HasKey("02_shape"), c.hold < kForever) << "a change made in memory reached the file";
}

// A hold of 2300 ms within the store's default patience ends in a normal save. A wait of 400 ms
// against a lock that stays ends with the run in memory, and there the kind of lock decides
// whether "01_bread" can be read.
INSTANTIATE_TEST_SUITE_P(
    Locks, LockedStore,
    ::testing::Values(
        // Longer than a single busy wait of SQLite's own, shorter than the store's patience.
        LockCase{"ReleasedWhileWaiting", "BEGIN EXCLUSIVE;", 2300ms, PrefsStore::kLockWait,
                 "01_bread=True 02_shape=True saves=1 flush=1 warnings=0 errors=0 said=0"},
        // Nothing can be read: the run starts from nothing and says so.
        LockCase{"ExclusiveLockKept", "BEGIN EXCLUSIVE;", kForever, 400ms,
                 "01_bread= 02_shape=True saves=0 flush=0 warnings=1 errors=0 said=1"},
        // Another writer's pending transaction: what is committed can be read, nothing written.
        LockCase{"PendingWriteKept", "BEGIN IMMEDIATE;", kForever, 400ms,
                 "01_bread=True 02_shape=True saves=0 flush=0 warnings=1 errors=0 said=1"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- damaged ---

struct PageGeometry {
    // Both stay zero when the query finds nothing.
    std::size_t size = 0;
    int indexRoot = 0;
};

PageGeometry Geometry(const fs::path& path) {
    PageGeometry g;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_open(path.c_str(), &db);
    // SQLite gives this name to the index it creates itself for a key constraint of the table
    // `prefs`. Its root page number tells where in the file the index starts.
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name='sqlite_autoindex_prefs_1';", -1,
                       &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        g.indexRoot = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "PRAGMA page_size;", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        g.size = static_cast<std::size_t>(sqlite3_column_int(stmt, 0));
    }
    sqlite3_finalize(stmt);
    // Closed before the callers change the file's bytes behind SQLite's back.
    sqlite3_close(db);
    return g;
}

// One letter of `key` changed in the index only: the table's rows all stay readable.
void DamageIndexEntry(const fs::path& path, const std::string& key) {
    const PageGeometry g = Geometry(path);
    // Page 1 holds the schema, so a real index starts later. This also stops a root of 0, which
    // would make the offset below wrap around.
    ASSERT_GT(g.indexRoot, 1);
    std::string bytes = ReadBytes(path);
    // SQLite numbers pages from 1, so with pages of 4096 bytes a root of 3 starts at byte 8192.
    const std::size_t page = static_cast<std::size_t>(g.indexRoot - 1) * g.size;
    // The key also stands in the table, so the search starts at the index page and the match must
    // lie within it. This needs an index small enough to fit on its root page, as it is with five
    // rows.
    const std::size_t at = bytes.find(key, page);
    ASSERT_TRUE(at != std::string::npos && at < page + g.size) << "key not in the index page";
    // "row.003" becomes "row.00z". The length stays the same, so the page is still well formed,
    // but the index no longer agrees with the table.
    bytes[at + key.size() - 1] = 'z';
    WriteBytes(path, bytes);
}

// A table leaf page in the middle of the table made unreadable: the rows on it are lost.
void DamageTableLeaf(const fs::path& path) {
    const PageGeometry g = Geometry(path);
    std::string bytes = ReadBytes(path);
    std::vector<std::size_t> leaves;
    // Starts at the second page, since the first holds the file header and the schema. The type
    // byte 0x0D marks a table leaf, which leaves out index pages that contain the same keys.
    for (std::size_t page = g.size; page + g.size <= bytes.size(); page += g.size) {
        if (bytes[page] == 0x0D && bytes.find("row.", page) < page + g.size) {
            leaves.push_back(page);
        }
    }
    // With three or more leaves the middle one is neither the first nor the last: three give index
    // 1.
    ASSERT_GE(leaves.size(), 3u);
    bytes[leaves[leaves.size() / 2]] = 0x7F;  // no page type
    WriteBytes(path, bytes);
}

// Builds the wording expected in the log. Five kept rows plus the two default keys read "7 rows
// kept, 0 lost".
std::string DamageCounts(int kept, int lost) {
    return std::to_string(kept) + " rows kept, " + std::to_string(lost) + " lost";
}

struct DamageCase {
    const char* name;
    int rows;
    void (*damage)(const fs::path&);
    bool rowsLost;
};

class DamagedStore : public PrefsStoreFault, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStore, KeepsEveryReadableRowInAFreshStoreAndTheDamagedFileAside) {
    const DamageCase& c = GetParam();
    WriteStore(c.rows);
    c.damage(path_);
    // Taken before the store opens the file, to compare with the copy set aside.
    const std::string damaged = ReadBytes(path_);

    LogCapture log;
    // Opening does the whole recovery; the store can be read and saved to as soon as the
    // constructor returns.
    PrefsStore store(path_);
    EXPECT_TRUE(store.savesToFile());
    int kept = 0;
    for (int i = 0; i < c.rows; ++i) {
        if (store.HasKey(RowKey(i))) {
            ++kept;
            // A row may be missing after damage, but one that is there must have its full original
            // text.
            ASSERT_EQ(store.GetString(RowKey(i)), RowText(i)) << RowKey(i);
        }
    }
    EXPECT_EQ(store.GetString("01_bread"), "True");
    EXPECT_EQ(store.GetInt("FirstSessionPlayed"), 1);
    const int lost = c.rows - kept;
    EXPECT_EQ(lost > 0, c.rowsLost) << lost << " rows lost";
    // A row takes a little over 200 bytes, so a page of 4096 bytes holds fewer than 20 of them and
    // the limit leaves room for one lost leaf.
    EXPECT_LT(lost, 40) << "more than one page of rows lost";
    // The two other keys sit on the first leaf, away from the damage.
    EXPECT_TRUE(log.Contains(DamageCounts(kept + 2, lost), LogLevel::Error)) << Dump(log);
    EXPECT_EQ(CountLevel(log, LogLevel::Error), 1);

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        // The rest of the name varies, so the folder is searched for the prefix.
        if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(ReadBytes(aside.front()) == damaged) << "the file set aside differs from the damaged one";
    EXPECT_TRUE(log.Contains("set it aside as '" + aside.front().string() + "'"));
    // The fresh store and the file set aside, with no journal or temporary file beside them.
    EXPECT_EQ(Listing(dir_).size(), 2u) << "something else was left in the folder";

    store.SetString("after", "yes");
    EXPECT_TRUE(store.Flush());
    log.Clear();
    PrefsStore reopened(path_);
    // A silent second opening shows that the fresh store is sound and that the recovery is not
    // repeated.
    EXPECT_TRUE(log.entries().empty()) << Dump(log);
    EXPECT_EQ(reopened.GetString("after"), "yes");
    EXPECT_EQ(reopened.GetString("01_bread"), "True");
}

// Damage to the index alone must lose nothing, since the table still has each row. Three hundred
// rows are enough to spread the table over the leaves that the second case needs.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStore,
    ::testing::Values(DamageCase{"IndexEntry", 5, [](const fs::path& p) { DamageIndexEntry(p, RowKey(3)); },
                                 false},
                      DamageCase{"TableLeaf", 300, DamageTableLeaf, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreFault, ADamagedFileThatCannotBeSetAsideStaysAndIsNotSaidToBeMoved) {
    WriteStore(5);
    DamageIndexEntry(path_, RowKey(3));
    const std::string damaged = ReadBytes(path_);
    test_support::GiveToChildAccount(dir_);
    test_support::GiveToChildAccount(path_);
    // Renaming a file needs write permission on its folder, not on the file, so the damaged file
    // can be read but not moved away.
    fs::permissions(dir_, P::owner_read | P::owner_exec);

    const std::string seen = test_support::RunInChild(
        [&] {
            LogCapture log;
            PrefsStore store(path_);
            // The row after the damaged index entry, so finding it shows that reading did not stop
            // at the damage.
            const bool allRows = store.GetString(RowKey(4)) == RowText(4);
            return Observe(store, log, "could not be set aside") + " rows=" + std::to_string(allRows) +
                   " moved=" + std::to_string(log.Contains("moved") || log.Contains("set it aside as"));
        },
        /*unprivileged=*/true);
    // The rows are recovered into memory only. The single message is an error here, unlike the
    // warning for a healthy file that cannot be written.
    EXPECT_EQ(seen, "01_bread=True 02_shape=True saves=0 flush=0 warnings=0 errors=1 said=1 rows=1 moved=0");

    fs::permissions(dir_, fs::perms::owner_all);
    EXPECT_TRUE(ReadBytes(path_) == damaged) << "the damaged file was changed";
    EXPECT_EQ(Listing(dir_), std::set<std::string>{"prefs.sqlite"});
}

// --- no room to write ---

// Keeps the store's folder from growing until released: a file-size limit, or a full tmpfs.
class NoRoom {
  public:
    virtual ~NoRoom() = default;
    virtual void Release() = 0;
};

class FileSizeLimit : public NoRoom {
  public:
    // The limit holds for the whole process, so any other file written before the release is bound
    // by it too.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // As the game does: a write past the limit then fails with EFBIG instead of killing the process.
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        // Only the soft limit is lowered. The hard one stays, so that a process without root
        // rights can raise the soft limit again in Release.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() override { Release(); }
    // Runs again from the destructor after an explicit release, which only sets the same saved
    // values once more.
    void Release() override {
        setrlimit(RLIMIT_FSIZE, &before_);
        signal(SIGXFSZ, previous_);
    }

  private:
    rlimit before_{};
    sighandler_t previous_ = SIG_DFL;
};

class FullDisk : public NoRoom {
  public:
    // Writes until the disk refuses, so `mounted` must be a small file system of its own; on an
    // ordinary folder this would fill the machine's disk.
    explicit FullDisk(const fs::path& mounted) : filler_(mounted / "filler") {
        std::ofstream out(filler_, std::ios::binary);
        const std::string block(4096, 'f');
        // Each block is flushed so that a refused write shows at once instead of staying in the
        // stream's buffer.
        while (out.write(block.data(), static_cast<std::streamsize>(block.size())) && out.flush()) {
        }
    }
    void Release() override {
        std::error_code ec;
        fs::remove(filler_, ec);
    }

  private:
    fs::path filler_;
};

struct RoomCase {
    const char* name;
    const char* reason;
};

class StoreWithoutRoom : public PrefsStoreFault, public ::testing::WithParamInterface<RoomCase> {
  protected:
    void TearDown() override {
        if (mounted_) {
            // Must come before the base class removes the folder, as a mount point cannot be
            // deleted. The lazy detach works even while a file on it is still open.
            umount2(dir_.c_str(), MNT_DETACH);
        }
        PrefsStoreFault::TearDown();
    }
    bool mounted_ = false;
};

TEST_P(StoreWithoutRoom, SaysSoOnceAndSavesWhenThereIsRoomAgain) {
    const std::string kind = GetParam().name;
    if (kind == "FullDisk") {
        // Mounted before the store is written; a later mount would hide the file.
        mounted_ = mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=2m") == 0;
        if (!mounted_) {
            GTEST_SKIP() << "mounting a small tmpfs needs root";
        }
    }
    WriteStore();
    // Opened while there is still room, so the first failure comes from the flush.
    PrefsStore store(path_);
    std::unique_ptr<NoRoom> noRoom;
    if (kind == "FullDisk") {
        noRoom = std::make_unique<FullDisk>(dir_);
    } else {
        // Leaves 1024 bytes of growth, far less than the value of 307200 bytes written below.
        noRoom = std::make_unique<FileSizeLimit>(fs::file_size(path_) + 1024);
    }
    LogCapture log;
    store.SetString("big", std::string(300 * 1024, 'b'));
    EXPECT_FALSE(store.Flush());
    store.SetString("bigger", std::string(300 * 1024, 'c'));
    EXPECT_FALSE(store.Flush());
    // Both flushes failed, but the second adds no message because the trouble has already been
    // reported.
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_TRUE(log.Contains(GetParam().reason, LogLevel::Error)) << Dump(log);
    // SQLite may have undone the transaction by itself when the write failed. A message about the
    // rollback would hide the reason that matters.
    EXPECT_FALSE(log.Contains("rollback"));

    noRoom->Release();
    log.Clear();
    // Nothing is set again before this, so success shows that the failed changes were kept
    // waiting.
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(log.Contains("changes saved again", LogLevel::Info));
    PrefsStore reopened(path_);
    EXPECT_EQ(reopened.GetString("big").size(), 300u * 1024);
    EXPECT_EQ(reopened.GetString("01_bread"), "True");
}

INSTANTIATE_TEST_SUITE_P(Room, StoreWithoutRoom,
                         ::testing::Values(RoomCase{"FileSizeLimit", "File too large"},
                                           RoomCase{"FullDisk", "database or disk is full"}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the file taken away while the game runs ---

struct MoveCase {
    const char* name;
    void (*move)(const fs::path& dir, const fs::path& path, const fs::path& backup);
};

class MovedStore : public PrefsStoreFault, public ::testing::WithParamInterface<MoveCase> {};

// A backup taken before the run, the run's own changes (one of them a delete), then the file taken away:
// the next flush writes everything the run holds at the path, and nothing of the file it replaced.
TEST_P(MovedStore, TheNextFlushWritesEverythingTheRunHoldsAtThePath) {
    WriteStore();
    // Lies beside the folder rather than in it, so it survives when the folder is cleared. It also
    // shares the folder's file system, which a rename needs.
    const fs::path backup = dir_.parent_path() / (dir_.filename().string() + ".backup");
    fs::copy_file(path_, backup, fs::copy_options::overwrite_existing);
    PrefsStore store(path_);
    store.SetString("02_shape", "True");
    store.DeleteKey("FirstSessionPlayed");
    // Flushed first, so these changes are no longer waiting when the file goes. The next flush has
    // to write all that the run holds, not just what changed since.
    ASSERT_TRUE(store.Flush());

    GetParam().move(dir_, path_, backup);
    LogCapture log;
    store.SetString("03_shape", "True");
    EXPECT_TRUE(store.Flush()) << Dump(log);
    // Which warning comes depends on how the file was taken away, so either one is accepted.
    EXPECT_TRUE(log.Contains("opening the path again", LogLevel::Warning) ||
                log.Contains("changed by another program", LogLevel::Warning))
        << Dump(log);
    EXPECT_TRUE(store.savesToFile());
    // A second change checks that the store goes on saving to the file it opened again.
    store.SetString("04_shape", "True");
    EXPECT_TRUE(store.Flush());

    PrefsStore reopened(path_);
    for (const char* key : {"01_bread", "02_shape", "03_shape", "04_shape"}) {
        EXPECT_EQ(reopened.GetString(key), "True") << key;
    }
    EXPECT_FALSE(reopened.HasKey("FirstSessionPlayed")) << "the run deleted it; the old file's copy is gone";
    std::error_code ec;
    // Some moves have used up the backup already, so a missing file is no error.
    fs::remove(backup, ec);
}

// Removing or renaming leaves the store's open handle on a file that no longer has this path,
// while copying over it changes the very file the store has open. Clearing the folder means that
// it has to be created again as well.
INSTANTIATE_TEST_SUITE_P(
    Moves, MovedStore,
    ::testing::Values(
        MoveCase{"Removed", [](const fs::path&, const fs::path& path, const fs::path&) { fs::remove(path); }},
        MoveCase{"BackupPutBackWithMv", [](const fs::path&, const fs::path& path,
                                           const fs::path& backup) { fs::rename(backup, path); }},
        MoveCase{"BackupCopiedOverIt",
                 [](const fs::path&, const fs::path& path, const fs::path& backup) {
                     WriteBytes(path, ReadBytes(backup));
                     fs::remove(backup);
                 }},
        MoveCase{"FolderCleared",
                 [](const fs::path& dir, const fs::path&, const fs::path&) { fs::remove_all(dir); }},
        MoveCase{"ReplacedByADamagedFile",
                 [](const fs::path&, const fs::path& path, const fs::path& backup) {
                     WriteBytes(backup, "SQLite format 3" + std::string(5000, '\x7f'));
                     fs::rename(backup, path);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreFault, AStoreThatCannotBeOpenedAgainIsTriedAtEachFlushAndSaysWhy) {
    WriteStore();
    PrefsStore store(path_);
    fs::remove_all(dir_);
    // A plain file where the folder should be blocks creating anything below it, even for root.
    WriteBytes(dir_, "a file where the folder was");
    LogCapture log;
    store.SetString("03_shape", "True");
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(CountLevel(log, LogLevel::Error), 1) << Dump(log);
    EXPECT_NE(store.unsavedReason().find(path_.string()), std::string::npos) << store.unsavedReason();

    // Once the path is free, the same store creates the folder and the file by itself. "01_bread"
    // was loaded from the deleted file, so it can only come from memory.
    fs::remove(dir_);
    EXPECT_TRUE(store.Flush()) << Dump(log);
    PrefsStore reopened(path_);
    EXPECT_EQ(reopened.GetString("01_bread"), "True");
    EXPECT_EQ(reopened.GetString("03_shape"), "True");
}

// --- a link in its place ---

// In a folder others could write to, a link at the store's path may point at any file the game may write.
TEST_F(PrefsStoreFault, ALinkAtThePathIsNeverWrittenThrough) {
    // A valid store, so nothing but the link itself can be the reason for refusing it.
    const fs::path target = dir_ / "elsewhere.sqlite";
    {
        PrefsStore other(target);
        other.SetString("owner", "someone else");
        ASSERT_TRUE(other.Flush());
    }
    const std::string before = ReadBytes(target);
    fs::create_symlink(target, path_);
    LogCapture log;
    PrefsStore store(path_);
    store.SetString("01_bread", "True");
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.savesToFile());
    EXPECT_FALSE(store.HasKey("owner")) << "read through the link";
    EXPECT_TRUE(log.Contains(path_.string(), LogLevel::Warning)) << Dump(log);
    EXPECT_EQ(ReadBytes(target), before);
    // symlink_status looks at the link itself, where status would follow it to the target. The
    // link must still be there, neither removed nor replaced by a new file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path_)));
}

}  // namespace
