#pragma once

#include <filesystem>
#include <memory>

#include "app/GameSession.h"

// The game on its shipped settings, its data in `data`, no mediation server, consent given, led through the
// shapes and frying screens to the burger assembly screen and stepped once there.
std::unique_ptr<GameSession> StartOnTheAssemblyScreen(const std::filesystem::path& data);
