#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/SoundManager.h"

namespace core {

// The item tables as assets/catalogue.json describes them; the build turns the file into this data, so the
// game, its tests and the art generator share one source.

// How a kind of ingredient goes onto the burger.
struct CatalogueLayer {
    bool stacks = false;    // the kind has a tab, a button row and a layer on the assembly screen
    bool perBread = false;  // its picture folder also names the bread: items/<kind>/<bread>/<id>
    float lift = 0;         // added to the stack top before the layer is placed (10 more after it)
    float x = 0;
    bool resizeToPicture = false;
    float scale = 1;
    SoundManager::IngredientFamily plop = SoundManager::IngredientFamily::Crunchy;  // sounds as it lands
};

struct CatalogueKind {
    std::string_view kind;        // the kind word: every item's `name`, the picture folders
    int count = 0;                // items "01" up to this number
    int unlocked = 0;             // items "01" up to this number are unlocked on every build
    std::string_view tabPicture;  // the category tab of a stacking kind
    CatalogueLayer layer;
};

namespace catalogue {

// Every table, in catalogue order.
std::span<const CatalogueKind> Kinds();
// The table of a kind word, or null when the catalogue has none.
const CatalogueKind* Find(std::string_view kind);

// The kinds with a layer, in catalogue order, which is the order of the assembly screen's tabs.
std::vector<std::reference_wrapper<const CatalogueKind>> StackingKinds();

// The kind word with a capital first letter, as the object and handler names of a kind spell it ("veg"
// gives "Veg": "VegTab", "VegItemClicked").
std::string Capitalised(std::string_view kind);

// For tests: the tables of another catalogue (one generated from a fixture file) until the next call; an
// empty span brings back the game's own.
void Use(std::span<const CatalogueKind> kinds);

}  // namespace catalogue

}  // namespace core
