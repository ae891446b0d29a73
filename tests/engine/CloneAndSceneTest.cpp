/*
 * Tests how object hierarchies are copied and how one scene replaces another. Instantiate
 * redirects handles and callbacks that point into the original to their counterparts in the copy,
 * relying on what each component lists in VisitRefs. Recorder components write their lifecycle
 * calls into a journal, which the tests clear after the set-up so that only the calls under test
 * remain. The death test at the end leaves handles out of VisitRefs on purpose.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Recorder.h"
#include "engine/Action.h"

using engine::GameObject;
using engine::Ref;
using engine::World;
using enginetest::Recorder;
using Journal = std::vector<std::string>;

namespace {

class Clicker : public engine::Component {
    ENGINE_COMPONENT(Clicker)
  public:
    int clicks = 0;
    engine::Action onClick;
    void Clicked() { ++clicks; }
    // Passing the callback on lets a copy redirect its target; otherwise the copy's onClick would
    // still count on the original.
    void VisitRefs(engine::RefVisitor& v) override { onClick.VisitRefs(v); }
};

}  // namespace

TEST(Clone, ReferencesInsideTheHierarchyPointToTheCopyOutsideStay) {
    World world;
    Journal j;
    GameObject* outside = world.CreateObject("outside");
    GameObject* panel = world.CreateObject("Panel");
    panel->transform.localPosition = {10, 20, 0};
    GameObject* button = world.CreateObject("button", panel);
    auto* inner = panel->AddComponent<Recorder>(&j, "panel");
    // This handle has a counterpart inside the copy, while the one set on the button below leads
    // out of the hierarchy and must stay as it is.
    inner->other = button;
    auto* toOutside = button->AddComponent<Recorder>(&j, "button");
    toOutside->other = outside;
    auto* clicker = button->AddComponent<Clicker>();
    clicker->onClick = engine::Action::Bind<&Clicker::Clicked>(clicker);
    GameObject* camera = world.CreateObject("Camera");
    // An offset parent makes local and world placement differ. With false the copy keeps its local
    // position (10, 20, 0); with true it keeps that as its world position, so its local x has to
    // become -90.
    camera->transform.localPosition = {100, 0, 0};
    j.clear();

    // Given a component, Instantiate copies the whole object with its children and returns the
    // matching component of the copy.
    auto* copy = world.Instantiate(inner, camera, false);
    ASSERT_NE(copy, inner);
    GameObject* copyRoot = copy->gameObject();
    EXPECT_EQ(copyRoot->name, "Panel(Clone)");
    EXPECT_EQ(copyRoot->parent(), camera);
    EXPECT_EQ(copyRoot->transform.localPosition, (engine::Vec3{10, 20, 0}));
    GameObject* copyButton = copyRoot->FindChild("button");
    ASSERT_NE(copyButton, nullptr);
    EXPECT_EQ(copy->other.get(), copyButton);
    EXPECT_EQ(copyButton->GetComponent<Recorder>()->other.get(), outside);
    // The clone wakes inside the call because it is active.
    EXPECT_EQ(j, (Journal{"panel.awake", "panel.enable", "button.awake", "button.enable"}));

    auto* copyClicker = copyButton->GetComponent<Clicker>();
    copyClicker->onClick();
    EXPECT_EQ(copyClicker->clicks, 1);
    EXPECT_EQ(clicker->clicks, 0);

    GameObject* kept = world.Instantiate(panel, camera, true);
    EXPECT_EQ(kept->transform.position(), (engine::Vec3{10, 20, 0}));
}

TEST(Clone, InactiveTemplateMakesSleepingCopy) {
    World world;
    Journal j;
    GameObject* tmpl = world.CreateObject("T");
    tmpl->AddComponent<Recorder>(&j, "t");
    tmpl->SetActive(false);
    j.clear();
    GameObject* copy = world.Instantiate(tmpl);
    // A sleeping copy runs no handlers. Its awake is only postponed and comes before enable on the
    // first activation.
    EXPECT_TRUE(j.empty());
    copy->SetActive(true);
    EXPECT_EQ(j, (Journal{"t.awake", "t.enable"}));
}

TEST(SceneLoad, KeepsOnlySurvivingRootsWithTheirChildren) {
    World world;
    Journal j;
    GameObject* keep = world.CreateObject("keep");
    GameObject* keepChild = world.CreateObject("keepChild", keep);
    keepChild->AddComponent<Recorder>(&j, "kc");
    world.DontDestroyOnLoad(keep);
    // Held in a Ref because the object dies during the load, after which a raw pointer could not
    // be tested.
    Ref<GameObject> gone = world.CreateObject("gone");
    gone->AddComponent<Recorder>(&j, "g");
    engine::LogCapture log;
    world.DontDestroyOnLoad(keepChild);  // only roots can survive on their own
    EXPECT_TRUE(log.Contains("root", engine::LogLevel::Warning));
    world.Step();
    j.clear();

    world.LoadScene([&](World& w) { w.CreateObject("fresh")->AddComponent<Recorder>(&j, "f"); });
    EXPECT_FALSE(gone);
    EXPECT_EQ(world.Find("keepChild"), keepChild);
    EXPECT_NE(world.Find("fresh"), nullptr);
    // The old scene is taken down before the new component wakes. There is no "kc" entry, so the
    // surviving child was neither disabled nor woken again.
    EXPECT_EQ(j, (Journal{"g.disable", "g.destroy", "f.awake", "f.enable"}));
}

namespace {

// A screen-like component with a handle of every kind; `listed` says which of them its VisitRefs lists.
class Forgetful : public engine::Component {
    ENGINE_COMPONENT(Forgetful)
  public:
    // Each handle is one bit, so a set fits in an int: All & ~InAList is 7 without 2, which is 5
    // and leaves out just the list.
    enum Handle { Member = 1, InAList = 2, InACallback = 4, All = 7 };
    int listed = All;
    Ref<GameObject> title;
    std::vector<Ref<GameObject>> buttons;
    engine::Action onTap;

    void Tapped() {}
    void VisitRefs(engine::RefVisitor& v) override {
        if (listed & Member) {
            v(title);
        }
        if (listed & InAList) {
            v(buttons);
        }
        if (listed & InACallback) {
            onTap.VisitRefs(v);
        }
    }
};

}  // namespace

// A copy whose VisitRefs leaves a handle out would work on the template and show nothing; the copy fails at
// once instead, naming the component, where the handle sits and what it points at.
TEST(CloneDeathTest, AHandleLeftOutOfVisitRefsStopsTheCopy) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        int listed;
        const char* failure;  // nullptr: the copy succeeds
    };
    // The member and the callback target lie within the component's own bytes, so their messages
    // give an offset, while list elements live in separate memory and are reported as held
    // outside. The messages are patterns, so the dots in "Screen.Clone." stand for the parentheses
    // of "Screen(Clone)".
    const Case cases[] = {
        {Forgetful::All, nullptr},
        {Forgetful::All & ~Forgetful::Member,
         "Forgetful on \"Screen.Clone.\": the handle at byte [0-9]+ still points into the original, at "
         "object \"Title\""},
        {Forgetful::All & ~Forgetful::InAList,
         "Forgetful on \"Screen.Clone.\": a handle held outside the component .in a container or a callback. "
         "still points into the original, at object \"Button\""},
        {Forgetful::All & ~Forgetful::InACallback,
         "the handle at byte [0-9]+ still points into the original, at Forgetful on \"Screen\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        World world;
        GameObject* screen = world.CreateObject("Screen");
        auto* forgetful = screen->AddComponent<Forgetful>();
        forgetful->listed = c.listed;
        // Every handle has to lead into the copied hierarchy, because one that points outside it
        // may rightly stay unchanged.
        forgetful->title = world.CreateObject("Title", screen);
        forgetful->buttons = {world.CreateObject("Button", screen)};
        forgetful->onTap = engine::Action::Bind<&Forgetful::Tapped>(forgetful);
        if (c.failure) {
            EXPECT_DEATH(world.Instantiate(screen), c.failure);
            // The copy was attempted only in the child process, so there is nothing to inspect
            // here.
            continue;
        }
        auto* copy = world.Instantiate(forgetful);
        ASSERT_NE(copy, forgetful);
        // Copied children can carry the same names as the originals, so the parent is what shows
        // which hierarchy the handle leads to.
        EXPECT_EQ(copy->title->parent(), copy->gameObject());
        EXPECT_EQ(copy->buttons.front()->parent(), copy->gameObject());
    }
}
