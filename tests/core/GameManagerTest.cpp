/*
 * Checks the life of the single GameManager through scene loads, duplicates and destruction, and
 * the state it keeps. Most tests create it in a scene or let Instance create it, then step the
 * world so that pending removals take effect before looking again. The applicationIsQuitting flag
 * is shared by the whole class and decides whether Instance may still return a manager; the
 * fixture resets it for each test. The session test runs a second process to prove that the flag
 * reaches the disk at once.
 */
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "CoreFixture.h"
#include "core/Catalogue.h"
#include "core/GameManager.h"
#include "tests/support/TempFolder.h"

using namespace core;

namespace {

using engine::GameObject;
using engine::World;

// Find's result is used without a null check, so kind must be one that the catalogue holds. The
// cast lets the count be compared with a vector's size.
std::size_t ItemCount(std::string_view kind) {
    return static_cast<std::size_t>(catalogue::Find(kind)->count);
}

class GameManagerScene : public coretest::CoreFixture {
  protected:
    static GameManager* AddManager(World& w, const std::string& name) {
        GameObject* o = w.CreateObject(name);
        // The tag is set before the component is added, so it is already in place when the manager
        // comes to life.
        o->tag = GameManager::kTag;
        return o->AddComponent<GameManager>();
    }
};

TEST_F(GameManagerScene, CreationBuildsTheTablesAndSurvivesSceneLoads) {
    GameManager* manager = nullptr;
    world.LoadScene([&](World& w) { manager = AddManager(w, "GameManager"); });
    // The test never calls GetData, so filled lists show that creating the component in a scene
    // builds the tables itself.
    EXPECT_EQ(manager->breadsList.size(), ItemCount("bread"));
    EXPECT_EQ(manager->vegList.size(), ItemCount("veg"));
    EXPECT_EQ(store.GetString("02_cucumber"), "True");
    world.LoadScene([](World& w) { w.CreateObject("Other"); });
    EXPECT_EQ(GameManager::Instance(), manager);
    EXPECT_FALSE(manager->isSoundPaused);
}

TEST_F(GameManagerScene, ALaterDuplicateRemovesItselfAndResetsTheSurvivorsSoundFlag) {
    GameManager* survivor = nullptr;
    world.LoadScene([&](World& w) { survivor = AddManager(w, "GameManager"); });
    ASSERT_EQ(GameManager::Instance(), survivor);
    survivor->isSoundPaused = true;
    // Serves as a marker: if the survivor were replaced or set up afresh, this value would be gone
    // at the end.
    survivor->meatName = "03";

    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    engine::Ref<GameManager> duplicate;
    world.LoadScene([&](World& w) { duplicate = AddManager(w, "GameManager"); });
    // Checked before Step, so the reset has to happen while the scene loads and not when the
    // duplicate is removed.
    EXPECT_FALSE(survivor->isSoundPaused);
    world.Step();
    EXPECT_FALSE(duplicate);
    // Removing a duplicate must not count as the end of the game, or Instance would return null
    // although the survivor is still there.
    EXPECT_FALSE(Singleton<GameManager>::applicationIsQuitting);
    EXPECT_EQ(GameManager::Instance(), survivor);
    EXPECT_EQ(survivor->meatName, "03");
    EXPECT_EQ(world.FindGameObjectsWithTag(GameManager::kTag).size(), 1u);
}

TEST_F(GameManagerScene, DestroyingTheLastManagerStopsInstanceForGood) {
    world.LoadScene([&](World& w) { AddManager(w, "GameManager"); });
    world.Destroy(GameManager::Instance()->gameObject());
    world.Step();
    EXPECT_TRUE(Singleton<GameManager>::applicationIsQuitting);
    // Cleared so that the warning found below can only come from the Instance call that follows.
    log.Clear();
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("[Singleton] Instance 'GameManager' already destroyed on application quit.",
                             engine::LogLevel::Warning));
}

TEST_F(GameManagerScene, ReadingInstanceWithoutAManagerCreatesOneWithItsTables) {
    // No scene was loaded, so this read has to create the object, name it and fill its tables. The
    // count of 1 at the end shows that it did so once.
    GameManager* created = GameManager::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject()->name, "(singleton) GameManager");
    EXPECT_EQ(created->saladList.size(), ItemCount("salad"));
    EXPECT_TRUE(log.Contains("[Singleton] An instance of GameManager is needed in the scene"));
    EXPECT_EQ(world.FindObjectsOfType<GameManager>().size(), 1u);
}

// The run is killed (no quit, no later flush) right after the flag is set: the next run must see it.
TEST_F(GameManagerScene, FirstSessionPlayedSurvivesAKillRightAfterItIsSet) {
    const test_support::TempFolder folder("core-gm");
    const std::filesystem::path path = folder.path() / "prefs.db";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child reports what it read before setting the flag: 's' for not played, 'x' for played.
    // It sends the byte only after the setter has returned, so the parent kills it when the flag
    // should already be on disk. pause() keeps it from reaching any destructor that could flush
    // later.
    if (pid == 0) {
        close(fds[0]);
        engine::PrefsStore fileStore(path);
        engine::PlayerPrefs::Use(&fileStore);
        GameManager* manager = GameManager::Instance();
        const char set = manager->firstSessionPlayed() ? 'x' : 's';
        manager->firstSessionPlayed(true);
        if (write(fds[1], &set, 1) != 1) {
            // _exit ends the child at once, so it neither runs destructors nor carries on with the
            // remaining tests.
            _exit(1);
        }
        pause();
    }
    // With the parent's write end closed, read returns 0 if the child dies early, instead of
    // waiting for ever.
    close(fds[1]);
    char set = 0;
    ASSERT_EQ(read(fds[0], &set, 1), 1);
    close(fds[0]);
    EXPECT_EQ(set, 's') << "a fresh store read as played";
    kill(pid, SIGKILL);
    // Waits until the child is really gone, so that the file is not opened while its process still
    // exists.
    waitpid(pid, nullptr, 0);

    engine::PrefsStore reopened(path);
    engine::PlayerPrefs::Use(&reopened);
    GameManager manager;
    EXPECT_TRUE(manager.firstSessionPlayed());
    manager.firstSessionPlayed(false);
    // Opened while the other store is still open, so the false must already have been written out
    // by the setter. The default of -1 tells a stored 0 from a missing key.
    engine::PrefsStore again(path);
    EXPECT_EQ(again.GetInt("FirstSessionPlayed", -1), 0);
    engine::PlayerPrefs::Use(&store);
}

TEST_F(GameManagerScene, UnPauseAfterPauseLeavesTheTimeScaleAtOneWhateverItWas) {
    GameManager* manager = GameManager::Instance();
    // Unpausing sets the scale to 1 and does not restore the old one: 3.0 goes to 0 and then to 1.
    // The case 0.0 covers pausing when time already stands still.
    for (double before : {0.0, 0.25, 1.0, 3.0}) {
        world.SetTimeScale(before);
        manager->PauseGame();
        EXPECT_TRUE(manager->isPaused);
        EXPECT_EQ(world.time().timeScale, 0.0);
        double timeBefore = world.time().time;
        world.Step();
        EXPECT_EQ(world.time().time, timeBefore) << "game time must stand still while paused";
        manager->UnPauseGame();
        EXPECT_FALSE(manager->isPaused);
        EXPECT_EQ(world.time().timeScale, 1.0);
    }
}

}  // namespace
