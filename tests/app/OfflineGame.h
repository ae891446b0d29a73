#pragma once

#include <filesystem>
#include <memory>

#include "app/GameSession.h"

// The game as the app tests start it: the shipped settings, with the mediation server at a closed loopback
// port, so the networks start on their fallback timer and nothing leaves the machine.
GameSession::Options OfflineOptions();

// Such a game, its data in `data`, consent given, led through the shapes and frying screens to the burger
// assembly screen and stepped once there.
std::unique_ptr<GameSession> StartOnTheAssemblyScreen(const std::filesystem::path& data);
