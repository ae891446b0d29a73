// A server reply's text straight into what shows it: the promoted game's name label and the on-screen log
// view, without the start-up around them. Whatever the text, each label's picture stays within its bound
// with a matching pixel buffer, the log view keeps at most its number of entries, and no log line carries a
// raw control character.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/ui/UILabel.h"
#include "mediation/QL.h"

using namespace mediation;

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "reply labels: %s\n", what);
        std::abort();
    }
}

void RequireBounded(engine::UILabel& label) {
    label.Refresh();
    const engine::Texture2D* picture = label.picture();
    if (!picture) {
        return;
    }
    Require(picture->width() <= engine::UILabel::kMaxPictureSide &&
                picture->height() <= engine::UILabel::kMaxPictureSide,
            "a label picture beyond its bound");
    Require(picture->pixels().size() ==
                static_cast<std::size_t>(picture->width()) * static_cast<std::size_t>(picture->height()) * 4,
            "a label picture whose buffer does not match its size");
}

int Entries(const std::string& text) {
    int entries = 0;
    for (std::size_t at = text.find("\n----"); at != std::string::npos; at = text.find("\n----", at + 1)) {
        ++entries;
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Resources::SetRoot(SC_ASSETS_DIR);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::LogCapture log;
    engine::World world;
    // The log view as the game builds it: the text label is the first child of the view's first child.
    engine::GameObject* view = world.CreateObject("QLLogScrollView");
    engine::GameObject* content = world.CreateObject("Content", view);
    auto* logText = world.CreateObject("Text", content)->AddComponent<engine::UILabel>();
    logText->fontSize = 16;
    auto* name = world.CreateObject("Text_Label_Name")->AddComponent<engine::UILabel>();
    name->fontSize = 22;

    name->text = std::string(text);
    RequireBounded(*name);
    // A reply is logged whole, then line by line as its parts are applied.
    QL::Log(text);
    for (std::size_t start = 0; start < text.size() && start < 4096;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        QL::Log(text.substr(start, end - start));
        start = end + 1;
    }
    RequireBounded(*logText);
    Require(Entries(logText->text) <= QL::kLogViewEntries, "the log view keeps more entries than its bound");
    for (const engine::LogEntry& entry : log.entries()) {
        Require(entry.message.find_first_of("\n\r\x1b") == std::string::npos,
                "a raw control character was logged");
    }
    return 0;
}
