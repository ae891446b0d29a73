#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/Texture2D.h"
#include "mediation/CrossPromoAdType.h"

namespace mediation {

// One promoted game of the mediation server's reply. Shared between the game list and the download routines,
// which fill in the picture.
struct CrossPromoGame {
    std::string Name;      // written into the "Text_Label_Name" labels
    std::string Bundle;    // store identifier of the promoted game
    std::string ImageURL;  // file name of the banner picture below "ADN/PromoImages/"
    engine::TexturePtr Image;
    std::int32_t index = 0;
    std::string appID;      // the promoted game's identifier on another store
    std::string videoName;  // file name of the video on the server and in the local cache
};

// What one download routine is handed.
struct Param {
    Param(std::shared_ptr<CrossPromoGame> p_game, std::int32_t p_index, CrossPromoAdType p_crossPromoAdType,
          bool p_isConsistent)
        : game(std::move(p_game)),
          index(p_index),
          crossPromoAdType(p_crossPromoAdType),
          isConsistent(p_isConsistent) {}

    std::shared_ptr<CrossPromoGame> game;
    std::int32_t index;  // position in QLUtilities::Games
    CrossPromoAdType crossPromoAdType;
    bool isConsistent;
};

}  // namespace mediation
