/*
 * Opens each ingredient strip of the assembly screen in turn and follows its pages to the end and
 * back, checking which page arrows show. Tabs and strips are matched to the catalogue's stacking
 * kinds by position. Each change is followed by a settling time before the arrows are read.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

#include "app/GameSession.h"
#include "core/Catalogue.h"
#include "panels/MyScrollView.h"
#include "panels/SandwichMaking.h"
#include "tests/app/OfflineGame.h"
#include "tests/support/TempFolder.h"

using namespace core;
using namespace panels;

namespace {

// The game's own assembly screen, reached past the consent question, with its ingredient strips as the
// scene builds them.
class MakingScreen : public ::testing::Test {
  protected:
    // The assertion is here and not in a constructor because a fatal one needs a function
    // returning void; when it fails, the test body is not run.
    void SetUp() override {
        session_ = StartOnTheAssemblyScreen(data_.path());
        making = session_->world().FindObjectOfType<SandwichMaking>();
        ASSERT_NE(making, nullptr);
    }

    // Asks for visibility through all parents, so an arrow inside a hidden strip counts as not
    // shown. A missing arrow counts as not shown too.
    static bool Shown(const engine::Ref<engine::UITexture>& arrow) {
        return arrow && arrow->gameObject()->activeInHierarchy();
    }
    void Settle() { session_->world().StepSeconds(2); }

    test_support::TempFolder data_;
    std::unique_ptr<GameSession> session_;
    SandwichMaking* making = nullptr;
};

TEST_F(MakingScreen, EveryStripHidesTheArrowThatLeadsNowhere) {
    ASSERT_EQ(making->categoryTabs.size(), catalogue::StackingKinds().size());
    std::size_t i = 0;
    for (const CatalogueKind& kind : catalogue::StackingKinds()) {
        // The strip has to be opened first, or its arrows would be hidden along with it.
        making->TabClicked(making->categoryTabs[i].get());
        auto* pager = making->categoryGrids[i]->GetComponentInChildren<MyScrollView>();
        ++i;
        ASSERT_NE(pager, nullptr);
        SCOPED_TRACE(kind.kind);
        // A strip with exactly elementsPerPage items still fits one page and shows no arrow.
        const bool pages = kind.count > pager->elementsPerPage;
        Settle();
        EXPECT_FALSE(Shown(pager->previousArrow)) << "first page";
        EXPECT_EQ(Shown(pager->nextArrow), pages) << "first page";
        if (!pages) {
            continue;  // a strip of one page has no arrow to follow
        }
        // Three steps reach the end of a strip of up to four pages; on a shorter one the surplus
        // calls must stay on the last page.
        for (int page = 0; page < 3; ++page) {
            pager->NextPage();
        }
        Settle();
        EXPECT_TRUE(Shown(pager->previousArrow)) << "last page";
        EXPECT_FALSE(Shown(pager->nextArrow)) << "last page";
        for (int page = 0; page < 3; ++page) {
            pager->PreviousPage();
        }
        Settle();
        EXPECT_FALSE(Shown(pager->previousArrow)) << "back on the first page";
        EXPECT_TRUE(Shown(pager->nextArrow)) << "back on the first page";
    }
}

}  // namespace
