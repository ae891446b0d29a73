#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"
#include "tools/soak/SoakRun.h"

namespace {

using ::testing::IsEmpty;

// A leaked eating canvas alone is 3.5 MB a burger; the heap is otherwise still to a few kilobytes.
constexpr std::int64_t kHeapDriftKb = 1024;

// Five burgers of the autoplay road in one session, then one more session in the same process: every burger
// is eaten and leaves the same objects, textures and uploaded copies behind it, the heap stays where it was
// after warm-up, and the second session leaves no texture more than the first.
TEST(SoakTest, BurgersAfterWarmUpLeaveNothingBehind) {
    test_support::TempFolder dir("soak-test");
    SoakOptions options;
    options.burgers = 5;
    options.warmUpBurgers = 2;
    options.dataDir = dir.path() / "first";
    const SoakResult first = RunSoak(options);
    EXPECT_THAT(first.faults, IsEmpty());
    ASSERT_EQ(first.samples.size(), 5u);
    for (const BurgerSample& s : first.samples) {
        EXPECT_TRUE(s.ate) << "burger " << s.burger;
        EXPECT_GT(s.objects, 0u);
        EXPECT_GT(s.textures, 0u);
    }
    EXPECT_LT(first.samples.back().heapInUseKb - first.warmedUp().heapInUseKb, kHeapDriftKb);

    options.burgers = 1;
    options.warmUpBurgers = 1;
    options.dataDir = dir.path() / "second";
    const SoakResult second = RunSoak(options);
    EXPECT_THAT(second.faults, IsEmpty());
    EXPECT_EQ(second.texturesOutlivingSession, 0)
        << "the first session left " << first.texturesOutlivingSession;
}

}  // namespace
