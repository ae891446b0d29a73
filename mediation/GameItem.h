#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/render/Sprite.h"

namespace mediation {

// One game of a server's list of games, with the game it promotes.
class GameItem : public engine::Component {
    ENGINE_COMPONENT(GameItem)

  public:
    GameItem() = default;
    // `ignored` is a column of the server's list that this record does not keep; `p_showCrossPromo` is true
    // exactly when it is "1".
    GameItem(std::int32_t p_id, std::string p_gameName, std::string p_gameBundle, std::string p_platform,
             const std::string& ignored, const std::string& p_showCrossPromo, std::int32_t p_crossPromoGameID,
             std::string p_crossPromoGameName, std::string p_crossPromoGameBundle,
             std::string p_crossPromoGameIOSID, std::string p_crossPromoImageName,
             std::string p_crossPromoGameOwnership, std::string p_crossPromoGamePlatform,
             std::string p_orientation, std::string p_crossPromoAdType, std::int32_t p_isConsistent,
             std::int32_t p_gameRank, std::int32_t p_isTopGame);

    std::int32_t id = 0;
    std::string gameName;
    std::string gameBundle;
    std::string platform;
    bool showCrossPromo = false;
    std::int32_t crossPromoGameID = 0;
    std::string crossPromoGameName;
    std::string crossPromoGameBundle;
    std::string crossPromoGameIOSID;
    std::string crossPromoImageName;
    std::string crossPromoGameOwnership;
    std::string crossPromoGamePlatform;
    std::string orientation;
    std::string crossPromoAdType;
    std::int32_t isConsistent = 0;
    std::int32_t updatedToLatestCrossPromo = 0;
    engine::SpritePtr icon;
    engine::SpritePtr promoBanner;
    std::string promoBannerImageName;
    std::int32_t gameRank = 0;
    std::int32_t isTopGame = 0;
};

}  // namespace mediation
