/*
 * Exercises a single ad without service or world: elapsed seconds go in through Advance, which
 * reports whether that step ended the countdown, and Close settles whether the ad counts as
 * skipped.
 */
#include <gtest/gtest.h>

#include "sdk/FullScreenAd.h"

using sdk::AdFormat;
using sdk::FullScreenAd;

TEST(FullScreenAd, CountdownShowsWholeSecondsStillToGo) {
    struct Case {
        double elapsed;
        const char* shown;
    };
    // Seconds are rounded up: 4.2 of 5 leaves 0.8, shown as "1". From zero on the text is empty,
    // even when a step overshoots to 9.
    for (Case c : {Case{0, "5"}, Case{0.5, "5"}, Case{1.0, "4"}, Case{4.2, "1"}, Case{4.999, "1"},
                   Case{5, ""}, Case{9, ""}}) {
        FullScreenAd ad("IronSource", AdFormat::RewardedVideo, 5);
        ad.Advance(c.elapsed);
        EXPECT_EQ(ad.CountdownText(), c.shown) << "after " << c.elapsed << " s";
    }
}

TEST(FullScreenAd, CountdownEndsOnceAtTheStepThatReachesZero) {
    FullScreenAd ad("Vantor Ads", AdFormat::Interstitial, 0.05);
    int ends = 0;
    // Three 60 Hz steps need not add up to exactly 0.05 s in floating point; they still end it.
    for (int i = 0; i < 6; ++i) {
        ends += ad.Advance(1.0 / 60.0) ? 1 : 0;
        if (i == 2) {
            EXPECT_TRUE(ad.countdownOver());
        }
    }
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ad.remainingSeconds(), 0);
}

TEST(FullScreenAd, ClosingBeforeTheEndSkipsAndStopsTheCountdown) {
    FullScreenAd early("IronSource", AdFormat::RewardedVideo, 5);
    early.Advance(4.9);
    early.Close();
    EXPECT_TRUE(early.skipped());
    // A closed ad ignores time: 4.9 + 1 would pass 5 s, yet the countdown must not end.
    EXPECT_FALSE(early.Advance(1));
    EXPECT_FALSE(early.countdownOver());

    FullScreenAd watched("IronSource", AdFormat::RewardedVideo, 5);
    watched.Advance(5);
    watched.Close();
    EXPECT_TRUE(watched.closed());
    EXPECT_FALSE(watched.skipped());
}
