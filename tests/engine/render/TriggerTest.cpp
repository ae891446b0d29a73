/*
 * Moves a box collider in and out of a trigger box and counts the entries that each object hears
 * about. Positions take effect when the world is stepped, so every move is followed by a Step
 * before the next one. The counts build up through the whole test, which makes the order of its
 * stages matter.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformFixture.h"
#include "engine/render/Collider.h"
#include "engine/render/TriggerSystem.h"

namespace platform_test {
namespace {

using namespace engine;

// Keeps the name of the other object for each entry, in order, so both the number of entries and
// the partner can be checked.
struct EnterLog : Component, TriggerHandler {
    ENGINE_COMPONENT(EnterLog)
    std::vector<std::string> entered;
    void OnTriggerEnter(Collider* other) override { entered.push_back(other->gameObject()->name); }
};

using TriggerTest = PlatformTest;

TEST_F(TriggerTest, EnteringATriggerIsReportedOncePerEntryToBothSides) {
    GameObject* dough = world.CreateObject("dough");
    auto* area = dough->AddComponent<BoxCollider>();
    area->size = {100, 100, 0};
    area->isTrigger = true;
    auto* doughLog = dough->AddComponent<EnterLog>();
    GameObject* tool = world.CreateObject("roller");
    tool->transform.localPosition = {300, 0, 0};
    auto* toolBox = tool->AddComponent<BoxCollider>();
    toolBox->size = {40, 40, 0};
    auto* toolLog = tool->AddComponent<EnterLog>();
    GameObject* bystander = world.CreateObject("bystander");
    bystander->AddComponent<BoxCollider>()->size = {10, 10, 0};  // two plain boxes never trigger each other
    // Shares the roller's starting place, so these two plain boxes overlap from the first frame;
    // the roller's list must still hold only the dough.
    bystander->transform.localPosition = {300, 0, 0};

    Step(2);
    EXPECT_TRUE(doughLog->entered.empty());
    tool->transform.localPosition = {60, 0, 0};  // edges overlap by 10
    // Three frames of continued overlap must give a single entry.
    Step(3);
    EXPECT_EQ(doughLog->entered, std::vector<std::string>{"roller"});
    EXPECT_EQ(toolLog->entered, std::vector<std::string>{"dough"});

    tool->transform.localPosition = {200, 0, 0};
    // This frame lets the system see the boxes apart; without it the next move would be a
    // continued overlap, not a new entry.
    Step();
    tool->transform.localPosition = {0, 0, 0};
    Step();
    EXPECT_EQ(doughLog->entered.size(), 2u);

    // A scaled object's box grows with it; a disabled box takes no part.
    tool->transform.localPosition = {200, 0, 0};
    Step();
    // The box becomes 320 wide, so its left edge moves from 180 to 40, inside the dough's edge at
    // 50: an entry without any movement.
    tool->transform.localScale = {8, 1, 1};
    Step();
    EXPECT_EQ(doughLog->entered.size(), 3u);
    toolBox->SetEnabled(false);
    tool->transform.localPosition = {400, 0, 0};
    Step();
    tool->transform.localPosition = {0, 0, 0};
    Step(2);
    EXPECT_EQ(doughLog->entered.size(), 3u);

    // Two triggers meeting are one entry for each side.
    toolBox->SetEnabled(true);
    toolBox->isTrigger = true;
    tool->transform.localScale = {1, 1, 1};
    // Moved off and scaled back before the next Step, so enabling the box is not itself an entry.
    tool->transform.localPosition = {200, 0, 0};
    Step();
    tool->transform.localPosition = {0, 0, 0};
    Step();
    EXPECT_EQ(doughLog->entered.size(), 4u);
    EXPECT_EQ(toolLog->entered.size(), 4u);
}

}  // namespace
}  // namespace platform_test
