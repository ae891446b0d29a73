/*
 * Covers the engine's check helpers, from the name they derive for the calling method to the
 * checks that log and the assertions that abort. The logging checks hand the tested condition
 * back, so the tests compare the return value with the captured log. The fatal ones are death
 * tests: the failing statement runs in a child process, and its error output is matched against a
 * pattern.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/ValueTween.h"

namespace {

// The location is taken inside the body, so it names this function and not its caller.
engine::SourceLocation FreeFunction() {
    return engine::SourceLocation::current();
}

namespace outer {
struct Widget {
    engine::SourceLocation Member() const { return engine::SourceLocation::current(); }
    static engine::SourceLocation Static(int, const std::string&) {
        return engine::SourceLocation::current();
    }
};
}  // namespace outer

TEST(Checks, MethodNameIsTheClassAndMethodOfTheCaller) {
    struct Case {
        engine::SourceLocation where;
        std::string expected;
    };
    // Only the class and the method remain: the namespace outer, the return type and the
    // parameters of Static are dropped, which gives "Widget.Static".
    const Case cases[] = {
        {FreeFunction(), "FreeFunction"},
        {outer::Widget().Member(), "Widget.Member"},
        {outer::Widget::Static(1, ""), "Widget.Static"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where.function_name());
        EXPECT_EQ(engine::MethodName(c.where), c.expected);
    }
}

TEST(Checks, CheckLogsOnlyAFailureAndReportsIt) {
    engine::LogCapture log;
    EXPECT_TRUE(engine::Check(true, engine::LogLevel::Error, "not logged"));
    EXPECT_TRUE(log.entries().empty());
    EXPECT_FALSE(engine::Check(false, engine::LogLevel::Error, "the reason"));
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, engine::LogLevel::Error);
    // TEST generates a class named after suite and test, with TestBody as its method, so renaming
    // this test changes the expected text.
    EXPECT_EQ(log.entries()[0].message, "Checks_CheckLogsOnlyAFailureAndReportsIt_Test.TestBody: the reason");
}

TEST(Checks, CheckLineLogsOnlyAFailureWithItsLineAsItStands) {
    for (engine::LogLevel level :
         {engine::LogLevel::Info, engine::LogLevel::Warning, engine::LogLevel::Error}) {
        SCOPED_TRACE(static_cast<int>(level));
        // A new capture for each level keeps the expected count at 1.
        engine::LogCapture log;
        EXPECT_TRUE(SC_CHECK_LINE(true, level, "not logged"));
        EXPECT_TRUE(log.entries().empty());
        EXPECT_FALSE(SC_CHECK_LINE(false, level, std::string("Exact ") + "Line: kept"));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].level, level);
        EXPECT_EQ(log.entries()[0].message, "Exact Line: kept");
    }
    // The line is built after the check and only when it fails.
    int lines = 0;
    auto line = [&lines] { return "line " + std::to_string(++lines); };
    engine::LogCapture log;
    int state = 0;
    EXPECT_TRUE(SC_CHECK_LINE(++state == 1, engine::LogLevel::Error, line()));
    EXPECT_FALSE(
        SC_CHECK_LINE(++state == 1, engine::LogLevel::Error, line() + " at " + std::to_string(state)));
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(log.Contains("line 1 at 2", engine::LogLevel::Error));
}

// The engine's checks keep the lines they wrote by hand before.
TEST(Checks, EngineChecksLogTheirMethodsName) {
    engine::LogCapture log;
    engine::World world;
    EXPECT_EQ(engine::ValueTween::ScaleTo(nullptr, {}), nullptr);
    EXPECT_TRUE(log.Contains("ValueTween.ScaleTo: no target", engine::LogLevel::Warning));
    world.CreateObject("Camera")->AddComponent<engine::Camera>()->Render();
    EXPECT_TRUE(log.Contains("Camera.Render: there is no display", engine::LogLevel::Warning));
}

TEST(ChecksDeathTest, AFailedAssertionAbortsWithItsMessageAndPlace) {
    // This style starts the test again in a fresh child process instead of only forking, which is
    // more reliable when threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int evaluations = 0;
    // The side effect in the condition shows that the macro evaluates it exactly once.
    SC_ASSERT(++evaluations == 1, "evaluated once");
    EXPECT_EQ(evaluations, 1);
    EXPECT_DEATH(SC_ASSERT(evaluations == 2, "the count is off"),
                 "ChecksTest.cpp:[0-9]+: .*TestBody: assertion 'evaluations == 2' failed: the count is off");
}

TEST(ChecksDeathTest, MemberAccessThroughADeadHandleAsserts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::World world;
    engine::GameObject* object = world.CreateObject("gone");
    engine::Ref<engine::GameObject> handle(object);
    EXPECT_EQ(handle->name, "gone");
    world.Destroy(object);
    world.Step();
    ASSERT_FALSE(handle);
    EXPECT_DEATH((void)handle->name, "handle whose object is destroyed");
    // A handle that never held an object has to be reported differently from one whose object has
    // died.
    engine::Ref<engine::GameObject> unset;
    EXPECT_DEATH((void)unset->name, "never set");
}

}  // namespace
