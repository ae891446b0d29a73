#include "mediation/QL.h"

#include <string>

#include "engine/Log.h"

void QL::Log(std::string_view text) {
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
