/*
 * Checks the parsing of program options: one list that mixes many options has to fill the matching
 * fields, and each bad list has to give no result and an error text.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, CombinesOptions) {
    std::string error;
    auto cl = CommandLine::Parse(
        {"--headless", "--fixed-step", "--autoplay", "--screenshots", "shots", "--data-dir", "/tmp/d",
         "--quit-after", "12.5", "--settings", "s.toml", "--debug", "--version"},
        &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless);
    EXPECT_TRUE(cl->fixedStep);
    EXPECT_TRUE(cl->autoplay);
    EXPECT_TRUE(cl->version);
    EXPECT_EQ(cl->screenshotDir->string(), "shots");
    EXPECT_EQ(cl->dataDir->string(), "/tmp/d");
    EXPECT_DOUBLE_EQ(*cl->quitAfterSeconds, 12.5);
    EXPECT_EQ(cl->settingsFile->string(), "s.toml");
    EXPECT_TRUE(cl->debug);
    // A second list without --debug shows that the flag is off unless asked for, so the check
    // above cannot pass on a field that is simply true.
    EXPECT_FALSE(CommandLine::Parse({"--headless"}, &error)->debug);
}

TEST(CommandLine, RejectsWhatItCannotDo) {
    // An unknown name, a missing value, four times that are not finite, non-negative numbers, and
    // two options given together.
    const std::vector<std::vector<std::string>> bad = {{"--bogus"},
                                                       {"--script"},
                                                       {"--quit-after", "soon"},
                                                       {"--quit-after", "-3"},
                                                       {"--quit-after", "nan"},
                                                       {"--quit-after", "inf"},
                                                       {"--autoplay", "--script", "f"}};
    for (const auto& args : bad) {
        // A fresh string for each list, so an earlier error text cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(CommandLine::Parse(args, &error)) << args[0] << " " << args.back();
        EXPECT_FALSE(error.empty());
    }
}
