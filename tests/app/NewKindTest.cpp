#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "core/Catalogue.h"
#include "core/GameManager.h"
#include "engine/audio/AudioDevice.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UITexture.h"
#include "panels/MyScrollView.h"
#include "panels/SandwichMaking.h"
#include "tests/app/OfflineGame.h"
#include "tests/support/TempFolder.h"

using namespace core;
using namespace panels;

namespace newkind {
#include "NewKindCatalogue.inc"
}  // namespace newkind

namespace {

// The game started on the game's catalogue with one kind more, "pepper" (three variants, layer lift 4 at
// x 6, a meaty plop), added after the others as assets/README.md says; its pictures are not drawn, so the
// test runs the buttons' click actions instead of tapping them. Then on the assembly screen.
class NewKind : public ::testing::Test {
  protected:
    // The catalogue goes in first because the tabs, strips and rows are made from it while the
    // session starts.
    void SetUp() override {
        catalogue::Use(newkind::kNewKindKinds);
        session_ = StartOnTheAssemblyScreen(data_.path());
        making = session_->world().FindObjectOfType<SandwichMaking>();
        ASSERT_NE(making, nullptr);
    }
    // The session goes first, so no scene built on the added kind is alive when the catalogue is
    // changed. The empty argument keeps the kind out of later tests.
    void TearDown() override {
        session_.reset();
        catalogue::Use({});
    }

    test_support::TempFolder data_;
    std::unique_ptr<GameSession> session_;
    SandwichMaking* making = nullptr;
};

TEST_F(NewKind, ReachesTheGamesTablesAndGetsTheLastTabAndAButtonRow) {
    const std::vector<LockUnlockItems>& table = GameManager::Instance()->Table("pepper");
    ASSERT_EQ(table.size(), 3u);
    // Ids count from 01 while the table counts from 0, so the third variant is "03".
    EXPECT_EQ(table[2].id, "03");
    EXPECT_EQ(table[2].name, "pepper");
    EXPECT_FALSE(table[1].isLocked);
    EXPECT_TRUE(table[2].isLocked);

    const auto tabs = catalogue::StackingKinds().size();
    // Tabs and strips are both as many as the stacking kinds, which is what lets one index serve
    // for all three.
    ASSERT_EQ(making->categoryTabs.size(), tabs);
    ASSERT_EQ(making->categoryGrids.size(), tabs);
    EXPECT_EQ(making->categoryTabs.back()->name, "PepperTab");
    EXPECT_EQ(making->categoryGrids.back()->name, "PepperItems");
    const auto& row = making->Buttons("pepper");
    ASSERT_EQ(row.size(), 3u);
    for (std::size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);
        // Each button carries its own item record, which has to agree with the table row at the
        // same index; the lock picture follows the isLocked flag.
        auto* item = row[i]->GetComponent<LockUnlockItems>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name, "pepper");
        EXPECT_EQ(item->id, table[i].id);
        EXPECT_EQ(item->isLocked, table[i].isLocked);
        EXPECT_EQ(item->lock_image->activeSelf(), table[i].isLocked);
        EXPECT_TRUE(row[i]->IsChildOf(making->categoryGrids.back().get()));
    }
    ASSERT_TRUE(making->LayerTemplate("pepper"));
    // The new layer's template hangs under the same parent as the salad's.
    EXPECT_EQ(making->LayerTemplate("pepper")->gameObject()->parent(),
              making->saladTxt->gameObject()->parent());

    making->TabClicked(making->categoryTabs.back().get());
    EXPECT_TRUE(making->categoryGrids.back()->activeSelf());
    EXPECT_FALSE(making->categoryGrids.front()->activeSelf());
    // Three items fill less than a page: neither page arrow shows.
    session_->world().StepSeconds(2);
    auto* pager = making->categoryGrids.back()->GetComponentInChildren<MyScrollView>();
    ASSERT_NE(pager, nullptr);
    EXPECT_FALSE(pager->previousArrow->gameObject()->activeInHierarchy());
    EXPECT_FALSE(pager->nextArrow->gameObject()->activeInHierarchy());
}

TEST_F(NewKind, ItsButtonsPlaceItsLayerOrOfferTheUnlock) {
    const auto& row = making->Buttons("pepper");
    ASSERT_EQ(row.size(), 3u);
    making->TabClicked(making->categoryTabs.back().get());
    engine::AudioDevice::ClearOneShotLog();
    row[0]->GetComponent<engine::UIButton>()->Click();
    ASSERT_EQ(making->ingredients.size(), 1u);
    engine::GameObject* layer = making->ingredients[0];
    EXPECT_EQ(layer->name, "PepperTxt(Clone)");
    EXPECT_EQ(layer->transform.localPosition, (engine::Vec3{6, SandwichMaking::kStartOffset + 4, 0}));
    EXPECT_FLOAT_EQ(making->offset, SandwichMaking::kStartOffset + 14);
    EXPECT_EQ(engine::AudioDevice::OneShotLog().back(), "sounds/plop_meaty");

    // The locked third: no layer, it becomes the item a video unlocks.
    row[2]->GetComponent<engine::UIButton>()->Click();
    EXPECT_EQ(making->ingredients.size(), 1u);
    EXPECT_EQ(making->itemToUnlock.get(), row[2]->GetComponent<LockUnlockItems>());
}

}  // namespace
