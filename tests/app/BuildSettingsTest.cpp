/*
 * Checks how BuildSettings::Merge lays a TOML file over settings already loaded. The first test
 * merges the shipped file and then a small override; the parameterised suite feeds one faulty file
 * per case and compares the whole error message. The last tests cover refusals of the file itself,
 * for its size or for being a folder. Each test writes its own temporary file, with the process id
 * in the name so that parallel runs do not overwrite each other.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/BuildSettings.h"

namespace fs = std::filesystem;

// Merges twice into the same object: the shipped file sets the base, and the local file may alter
// only what it names.
TEST(BuildSettings, ShippedFileIsCompleteAndAnOverrideChangesOnlyItsKeys) {
    BuildSettings s;
    std::string error;
    ASSERT_TRUE(s.Merge(SC_SHIPPED_SETTINGS, &error)) << error;
    EXPECT_FALSE(s.bundleId.empty());
    EXPECT_EQ(s.privacyPolicyPages.size(), 7u);
    ASSERT_EQ(s.testDeviceIds.size(), 7u);
    for (const auto& id : s.testDeviceIds) {
        EXPECT_EQ(id.size(), 32u);
    }
    // The same rule the AddressNotAFolder case enforces: the base address has to end in a slash.
    EXPECT_EQ(s.mediationBaseUrl.back(), '/');
    EXPECT_TRUE(s.childDirected) << "the game ships for small children";
    EXPECT_TRUE(s.retryFailedLoads);

    fs::path local = fs::temp_directory_path() / ("sc-settings-" + std::to_string(getpid()) + ".toml");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Merge reads it. The retry flag was just seen to be true, so false proves the
    // override took effect.
    std::ofstream(local) << "[mediation]\nbase_url = \"http://127.0.0.1:8080/\"\nretry_failed_loads = false\n"
                            "[ads]\nseed = 7\n";
    // Kept to show that a key missing from the override holds its shipped value.
    std::string bundle = s.bundleId;
    ASSERT_TRUE(s.Merge(local, &error)) << error;
    EXPECT_EQ(s.mediationBaseUrl, "http://127.0.0.1:8080/");
    EXPECT_EQ(s.adSeed, 7u);
    EXPECT_FALSE(s.retryFailedLoads);
    EXPECT_EQ(s.bundleId, bundle);

    // Opening the stream again truncates the file, so the earlier override is gone and only the
    // bad store remains.
    std::ofstream(local) << "[store]\ntarget = \"Nowhere\"\n";
    EXPECT_FALSE(s.Merge(local, &error));
    EXPECT_NE(error.find("GooglePlay or Amazon"), std::string::npos);
    // The section header is never closed, so this fails as TOML syntax rather than as a bad value.
    std::ofstream(local) << "[store\n";
    EXPECT_FALSE(s.Merge(local, &error));
    fs::remove(local);
}

namespace {

struct RefusedCase {
    // Becomes the end of the test's name, so it has to be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    const char* text;
    const char* says;  // after "settings file '<file>' line "
};

class RefusedSettings : public ::testing::TestWithParam<RefusedCase> {
  protected:
    // Starts from the shipped values instead of defaults, so a refused file that still changed
    // something would show up. A fatal failure here keeps the test body from running.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(shipped_.Merge(SC_SHIPPED_SETTINGS, &error)) << error;
    }
    // Runs after a failed assertion too, so the temporary file does not stay behind.
    void TearDown() override { fs::remove(file_); }

    BuildSettings shipped_;
    fs::path file_ = fs::temp_directory_path() / ("sc-refused-" + std::to_string(getpid()) + ".toml");
};

}  // namespace

TEST_P(RefusedSettings, AreRefusedInOneLineNamingTheFileAndTheKeyAndChangeNothing) {
    std::ofstream(file_) << GetParam().text;
    // Merging into a copy leaves shipped_ as the reference for the comparisons below.
    BuildSettings s = shipped_;
    std::string error;
    EXPECT_FALSE(s.Merge(file_, &error));
    // The full text is compared, so a change to the wording, the line number or the suggested key
    // in Merge has to be repeated in the cases.
    EXPECT_EQ(error, "settings file '" + file_.string() + "' line " + GetParam().says);
    // The four fields sample an address, a number, a list and a map, all of which the cases try to
    // set wrongly.
    EXPECT_EQ(s.mediationBaseUrl, shipped_.mediationBaseUrl);
    EXPECT_EQ(s.adCountdownSeconds, shipped_.adCountdownSeconds);
    EXPECT_EQ(s.testDeviceIds, shipped_.testDeviceIds);
    EXPECT_EQ(s.privacyPolicyPages, shipped_.privacyPolicyPages);
}

// Values of a size no setting needs; the first is over the limit of text, the others of a list.
const std::string kLongBundle = "[store]\nbundle_id = \"" + std::string(4097, 'b') + "\"\n";
const std::string kLongPage = "[privacy_policy]\nBrackel = \"https://" + std::string(5000, 'p') + "/\"\n";
// Builds 65 short ids, one over the limit of 64, so only the length of the list is at fault. TOML
// allows the comma left after the last item.
const std::string kManyIds = [] {
    std::string ids = "[mediation]\ntest_device_ids = [";
    for (int i = 0; i < 65; ++i) {
        ids += "\"A" + std::to_string(i) + "\",";
    }
    return ids + "]\n";
}();
// The first id is fine and the second has 4100 bytes, so the check has to look at each item and
// not just the first.
const std::string kLongId = "[mediation]\ntest_device_ids = [\"A1\", \"" + std::string(4100, 'i') + "\"]\n";

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedSettings,
    ::testing::Values(
        RefusedCase{"MisspelledKey", "[mediation]\nbase_urll = \"http://127.0.0.1:1/\"\n",
                    "2: unknown key mediation.base_urll (nearest known key: mediation.base_url)"},
        RefusedCase{"MisspelledSection", "[ads]\nseed = 4\n[mediaton]\nbase_url = \"http://127.0.0.1:1/\"\n",
                    "4: unknown key mediaton.base_url (nearest known key: mediation.base_url)"},
        RefusedCase{"EmptyUnknownSection", "[addz]\n",
                    "1: unknown section [addz] (nearest known section: [ads])"},
        RefusedCase{"KeyOutsideASection", "seed = 3\n", "1: unknown key seed (nearest known key: ads.seed)"},
        RefusedCase{"SectionGivenAValue", "store = 1\n", "1: [store] must be a section, not an integer"},
        RefusedCase{"TextGivenANumber", "[mediation]\nbase_url = 42\n",
                    "2: mediation.base_url must be text, not an integer"},
        RefusedCase{
            "AddressNotAFolder", "[mediation]\nbase_url = \"http://127.0.0.1:1/GS\"\n",
            "2: mediation.base_url must be an http(s) address ending in '/', not 'http://127.0.0.1:1/GS'"},
        RefusedCase{"CountdownNaN", "[ads]\ncountdown_seconds = nan\n",
                    "2: ads.countdown_seconds must be a number from 0 to 600, not nan"},
        RefusedCase{"CountdownNegative", "[ads]\ncountdown_seconds = -1\n",
                    "2: ads.countdown_seconds must be a number from 0 to 600, not -1"},
        RefusedCase{"RateAboveOne", "[ads]\nfill_rate = 1.5\n",
                    "2: ads.fill_rate must be a number from 0 to 1, not 1.5"},
        RefusedCase{"SeedNegative", "[ads]\nseed = -1\n",
                    "2: ads.seed must be a whole number from 0 to 4294967295, not -1"},
        RefusedCase{"SeedFraction", "[ads]\nseed = 1.5\n",
                    "2: ads.seed must be a whole number from 0 to 4294967295, not a number"},
        RefusedCase{"FlagGivenText", "[ads]\ntest_mode = \"yes\"\n",
                    "2: ads.test_mode must be true or false, not text"},
        RefusedCase{"ListWithANumber", "[mediation]\ntest_device_ids = [\"A1\", 3]\n",
                    "2: mediation.test_device_ids must be a list of texts, but holds an integer"},
        RefusedCase{"PageGivenANumber", "[privacy_policy]\nBrackel = 3\n",
                    "2: privacy_policy.Brackel must be the address of the publisher's page, not an integer"},
        RefusedCase{"UnknownStore", "[store]\ntarget = \"Nowhere\"\n",
                    "2: store.target must be GooglePlay or Amazon, not 'Nowhere'"},
        RefusedCase{"TextTooLong", kLongBundle.c_str(),
                    "2: store.bundle_id must be at most 4096 bytes, not 4097"},
        RefusedCase{"PageTooLong", kLongPage.c_str(),
                    "2: privacy_policy.Brackel must be at most 4096 bytes, not 5009"},
        RefusedCase{"ListTooLong", kManyIds.c_str(),
                    "2: mediation.test_device_ids must hold at most 64 texts, not 65"},
        RefusedCase{
            "ListItemTooLong", kLongId.c_str(),
            "2: mediation.test_device_ids must be a list of texts of at most 4096 bytes each, but holds "
            "one of 4100"}),
    [](const auto& info) { return std::string(info.param.name); });

// A 24 MB value (once an abort while escaping it) is refused before anything reads it.
TEST(BuildSettings, AFileOfMoreThanAMegabyteIsRefusedUnread) {
    // The limit is 1024 * 1024 = 1048576 bytes. The message names no line, unlike those for a bad
    // key, because the file is refused as a whole.
    const fs::path big = fs::temp_directory_path() / ("sc-big-" + std::to_string(getpid()) + ".toml");
    const std::string text = "[store]\nbundle_id = \"" + std::string(24 * 1024 * 1024, 'b') + "\"\n";
    std::ofstream(big) << text;
    BuildSettings s;
    std::string error;
    EXPECT_FALSE(s.Merge(big, &error));
    // The size is taken from the text written, 24 * 1024 * 1024 bytes of value plus 23 around it,
    // so 25165847.
    EXPECT_EQ(error, "settings file '" + big.string() + "': is " + std::to_string(text.size()) +
                         " bytes, more than the 1048576 a settings file may hold");
    EXPECT_EQ(s.bundleId, "");
    fs::remove(big);
}

// Pairs two separate checks: a path that is a folder gets its own message, and TOML integers are
// accepted where a setting holds a double.
TEST(BuildSettings, AFolderIsRefusedAndWholeNumbersPassForNumbers) {
    BuildSettings s;
    std::string error;
    const fs::path folder = fs::temp_directory_path();
    EXPECT_FALSE(s.Merge(folder, &error));
    EXPECT_EQ(error, "settings file '" + folder.string() + "': is a folder, not a file");

    fs::path local = fs::temp_directory_path() / ("sc-numbers-" + std::to_string(getpid()) + ".toml");
    // Both numbers are written without a decimal point, so TOML reads them as integers; 0 is also
    // the lowest value each key allows or lies within its range.
    std::ofstream(local)
        << "[ads]\nfill_rate = 0\ncountdown_seconds = 2\n[privacy_policy]\nNewco = \"https://n/\"\n";
    ASSERT_TRUE(s.Merge(local, &error)) << error;
    EXPECT_EQ(s.adFillRate, 0.0);
    EXPECT_EQ(s.adCountdownSeconds, 2.0);
    // In this section the key is a publisher's name, and the page is stored in the map under it.
    EXPECT_EQ(s.privacyPolicyPages.at("Newco"), "https://n/");
    fs::remove(local);
}
