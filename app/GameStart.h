#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSession.h"

// Where and how a program runs the game: what differs between the desktop's program and the web page's.
struct GameStart {
    // The folder the shipped files are looked for from (GameFiles::Locate).
    std::filesystem::path programFolder;
    // The store's folder when the command line names none; nothing keeps the platform's own.
    std::optional<std::filesystem::path> dataDir;
    bool window = true;
    bool paceFrames = true;
    // Where an input script's shots go when the command line names no folder.
    std::filesystem::path screenshotDir;
};

// The game made ready from its command line: the settings layered, the store's folder and the assets set,
// the session made and, when asked for, its input script (a file or the built-in road) under way. Nothing,
// with the reason in `error`, when the files, the settings or the script are not usable.
std::unique_ptr<GameSession> StartGame(const CommandLine& cl, const GameStart& start, std::string* error);
