#include "mediation/QL.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UILabel.h"

namespace mediation {

namespace {

const std::string kEntrySeparator = "\n----------------------------------\n";

// The text label two levels below the scene's active "QLLogScrollView", if the scene has one.
engine::UILabel* LogViewLabel() {
    if (!engine::World::HasCurrent()) {
        return nullptr;
    }
    engine::GameObject* view = engine::World::Current().Find("QLLogScrollView");
    if (!view || view->childCount() == 0) {
        return nullptr;
    }
    engine::GameObject* content = view->GetChild(0);
    if (content->childCount() == 0) {
        return nullptr;
    }
    return content->GetChild(0)->GetComponent<engine::UILabel>();
}

// Cuts the text before the oldest of the newest kLogViewEntries entries (each starts with the separator).
void KeepNewestEntries(std::string& text) {
    std::size_t at = std::string::npos;
    for (int kept = 0; kept < QL::kLogViewEntries; ++kept) {
        if (at == 0) {
            return;
        }
        at = text.rfind(kEntrySeparator, at == std::string::npos ? at : at - 1);
        if (at == std::string::npos) {
            return;
        }
    }
    text.erase(0, at);
}

// The entry as the view shows it: escaped, and cut at a character boundary with an ellipsis when too long.
std::string ViewEntry(std::string_view text) {
    std::string entry = engine::Log::EscapeControls(text);
    if (entry.size() <= QL::kLogViewEntryBytes) {
        return entry;
    }
    std::size_t cut = QL::kLogViewEntryBytes;
    while (cut > 0 && (static_cast<unsigned char>(entry[cut]) & 0xc0) == 0x80) {
        --cut;  // not inside a UTF-8 sequence
    }
    entry.resize(cut);
    entry += "\u2026";
    return entry;
}

}  // namespace

void QL::Log(std::string_view text) {
    if (engine::UILabel* label = LogViewLabel()) {
        label->text += kEntrySeparator;
        label->text += std::to_string(logCounter);
        label->text += " - ";
        label->text += ViewEntry(text);
        ++logCounter;
        KeepNewestEntries(label->text);
    }
    std::string line = "<color=yellow>QLINFO - \"";
    line += text;
    line += "\"</color>";
    engine::Log::Info(line);
}

void QL::LogError(std::string_view text) {
    std::string line = "QLERROR - \"";
    line += text;
    line += "\"";
    engine::Log::Error(line);
}

}  // namespace mediation
