/*
 * Reads a TOML settings file over the current values, all or nothing. A table pairs each section
 * and key with a reader, a function that checks the value and stores it, or returns the phrase
 * that completes the error line. Merge() parses the file, takes its keys one by one through that
 * table into a copy, and puts the copy in place once nothing has been refused. The first complaint
 * ends the walk and becomes the error text, with the closest known name added where a name is
 * unknown.
 */
#include "app/BuildSettings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

namespace {

// Far above any real value, far below what could exhaust memory on the way (an address is escaped into
// one three times as long).
constexpr std::size_t kMaxTextBytes = 4096;
constexpr std::size_t kMaxListItems = 64;
constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

// What a reader makes of a value: empty when it took it, else what the value must be instead.
using Complaint = std::string;
using Reader = std::function<Complaint(const toml::node& value, std::string_view key, BuildSettings& into)>;

// The phrases are worded to follow "not " or "holds " in a complaint, so each carries its own
// article where it needs one.
std::string TypeName(const toml::node& n) {
    switch (n.type()) {
        case toml::node_type::string:
            return "text";
        case toml::node_type::integer:
            return "an integer";
        case toml::node_type::floating_point:
            return "a number";
        case toml::node_type::boolean:
            return "true or false";
        case toml::node_type::array:
            return "a list";
        case toml::node_type::table:
            return "a section";
        default:
            return "a date or time";
    }
}

// Counts bytes, not characters, so accented letters in UTF-8 weigh more than one. Exactly 4096
// bytes still pass.
Complaint TooLong(const std::string& text) {
    return text.size() > kMaxTextBytes ? "must be at most " + std::to_string(kMaxTextBytes) + " bytes, not " +
                                             std::to_string(text.size())
                                       : Complaint();
}

// The returned reader remembers which member to fill, so one function serves every plain text
// setting. Empty text is accepted, and the member is written only after both checks.
Reader Text(std::string BuildSettings::*field) {
    return [field](const toml::node& n, std::string_view, BuildSettings& s) -> Complaint {
        if (!n.is_string()) {
            return "must be text, not " + TypeName(n);
        }
        if (Complaint c = TooLong(n.as_string()->get()); !c.empty()) {
            return c;
        }
        s.*field = n.as_string()->get();
        return {};
    };
}

Reader OneOf(std::string BuildSettings::*field, std::vector<std::string> choices) {
    return [field, choices](const toml::node& n, std::string_view key, BuildSettings& s) -> Complaint {
        // Builds the choices as they appear in the message, for example "GooglePlay or Amazon".
        std::string list;
        for (const auto& c : choices) {
            list += (list.empty() ? "" : " or ") + c;
        }
        if (Complaint c = Text(field)(n, key, s); !c.empty()) {
            return "must be " + list + ", not " + TypeName(n);
        }
        // Text() has already stored the value by now, so a refused choice is left in the field.
        // That is why readers must be given a copy that can be dropped, as Merge() does.
        if (std::find(choices.begin(), choices.end(), s.*field) == choices.end()) {
            return "must be " + list + ", not '" + s.*field + "'";
        }
        return {};
    };
}

// The game appends paths to it, so it must be a web folder.
Reader FolderAddress(std::string BuildSettings::*field) {
    return [field](const toml::node& n, std::string_view key, BuildSettings& s) -> Complaint {
        if (Complaint c = Text(field)(n, key, s); !c.empty()) {
            return c;
        }
        // Looks at the value Text() has just stored. The comparison is case-sensitive, so the
        // scheme must be in lower case.
        const std::string& a = s.*field;
        if ((!a.starts_with("https://") && !a.starts_with("http://")) || !a.ends_with("/")) {
            return "must be an http(s) address ending in '/', not '" + a + "'";
        }
        return {};
    };
}

Reader Flag(bool BuildSettings::*field) {
    return [field](const toml::node& n, std::string_view, BuildSettings& s) -> Complaint {
        if (!n.is_boolean()) {
            return "must be true or false, not " + TypeName(n);
        }
        s.*field = n.as_boolean()->get();
        return {};
    };
}

// Both bounds are allowed. A refusal gives the whole range, as in "must be a number from 0 to 600,
// not 700".
Reader Number(double BuildSettings::*field, double min, double max) {
    return [field, min, max](const toml::node& n, std::string_view, BuildSettings& s) -> Complaint {
        std::ostringstream range;
        range << "must be a number from " << min << " to " << max;
        if (!n.is_number()) {
            return range.str() + ", not " + TypeName(n);
        }
        // TOML keeps integers and floats apart, so a countdown written as 5 is converted here and
        // need not be written 5.0.
        const double v =
            n.is_integer() ? static_cast<double>(n.as_integer()->get()) : n.as_floating_point()->get();
        // Written this way round, NaN fails too.
        if (!(v >= min && v <= max)) {
            std::ostringstream value;
            value << v;
            return range.str() + ", not " + value.str();
        }
        s.*field = v;
        return {};
    };
}

Reader Seed(unsigned BuildSettings::*field) {
    return [field](const toml::node& n, std::string_view, BuildSettings& s) -> Complaint {
        constexpr auto kMax = std::numeric_limits<unsigned>::max();
        const std::string range = "must be a whole number from 0 to " + std::to_string(kMax);
        if (!n.is_integer()) {
            return range + ", not " + TypeName(n);
        }
        const std::int64_t v = n.as_integer()->get();
        // TOML integers are signed and 64 bits wide. Where unsigned has 32 bits, 4294967295 is the
        // last value taken; without this check 4294967296 would wrap to 0, the value that asks for
        // no fixed seed.
        if (v < 0 || static_cast<std::uint64_t>(v) > kMax) {
            return range + ", not " + std::to_string(v);
        }
        s.*field = static_cast<unsigned>(v);
        return {};
    };
}

Reader TextList(std::vector<std::string> BuildSettings::*field) {
    return [field](const toml::node& n, std::string_view, BuildSettings& s) -> Complaint {
        const toml::array* list = n.as_array();
        if (!list) {
            return "must be a list of texts, not " + TypeName(n);
        }
        if (list->size() > kMaxListItems) {
            return "must hold at most " + std::to_string(kMaxListItems) + " texts, not " +
                   std::to_string(list->size());
        }
        // Gathered apart and moved in at the end, so a bad item leaves the field alone. The new
        // list replaces the old one instead of adding to it, and an empty list clears it.
        std::vector<std::string> texts;
        for (const toml::node& item : *list) {
            if (!item.is_string()) {
                return "must be a list of texts, but holds " + TypeName(item);
            }
            if (const std::size_t size = item.as_string()->get().size(); size > kMaxTextBytes) {
                return "must be a list of texts of at most " + std::to_string(kMaxTextBytes) +
                       " bytes each, but holds one of " + std::to_string(size);
            }
            texts.push_back(item.as_string()->get());
        }
        s.*field = std::move(texts);
        return {};
    };
}

Reader PublisherPage() {
    return [](const toml::node& n, std::string_view publisher, BuildSettings& s) -> Complaint {
        if (!n.is_string()) {
            return "must be the address of the publisher's page, not " + TypeName(n);
        }
        if (Complaint c = TooLong(n.as_string()->get()); !c.empty()) {
            return c;
        }
        // The key itself is the publisher's name. Pages merge one by one: a file replaces the
        // publishers it names and keeps the others.
        s.privacyPolicyPages[std::string(publisher)] = n.as_string()->get();
        return {};
    };
}

constexpr std::string_view kAnyKey = "*";

// One row of the table. The views point at string literals, which live as long as the program, so
// a row owns no text.
struct Setting {
    std::string_view section;
    std::string_view key;  // kAnyKey: every key of the section is a setting of this kind
    Reader read;
};

// Every setting the file may hold, each with the reader that takes it into BuildSettings. This table is the
// one list of known keys: Merge reads each key of a file through its row and refuses a key without one,
// naming the nearest known key. A new setting is a field of BuildSettings and one row here, nothing more.
const std::vector<Setting>& Settings() {
    using S = BuildSettings;
    // Built on the first call and kept from then on, so the pointers FindSetting() hands out stay
    // valid.
    static const std::vector<Setting> table = {
        {"store", "bundle_id", Text(&S::bundleId)},
        {"store", "target", OneOf(&S::storeTarget, {"GooglePlay", "Amazon"})},
        {"store", "domain", Text(&S::domain)},
        {"mediation", "base_url", FolderAddress(&S::mediationBaseUrl)},
        {"mediation", "ca_file", Text(&S::caFile)},
        {"mediation", "editor_testing", Flag(&S::editorTesting)},
        {"mediation", "retry_failed_loads", Flag(&S::retryFailedLoads)},
        {"mediation", "test_device_ids", TextList(&S::testDeviceIds)},
        {"privacy_policy", kAnyKey, PublisherPage()},
        {"ads", "ironsource_app_key", Text(&S::ironSourceAppKey)},
        {"ads", "vantor_game_id", Text(&S::vantorGameId)},
        {"ads", "test_mode", Flag(&S::adsTestMode)},
        {"ads", "fill_rate", Number(&S::adFillRate, 0, 1)},
        {"ads", "fill_latency_seconds", Number(&S::adFillLatencySeconds, 0, 60)},
        {"ads", "failure_rate", Number(&S::adFailureRate, 0, 1)},
        {"ads", "countdown_seconds", Number(&S::adCountdownSeconds, 0, 600)},
        {"ads", "seed", Seed(&S::adSeed)},
        {"audience", "child_directed", Flag(&S::childDirected)},
        {"audience", "gate_seed", Seed(&S::gateSeed)},
        {"game", "sandwich_name", Text(&S::sandwichName)},
        {"game", "meat_name", Text(&S::meatName)},
    };
    return table;
}

// The first matching row wins. A section with a kAnyKey row matches whatever key is asked for, so
// a row for a particular key there would have to stand before it.
const Setting* FindSetting(std::string_view section, std::string_view key) {
    for (const Setting& s : Settings()) {
        if (s.section == section && (s.key == key || s.key == kAnyKey)) {
            return &s;
        }
    }
    return nullptr;
}

// Counts the single-character insertions, deletions and replacements that turn one name into the
// other, keeping one row of the usual grid. After round i, row[j] is the distance between the
// first i characters of a and the first j of b. For "ab" and "b" the row goes from 0 1 to 1 1 to 2
// 1, so the distance is 1.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old row[j] is needed as the diagonal of the next column, so it is saved before
            // being overwritten.
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The list must not be empty, since the result of the search is dereferenced. On a tie the earlier
// entry wins.
std::string Nearest(std::string_view name, const std::vector<std::string>& known) {
    return *std::min_element(known.begin(), known.end(), [&](const std::string& x, const std::string& y) {
        return EditDistance(name, x) < EditDistance(name, y);
    });
}

std::vector<std::string> KnownKeys() {
    std::vector<std::string> keys;
    for (const Setting& s : Settings()) {
        keys.push_back(std::string(s.section) + "." + std::string(s.key == kAnyKey ? "<publisher>" : s.key));
    }
    return keys;
}

// The set folds the many rows of a section into one name. The brackets match the form in which
// Merge() passes the unknown name, so they add nothing to the distance.
std::vector<std::string> KnownSections() {
    std::set<std::string> sections;
    for (const Setting& s : Settings()) {
        sections.insert("[" + std::string(s.section) + "]");
    }
    return {sections.begin(), sections.end()};
}

}  // namespace

bool BuildSettings::Merge(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const std::string& why, const toml::source_region& at = {}) {
        if (error) {
            *error = "settings file '" + file.string() + "'" +
                     (at.begin.line ? " line " + std::to_string(at.begin.line) : "") + ": " + why;
        }
        return false;
    };
    // The error_code forms do not throw. A missing file passes both checks and is reported by the
    // parser's exception instead.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        return fail("is a folder, not a file");
    }
    if (const std::uintmax_t size = std::filesystem::file_size(file, ec); !ec && size > kMaxFileBytes) {
        return fail("is " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxFileBytes) +
                    " a settings file may hold");
    }
    toml::table t;
    try {
        t = toml::parse_file(file.string());
    } catch (const toml::parse_error& e) {
        return fail(std::string(e.description()), e.source());
    }
    // Read into a copy: a refused file changes nothing.
    BuildSettings merged = *this;
    // The parsed table is sorted by name, so with several mistakes the one reported need not be
    // the first in the file.
    for (const auto& [sectionName, sectionNode] : t) {
        const std::string section(sectionName.str());
        const toml::table* keys = sectionNode.as_table();
        const bool knownSection = std::any_of(Settings().begin(), Settings().end(),
                                              [&](const Setting& s) { return s.section == section; });
        // Catches a value written outside any section. A lone "seed = 1" is refused as an unknown
        // key with ads.seed as the nearest.
        if (!keys) {
            return fail(knownSection ? "[" + section + "] must be a section, not " + TypeName(sectionNode)
                                     : "unknown key " + section +
                                           " (nearest known key: " + Nearest(section, KnownKeys()) + ")",
                        sectionName.source());
        }
        // An empty section has no key for the loop below to refuse, so a bare "[adz]" would go
        // unnoticed without this check. It is answered with [ads].
        if (!knownSection && keys->empty()) {
            return fail("unknown section [" + section + "] (nearest known section: " +
                            Nearest("[" + section + "]", KnownSections()) + ")",
                        sectionName.source());
        }
        for (const auto& [keyName, node] : *keys) {
            const std::string name = section + "." + std::string(keyName.str());
            // Only two levels exist. A deeper table such as [ads.seed] reaches the reader of
            // ads.seed as a value and is refused there as "a section".
            const Setting* setting = FindSetting(section, keyName.str());
            if (!setting) {
                return fail(
                    "unknown key " + name + " (nearest known key: " + Nearest(name, KnownKeys()) + ")",
                    keyName.source());
            }
            // Complaints start with "must", so the name in front makes a sentence: "ads.seed must
            // be a whole number from 0 to 4294967295, not text". Returning here drops the
            // half-filled copy.
            if (Complaint c = setting->read(node, keyName.str(), merged); !c.empty()) {
                return fail(name + " " + c, node.source());
            }
        }
    }
    *this = std::move(merged);
    return true;
}
