/*
 * Builds a game record from one row of column values, moving the texts into the fields and turning
 * the cross-promotion column into a bool.
 */
#include "mediation/GameItem.h"

#include <utility>

namespace mediation {

// Many neighbouring parameters share a type, so swapped arguments still compile; callers must keep
// this exact order, the unnamed fifth text included. The texts taken by value are moved, not
// copied again. The fields without a parameter (updatedToLatestCrossPromo, icon, promoBanner and
// promoBannerImageName) keep their defaults from the class.
GameItem::GameItem(std::int32_t p_id, std::string p_gameName, std::string p_gameBundle,
                   std::string p_platform, const std::string&, const std::string& p_showCrossPromo,
                   std::int32_t p_crossPromoGameID, std::string p_crossPromoGameName,
                   std::string p_crossPromoGameBundle, std::string p_crossPromoGameIOSID,
                   std::string p_crossPromoImageName, std::string p_crossPromoGameOwnership,
                   std::string p_crossPromoGamePlatform, std::string p_orientation,
                   std::string p_crossPromoAdType, std::int32_t p_isConsistent, std::int32_t p_gameRank,
                   std::int32_t p_isTopGame)
    : id(p_id),
      gameName(std::move(p_gameName)),
      gameBundle(std::move(p_gameBundle)),
      platform(std::move(p_platform)),
      showCrossPromo(p_showCrossPromo == "1"),
      crossPromoGameID(p_crossPromoGameID),
      crossPromoGameName(std::move(p_crossPromoGameName)),
      crossPromoGameBundle(std::move(p_crossPromoGameBundle)),
      crossPromoGameIOSID(std::move(p_crossPromoGameIOSID)),
      crossPromoImageName(std::move(p_crossPromoImageName)),
      crossPromoGameOwnership(std::move(p_crossPromoGameOwnership)),
      crossPromoGamePlatform(std::move(p_crossPromoGamePlatform)),
      orientation(std::move(p_orientation)),
      crossPromoAdType(std::move(p_crossPromoAdType)),
      isConsistent(p_isConsistent),
      gameRank(p_gameRank),
      isTopGame(p_isTopGame) {}

}  // namespace mediation
