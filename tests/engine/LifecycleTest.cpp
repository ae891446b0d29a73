/*
 * Builds small worlds and checks when components are called and when objects can be found.
 * Recorder components append their calls to a shared journal, which is compared as a whole, so a
 * missing, extra or misplaced call fails the test. Journals are cleared between phases to leave
 * only the calls of the step under test. Creation and activation act at once, Step runs the
 * frame's calls and carries out pending destruction, and Ref handles show whether an object still
 * exists.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/Log.h"

using engine::GameObject;
using engine::Ref;
using engine::World;
using enginetest::Recorder;
using Journal = std::vector<std::string>;

namespace {

// Awake looks at a sibling object that is created later in the same scene build.
class SeesOther : public engine::Component {
    ENGINE_COMPONENT(SeesOther)
  public:
    bool sawOther = false;

  protected:
    // The lookup succeeds only if Awake is held back until the whole scene is built, as "second"
    // is created after this component is added.
    void Awake() override { sawOther = world().Find("second") != nullptr; }
};

class Receiver : public engine::Component {
    ENGINE_COMPONENT(Receiver)
  public:
    int got = 0;
    // The result tells the sender whether the message was taken; SendMessage passes it on and
    // treats false as having no receiver.
    bool ReceiveMessage(std::string_view m) override {
        if (m == "ToBigDone") {
            ++got;
            return true;
        }
        return false;
    }
};

}  // namespace

// Asks each frame for the frame rate it is given (0: asks nothing, -1: keeps the full rate).
class RateAsker : public engine::Component {
    ENGINE_COMPONENT(RateAsker)
  public:
    int ask = 0;

  protected:
    // Runs in every frame because a request holds for that frame only.
    void Update() override {
        if (ask < 0) {
            world().KeepFullFrameRate();
        } else if (ask > 0) {
            world().AllowFrameRate(ask);
        }
    }
};

TEST(Lifecycle, TheFrameRateIsTheFastestOfWhatTheFramesComponentsAllow) {
    World world;
    RateAsker *a = nullptr, *b = nullptr;
    world.LoadScene([&](World& w) {
        a = w.CreateObject("a")->AddComponent<RateAsker>();
        b = w.CreateObject("b")->AddComponent<RateAsker>();
    });
    struct Case {
        int a, b, rate;
    };
    // The rows share one world, so each also checks that the row before left nothing behind. A
    // component that asks nothing does not hold the rate up (20 and 0 give 20), the higher request
    // wins (20 and 30 give 30), and 500 is capped at the world's own rate.
    const Case cases[] = {
        {0, 0, World::kFrameRate},
        {20, 0, 20},
        {20, 30, 30},
        {20, -1, World::kFrameRate},
        {500, 0, World::kFrameRate},
        {0, 0, World::kFrameRate},  // nothing carries over from a frame before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        a->ask = c.a;
        b->ask = c.b;
        world.Step();
        EXPECT_EQ(world.targetFrameRate(), c.rate);
    }
}

TEST(Lifecycle, SceneLoadRunsEveryAwakeBeforeAnyStartThenUpdatesInOrder) {
    World world;
    Journal j;
    SeesOther* seer = nullptr;
    world.LoadScene([&](World& w) {
        seer = w.CreateObject("first")->AddComponent<SeesOther>();
        w.CreateObject("first-rec")->AddComponent<Recorder>(&j, "a");
        w.CreateObject("second")->AddComponent<Recorder>(&j, "b");
    });
    EXPECT_TRUE(seer->sawOther);
    // Each component is enabled right after its own Awake, in creation order, while Start waits
    // for the first Step.
    EXPECT_EQ(j, (Journal{"a.awake", "a.enable", "b.awake", "b.enable"}));
    j.clear();
    world.Step();
    EXPECT_EQ(j, (Journal{"a.start", "b.start", "a.update", "b.update", "a.late", "b.late"}));
    j.clear();
    world.Step();
    EXPECT_EQ(j, (Journal{"a.update", "b.update", "a.late", "b.late"}));
}

TEST(Lifecycle, InactiveObjectWakesOnFirstActivationAndActivateDeactivateNeverStarts) {
    World world;
    Journal j;
    GameObject* panel = world.CreateObject("panel");
    // Must come before the component is added; on an active object Awake would run at once.
    panel->SetActive(false);
    panel->AddComponent<Recorder>(&j, "p");
    EXPECT_TRUE(j.empty());

    panel->SetActive(true);
    panel->SetActive(false);
    EXPECT_EQ(j, (Journal{"p.awake", "p.enable", "p.disable"}));
    j.clear();
    world.StepFrames(2);
    EXPECT_TRUE(j.empty());

    // Awake is not repeated on this second activation, and Start comes only now because no earlier
    // Step found the object active.
    panel->SetActive(true);
    world.Step();
    EXPECT_EQ(j, (Journal{"p.enable", "p.start", "p.update", "p.late"}));
}

TEST(Lifecycle, AncestorActivationDrivesEnableAndDisableOfDescendants) {
    World world;
    Journal j;
    GameObject* root = world.CreateObject("root");
    GameObject* child = world.CreateObject("child", root);
    child->AddComponent<Recorder>(&j, "c");
    // Drops the awake and enable calls made when the component was added to an active object.
    j.clear();
    root->SetActive(false);
    EXPECT_EQ(j, (Journal{"c.disable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // The child is already disabled through its root, so its own flag changes without a second
    // disable call.
    child->SetActive(false);
    root->SetActive(true);  // child itself still inactive: nothing happens
    EXPECT_EQ(j, (Journal{"c.disable"}));
    child->SetActive(true);
    EXPECT_EQ(j, (Journal{"c.disable", "c.enable"}));
}

TEST(Lifecycle, DestroyTakesEffectAtEndOfFrameAndHandlesThenReadNone) {
    World world;
    Journal j;
    GameObject* victim = world.CreateObject("victim");
    auto* rec = victim->AddComponent<Recorder>(&j, "v");
    GameObject* child = world.CreateObject("child", victim);
    Ref<GameObject> handle = victim;
    Ref<GameObject> childHandle = child;
    Ref<Recorder> componentHandle = rec;
    world.Step();
    j.clear();

    world.Destroy(victim);
    // Still there for the rest of the frame, but no longer found.
    EXPECT_TRUE(handle);
    EXPECT_EQ(victim->name, "victim");
    EXPECT_EQ(world.Find("victim"), nullptr);
    // From here on the raw pointers `victim`, `child` and `rec` dangle; only the handles may be
    // asked.
    world.Step();
    EXPECT_EQ(j, (Journal{"v.disable", "v.destroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(componentHandle.get(), nullptr);
}

TEST(Lifecycle, DestroyedComponentAloneLeavesItsObject) {
    World world;
    Journal j;
    GameObject* o = world.CreateObject("o");
    auto* rec = o->AddComponent<Recorder>(&j, "r");
    world.Destroy(rec);
    // The lookup fails at once, although the disable and destroy calls wait for the Step below.
    EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
    world.Step();
    EXPECT_EQ(j, (Journal{"r.awake", "r.enable", "r.disable", "r.destroy"}));
    EXPECT_EQ(world.Find("o"), o);
    EXPECT_TRUE(o->components().empty());
}

TEST(Lifecycle, DelayedDestroyWaitsForGameTime) {
    World world;  // 60 frames per second
    Ref<GameObject> o = world.CreateObject("o");
    world.Destroy(o.get(), 0.5);
    // At 60 frames a second, 0.5 s is 30 frames. After 29 the object must still exist and after 31
    // it must be gone, so rounding at the exact frame does not matter.
    world.StepFrames(29);
    EXPECT_TRUE(o);
    world.StepFrames(2);
    EXPECT_FALSE(o);
}

TEST(Lifecycle, QuitRunsQuitThenDestroyHandlers) {
    World world;
    Journal j;
    world.CreateObject("o")->AddComponent<Recorder>(&j, "o");
    world.Step();
    j.clear();
    // Needs no Step after it: the objects are destroyed before the call returns.
    world.Quit();
    EXPECT_EQ(j, (Journal{"o.disable", "o.destroy"}));
    EXPECT_TRUE(world.roots().empty());
    EXPECT_TRUE(world.quitRequested());
}

TEST(Finding, SeesActiveObjectsOnlyAndCountsTags) {
    World world;
    Journal j;
    GameObject* a = world.CreateObject("GameManager");
    a->tag = "GameManager";
    GameObject* b = world.CreateObject("GameManager");
    b->tag = "GameManager";
    GameObject* hidden = world.CreateObject("hidden");
    hidden->tag = "GameManager";
    hidden->SetActive(false);
    auto* inHidden = world.CreateObject("inner", hidden)->AddComponent<Recorder>(&j, "x");
    auto* first = a->AddComponent<Recorder>(&j, "a");
    b->AddComponent<Recorder>(&j, "b");

    EXPECT_EQ(world.FindGameObjectsWithTag("GameManager").size(), 2u);
    EXPECT_EQ(world.Find("hidden"), nullptr);
    EXPECT_EQ(world.Find("inner"), nullptr);
    // The recorder in the hidden object was added before the other two, so getting `first` shows
    // that inactive ones are passed over.
    EXPECT_EQ(world.FindObjectOfType<Recorder>(), first);
    EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 2u);
    hidden->SetActive(true);
    EXPECT_EQ(world.Find("hidden/inner"), inHidden->gameObject());
    EXPECT_EQ(hidden->FindChild("inner"), inHidden->gameObject());
}

TEST(Messages, RequiredReceiverMissingIsAnError) {
    World world;
    auto* r = world.CreateObject("o")->AddComponent<Receiver>();
    engine::LogCapture log;
    EXPECT_TRUE(r->gameObject()->SendMessage("ToBigDone"));
    EXPECT_EQ(r->got, 1);
    // Returns false as the call below does, but logs nothing; the empty log is therefore checked
    // before the required send.
    EXPECT_FALSE(r->gameObject()->SendMessage("Nope", engine::SendMessageOptions::DontRequireReceiver));
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FALSE(r->gameObject()->SendMessage("Nope"));
    EXPECT_TRUE(log.Contains("Nope", engine::LogLevel::Error));
}

TEST(Lifecycle, ChildMovedOutOfADestroyedHierarchySurvivesAndOneMovedInGoes) {
    World world;
    Journal j;
    GameObject* panel = world.CreateObject("panel");
    GameObject* burger = world.CreateObject("burger", panel);
    burger->AddComponent<Recorder>(&j, "b");
    GameObject* holder = world.CreateObject("holder");
    GameObject* stray = world.CreateObject("stray");
    Ref<GameObject> burgerRef = burger, strayRef = stray;
    world.Destroy(panel);
    EXPECT_EQ(world.Find("burger"), nullptr);
    // The hierarchy at the end of the frame decides what goes with the panel, not the one at the
    // time of Destroy. Moving the burger out makes it findable again at once.
    burger->SetParent(holder);
    stray->SetParent(panel);
    EXPECT_EQ(world.Find("burger"), burger);
    world.Step();
    EXPECT_TRUE(burgerRef);
    EXPECT_EQ(burgerRef->parent(), holder);
    EXPECT_FALSE(strayRef);
    EXPECT_EQ(std::count(j.begin(), j.end(), "b.destroy"), 0);
}
