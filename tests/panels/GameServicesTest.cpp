// A panel's call into a service the scene lacks is skipped with a line that names the handler making it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "panels/Frying.h"
#include "panels/GameServices.h"
#include "panels/MainMenuPanel.h"
#include "panels/MeatSelection.h"
#include "panels/Toppings.h"

using namespace panels;

// Builds each panel alone in a world without the services, calls one handler on each and looks for
// the whole warning line. The world is never stepped, so the handlers must cope with a panel whose
// first step has not run.
TEST(GameServices, ASkippedCallNamesTheFunctionThatMadeIt) {
    engine::World world;
    auto* frying = world.CreateObject("Frying")->AddComponent<Frying>();
    auto* menu = world.CreateObject("MainMenu")->AddComponent<MainMenuPanel>();
    auto* shapes = world.CreateObject("MeatSelection")->AddComponent<MeatSelection>();
    auto* toppings = world.CreateObject("Toppings")->AddComponent<Toppings>();
    struct Case {
        // Lets lambdas with different captures share one array; those that capture do so by
        // reference, so the panels must outlive the cases.
        std::function<void()> call;
        std::string line;
    };
    // The first four lines must begin with the panel and handler that were called. The last case
    // passes its own name, showing that ShowCrossPromo reports the text it is given.
    const Case cases[] = {
        {[&] { frying->NextBtnClicked(); },
         "Frying.NextBtnClicked: there is no GameNavigationController in the scene; the call is skipped"},
        {[&] { menu->PlayBtnClicked(); },
         "MainMenuPanel.PlayBtnClicked: there is no GameNavigationController in the scene; the call is "
         "skipped"},
        {[&] { shapes->PrevBtnClicked(); },
         "MeatSelection.PrevBtnClicked: there is no GameNavigationController in the scene; the call is "
         "skipped"},
        {[&] { toppings->HomeBtnClicked(); },
         "Toppings.HomeBtnClicked: there is no GameNavigationController in the scene; the call is skipped"},
        {[] { ShowCrossPromo("Given.Name"); },
         "Given.Name: there is no QLUtilities in the scene; the call is skipped"},
    };
    // Each case gets its own capture, so a line logged by an earlier case cannot satisfy a later
    // one.
    for (const Case& c : cases) {
        engine::LogCapture log;
        c.call();
        EXPECT_TRUE(log.Contains(c.line, engine::LogLevel::Warning)) << c.line;
    }
}
