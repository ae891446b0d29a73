/*
 * Runs GameFiles::Locate against temporary folder trees and checks which settings and assets it
 * settles on. Each case writes a few files below a fresh or shared root, passes a folder below
 * that root as the executable's place together with a lookup function over a map, and then
 * examines the result. The table tests compare the folders found, the text of Missing() and the
 * order of SettingsLayers(). The last test also merges those layers into BuildSettings, so that
 * the order is checked by its effect on a value as well as by its paths.
 */
#include "app/GameFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// An environment of its own, so that the machine's variables do not leak into a case.
struct FakeEnvironment {
    std::map<std::string, std::string> values;
    GameFiles::Getenv getenv() const {
        // The function holds a pointer to this object and hands out pointers into its map, so the
        // environment must outlive both. An absent name gives nullptr as std::getenv does, while a
        // name set to "" gives an empty string; the two stay distinct.
        return [this](const char* name) {
            auto it = values.find(name);
            return it == values.end() ? nullptr : it->second.c_str();
        };
    }
};

// The countdown of 5.0 differs from the 7.0 and 9.0 written further down, so the merged value
// tells which layer won.
constexpr const char* kSettings = "[ads]\ncountdown_seconds = 5.0\n";
constexpr const char* kFont = "fonts/DejaVuSans.ttf";

}  // namespace

// Where the shipped folder is found from the executable's place, and what is reported missing otherwise.
TEST(GameFiles, FindsTheShippedFolderBesideTheExecutableOrNamesWhatIsMissing) {
    struct Case {
        const char* name;
        std::vector<const char*> files;  // below the temporary root
        // An empty string means the root itself, which is why "none found" needs nullptr.
        const char* shipped;             // expected, relative to the root; nullptr: none found
        const char* missing;             // a piece of Missing(); "" when nothing is
    };
    const std::vector<Case> cases = {
        {"installed",
         {"share/stackchomp/settings.toml", "share/stackchomp/assets/fonts/DejaVuSans.ttf"},
         "share/stackchomp",
         ""},
        {"build tree", {"settings.toml", "assets/fonts/DejaVuSans.ttf"}, "", ""},
        {"installed wins over a stray file above",
         {"settings.toml", "share/stackchomp/settings.toml", "share/stackchomp/assets/fonts/DejaVuSans.ttf"},
         "share/stackchomp",
         ""},
        {"nothing", {}, nullptr, "the shipped settings are missing: looked for "},
        {"no assets", {"share/stackchomp/settings.toml"}, "share/stackchomp", "the assets folder is missing"},
        {"no font", {"settings.toml", "assets/meat/01.png"}, "", "the font is missing: looked for "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::TempFolder root;
        for (const char* f : c.files) {
            // Fonts and images get the settings text too: the cases expect them to count as
            // present whatever they contain.
            root.Write(f, kSettings);
        }
        FakeEnvironment env;
        // With bin as the executable's folder, the installed candidate is its sibling
        // share/stackchomp and the build tree's is its parent, the root.
        GameFiles files = GameFiles::Locate(root.path() / "bin", env.getenv());
        if (c.shipped) {
            // This has to be an ASSERT, as the lines below dereference the optional.
            ASSERT_TRUE(files.shippedFolder);
            // Path equality compares spelling, not files. For the shipped value "" the right side
            // is the root with a trailing separator, which weakly_canonical removes.
            EXPECT_EQ(fs::weakly_canonical(*files.shippedFolder),
                      fs::weakly_canonical(root.path() / c.shipped));
            // Holds for the "no assets" case as well: the path is filled in though no such folder
            // exists.
            EXPECT_EQ(files.assetsFolder, *files.shippedFolder / "assets");
        } else {
            EXPECT_FALSE(files.shippedFolder);
        }
        const std::string missing = files.Missing();
        // Tests the first character, which is the terminator when nothing should be missing.
        if (*c.missing) {
            EXPECT_NE(missing.find(c.missing), std::string::npos) << missing;
            EXPECT_NE(missing.find(root.path().string()), std::string::npos)
                << "names where it looked: " << missing;
            EXPECT_EQ(missing.find('\n'), std::string::npos);
        } else {
            EXPECT_EQ(missing, "");
        }
    }
}

TEST(GameFiles, NothingFoundNamesBothPlacesItLooked) {
    test_support::TempFolder root;
    FakeEnvironment env;
    const std::string missing = GameFiles::Locate(root.path() / "bin", env.getenv()).Missing();
    EXPECT_NE(missing.find((root.path() / "share/stackchomp/settings.toml").string()), std::string::npos);
    EXPECT_NE(missing.find((root.path() / "settings.toml").string()), std::string::npos);
}

TEST(GameFiles, TheAssetsVariableOverridesTheShippedAssets) {
    test_support::TempFolder root;
    root.Write("settings.toml", kSettings);
    // The font lies directly below elsewhere/fonts and no assets folder is made beside the
    // settings, so an empty Missing() depends on the variable being followed.
    root.Write(std::string("elsewhere/") + kFont, "");
    FakeEnvironment env{{{"SC_ASSETS_DIR", (root.path() / "elsewhere").string()}}};
    GameFiles files = GameFiles::Locate(root.path() / "app", env.getenv());
    EXPECT_EQ(files.assetsFolder, root.path() / "elsewhere");
    EXPECT_EQ(files.Missing(), "");
}

// The user's file is found in the XDG configuration folder (or ~/.config without one) when it exists,
// and the layers apply shipped, then user, then command line.
TEST(GameFiles, UserSettingsLayerBetweenShippedAndCommandLine) {
    test_support::TempFolder root;
    const fs::path shipped = root.Write("settings.toml", kSettings);
    const fs::path user = root.Write("config/stackchomp/settings.toml", "[ads]\ncountdown_seconds = 7.0\n");
    // Sets only the seed, so a countdown of 5.0 after merging it shows that a layer leaves alone
    // the keys it does not name.
    const fs::path homeUser = root.Write("home/.config/stackchomp/settings.toml", "[ads]\nseed = 3\n");
    const fs::path given = root.Write("given.toml", "[ads]\ncountdown_seconds = 9.0\n");

    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        bool withCommandLine;
        std::vector<fs::path> layers;
        double countdown;
    };
    const std::string config = (root.path() / "config").string();
    const std::string home = (root.path() / "home").string();
    // The "user file" case sets both variables and expects only the XDG file, so the two user
    // files are alternatives and not stacked.
    const std::vector<Case> cases = {
        {"no user file", {{"XDG_CONFIG_HOME", root.path() / "nowhere"}}, false, {shipped}, 5.0},
        {"user file", {{"XDG_CONFIG_HOME", config}, {"HOME", home}}, false, {shipped, user}, 7.0},
        {"command line above the user", {{"XDG_CONFIG_HOME", config}}, true, {shipped, user, given}, 9.0},
        {"~/.config without XDG_CONFIG_HOME", {{"HOME", home}}, false, {shipped, homeUser}, 5.0},
        {"an empty XDG_CONFIG_HOME counts as unset",
         {{"XDG_CONFIG_HOME", ""}, {"HOME", home}},
         false,
         {shipped, homeUser},
         5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeEnvironment env{c.env};
        GameFiles files = GameFiles::Locate(root.path() / "app", env.getenv());
        auto layers = files.SettingsLayers(c.withCommandLine ? std::optional(given) : std::nullopt);
        EXPECT_EQ(layers, c.layers);
        BuildSettings settings;
        std::string error;
        // Lowest priority first: with all three layers the countdown goes 5.0, 7.0, 9.0, and the
        // last one merged stands.
        for (const auto& layer : layers) {
            ASSERT_TRUE(settings.Merge(layer, &error)) << error;
        }
        EXPECT_DOUBLE_EQ(settings.adCountdownSeconds, c.countdown);
    }
}
