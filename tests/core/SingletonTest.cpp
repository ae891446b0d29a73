/*
 * Exercises the lookup behind Instance(): an active component in the scene is used if there is
 * one, a holder object is created otherwise, and nothing is returned once the quit flag of that
 * type is set. Each test reads the outcome in the returned pointer, the captured log and, where
 * the number of components matters, a search of the world. The flag is a static value per
 * singleton type, not part of a world, so a test can set it directly and the process reset has to
 * clear it.
 */
#include "CoreFixture.h"
#include "core/GameManager.h"
#include "core/Singleton.h"
#include "tests/support/ProcessState.h"

using namespace core;

namespace {

using engine::LogLevel;

// A singleton with no behaviour of its own, to look at the base alone.
class Jukebox : public Singleton<Jukebox> {
    ENGINE_COMPONENT(Jukebox)
  public:
    int plays = 0;
};

using SingletonBase = coretest::CoreFixture;

TEST_F(SingletonBase, FirstReadCreatesAPersistentHolderAndLaterReadsAreSilent) {
    Jukebox* first = Jukebox::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name, "(singleton) Jukebox");
    EXPECT_TRUE(
        log.Contains("[Singleton] An instance of Jukebox is needed in the scene, so '(singleton) Jukebox'",
                     LogLevel::Info));

    // Without this the creation line logged by the first read would fail the empty-log check.
    log.Clear();
    EXPECT_EQ(Jukebox::Instance(), first);
    EXPECT_TRUE(log.entries().empty());

    // Loading an empty scene removes ordinary objects, so the same pointer and a count of 1
    // afterwards show that the holder was kept and not rebuilt.
    world.LoadScene([](engine::World&) {});
    EXPECT_EQ(Jukebox::Instance(), first);
    EXPECT_EQ(world.FindObjectsOfType<Jukebox>().size(), 1u);
}

TEST_F(SingletonBase, FirstReadUsesTheOneInTheSceneAndLogsItsName) {
    Jukebox* placed = world.CreateObject("Speakers")->AddComponent<Jukebox>();
    EXPECT_EQ(Jukebox::Instance(), placed);
    EXPECT_TRUE(log.Contains("[Singleton] Using instance already created: Speakers", LogLevel::Info));
    log.Clear();
    EXPECT_EQ(Jukebox::Instance(), placed);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SingletonBase, TwoInTheSceneLogTheErrorAndGiveTheFirstWithoutCreatingOne) {
    Jukebox* first = world.CreateObject("A")->AddComponent<Jukebox>();
    world.CreateObject("B")->AddComponent<Jukebox>();
    // The error does not stop the read: it still returns the component created first, and the
    // count stays at 2.
    EXPECT_EQ(Jukebox::Instance(), first);
    EXPECT_TRUE(
        log.Contains("[Singleton] Something went really wrong  - there should never be more than 1 "
                     "singleton! Reopenning the scene might fix it.",
                     LogLevel::Error));
    EXPECT_EQ(world.FindObjectsOfType<Jukebox>().size(), 2u);
}

TEST_F(SingletonBase, InactiveComponentsAreNotFound) {
    engine::GameObject* hidden = world.CreateObject("Hidden");
    hidden->AddComponent<Jukebox>();
    // The component stays attached, but the search passes over it, so the read builds a holder as
    // if the scene had none.
    hidden->SetActive(false);
    Jukebox* found = Jukebox::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject()->name, "(singleton) Jukebox");
}

TEST_F(SingletonBase, AfterItsDestructionEveryReadWarnsAndReturnsNoneWithoutCreating) {
    Jukebox* first = Jukebox::Instance();
    world.Destroy(first->gameObject());
    // Destroy leaves the object in place until the step; the flag is set when the destruction is
    // carried out.
    world.Step();
    EXPECT_TRUE(Singleton<Jukebox>::applicationIsQuitting);
    log.Clear();
    // Two reads must give two warnings, so a warning logged only on the first read would fail the
    // count.
    for (int read = 0; read < 2; ++read) {
        EXPECT_EQ(Jukebox::Instance(), nullptr);
    }
    EXPECT_EQ(log.Count("[Singleton] Instance 'Jukebox' already destroyed on application quit. Won't create "
                        "again - returning null."),
              2);
    EXPECT_TRUE(world.FindObjectsOfType<Jukebox>().empty());
}

TEST_F(SingletonBase, EachTypeHasItsOwnClassWideValues) {
    // Setting the flag by hand has the effect of a destruction for Jukebox alone; GameManager has
    // its own copy and can still be created.
    Singleton<Jukebox>::applicationIsQuitting = true;
    EXPECT_EQ(Jukebox::Instance(), nullptr);
    EXPECT_FALSE(Singleton<GameManager>::applicationIsQuitting);
    EXPECT_NE(GameManager::Instance(), nullptr);
}

TEST_F(SingletonBase, ADestroyedInstanceIsSearchedForAgain) {
    // GameManager's own destruction handler leaves the flag alone while a tagged manager remains.
    engine::GameObject* a = world.CreateObject("A");
    a->tag = GameManager::kTag;
    a->AddComponent<GameManager>();
    ASSERT_EQ(GameManager::Instance()->gameObject(), a);
    world.Destroy(a);
    // B needs its tag and component before the step that carries out the destruction of A, because
    // that is when the handler looks for a remaining tagged manager.
    engine::GameObject* b = world.CreateObject("B");
    b->tag = GameManager::kTag;
    GameManager* second = b->AddComponent<GameManager>();
    world.Step();
    EXPECT_FALSE(Singleton<GameManager>::applicationIsQuitting);
    EXPECT_EQ(GameManager::Instance(), second);
}

// What one test leaves in the process is gone for the next: the quit flag of every singleton type used so
// far and the navigation controller found last.
TEST_F(SingletonBase, TheProcessResetClearsWhatATestLeavesBehind) {
    ASSERT_NE(Jukebox::Instance(), nullptr);
    ASSERT_NE(GameManager::Instance(), nullptr);
    Singleton<Jukebox>::applicationIsQuitting = true;
    Singleton<GameManager>::applicationIsQuitting = true;
    engine::GameObject* o = world.CreateObject("Nav");
    GameNavigationController::SetInstance(o->AddComponent<GameNavigationController>());
    o->SetActive(false);  // no longer found by a search, only remembered

    test_support::ResetProcessState();
    EXPECT_FALSE(Singleton<Jukebox>::applicationIsQuitting);
    EXPECT_FALSE(Singleton<GameManager>::applicationIsQuitting);
    EXPECT_EQ(GameNavigationController::Instance(), nullptr);
}

}  // namespace
