#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"

// What a player can tap and where the ads are, in frame coordinates (pixels, origin bottom-left): every
// clickable a tap at its centre would reach, and every ad on screen (objects tagged as ads, with all their
// visible parts). A clickable that belongs to an ad is listed as that ad's.
struct LaidOut {
    std::string name;
    engine::Rect rect;
    bool ad = false;
};

std::vector<LaidOut> ScreenLayout(engine::World& world);

// One line per entry: "NAME x y w h", followed by " ad" for an ad.
std::string FormatLayout(const std::vector<LaidOut>& layout);

// Whether two rectangles share any area (touching edges do not).
bool Overlap(const engine::Rect& a, const engine::Rect& b);
