/*
 * Writes the timed input text that makes the game play itself, along with the list of screenshots
 * taken on the way. One walk over the road produces both, so the text and the shots share a clock.
 * Stops() parses the text back into commands and cuts it at each shot's time, then adds a stop for
 * each screen table row the road does not visit. The options that shape the walk come from the
 * build settings and the saved store.
 */
#include "app/Autoplay.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "app/AdStrip.h"
#include "app/ScreenTable.h"
#include "engine/Assert.h"
#include "engine/PrefsStore.h"

using core::GameState;

namespace {

// Collects the script text and the shot list side by side. The list is filled even when shots are
// kept out of the text, so times and screens can be had without writing any shot command.
class Writer {
  public:
    explicit Writer(bool shots) : shots_(shots) {}

    // The buffer holds 159 characters with the newline included. A longer command would be cut and
    // run into the next line, so commands must stay short.
    void At(double t, const std::string& command) {
        char line[160];
        std::snprintf(line, sizeof line, "%.2f %s\n", t, command.c_str());
        text += line;
    }
    void Shot(double t, GameState screen, const char* name) {
        shots.push_back({name, screen, t});
        if (!shots_) {
            return;
        }
        // The number advances only here, so the written shots count up from 01 without gaps: "shot
        // 01-consent" on a first run, "shot 01-menu" when no consent is asked.
        char n[64];
        std::snprintf(n, sizeof n, "shot %02d-%s", ++shot_, name);
        At(t, n);
    }
    std::string text;
    std::vector<RoadShot> shots;

  private:
    bool shots_;
    int shot_ = 0;
};

// Where a point of a full-frame screen is drawn in the frame.
std::pair<int, int> OnFrame(std::pair<int, int> screen, bool shrunk) {
    if (!shrunk) {
        return screen;
    }
    // Scales the distance from the screen's centre, then adds the shifted centre. For y this puts
    // 0 on the strip's top edge and leaves the frame's top edge where it was.
    auto place = [](int at, float half, float centre) {
        return static_cast<int>(
            std::lround(half + centre + (static_cast<float>(at) - half) * ad_strip::kGameScale));
    };
    return {place(screen.first, engine::Screen::kWidth / 2.0f, ad_strip::kGameCentre.x),
            place(screen.second, engine::Screen::kHeight / 2.0f, ad_strip::kGameCentre.y)};
}

// One burger from the shapes screen (shown since before `t`) back to it; `t` ends at the shot of home.
void WriteBurger(Writer& w, double& t, double adSeconds, bool shrunk) {
    // The clock moves inside each argument, so each step is timed from the one before it, and a
    // changed pause shifts all that follows.
    w.At(t += 0.5, "click 03");
    w.Shot(t += 1, GameState::Frying, "frying");
    for (const char* step : {"PanBtn", "OilBtn", "OffBtn", "MeatBtn"}) {
        w.At(t += 0.6, std::string("click ") + step);
    }
    w.Shot(t += 1, GameState::Frying, "cooking");
    w.Shot(t += 5, GameState::Frying, "cooked");
    w.At(t += 0.5, "click NextBtn");
    w.Shot(t += 1, GameState::Making, "making");
    w.At(t += 0.5, "click 01");
    for (const char* tab :
         {"SauceTab", "MeatTab", "CheeseTab", "OnionTab", "VegTab", "CucumberTab", "OliveTab"}) {
        w.At(t += 0.4, std::string("click ") + tab);
        w.At(t += 0.3, "click 02");
    }
    w.At(t += 0.4, "click DeleteBtn");
    w.Shot(t += 0.5, GameState::Making, "layers");
    w.At(t += 0.5, "click DoneBtn");
    w.Shot(t += 1, GameState::Making, "finished");
    w.At(t += 0.5, "click NextBtn");
    w.Shot(t += 1, GameState::Toppings, "toppings");
    w.At(t += 0.5, "click DrinkBtn");
    w.At(t += 0.5, "click AdonBtn");
    w.Shot(t += 0.5, GameState::Toppings, "chosen");
    w.At(t += 0.5, "click NextBtn");
    // An interstitial may show when eating starts; the bites wait until it has closed itself.
    w.Shot(t += 1, GameState::Toppings, "eating");
    // With a 5 second ad this adds 6 seconds, and the first bite lands 6.4 seconds after the
    // "eating" shot.
    t += adSeconds + 1;
    // Across the burger, which stands at about x 620..780, y 240..340 of the screen.
    const std::array<std::pair<int, int>, 10> bites = {{{640, 330},
                                                        {700, 335},
                                                        {760, 330},
                                                        {620, 295},
                                                        {680, 300},
                                                        {740, 295},
                                                        {790, 285},
                                                        {640, 255},
                                                        {700, 250},
                                                        {760, 255}}};
    for (auto bite : bites) {
        auto [x, y] = OnFrame(bite, shrunk);
        char down[40], up[40];
        std::snprintf(down, sizeof down, "down %d %d", x, y);
        std::snprintf(up, sizeof up, "up %d %d", x, y);
        w.At(t += 0.4, down);
        // The release is timed off t without moving it: it comes 0.1 seconds after the press and
        // 0.3 before the next one.
        w.At(t + 0.1, up);
    }
    w.Shot(t += 0.5, GameState::Toppings, "bitten");
    w.At(t += 0.5, "click HomeBtn");
    w.Shot(t += 1, GameState::MeatSelection, "home");
}

Writer WriteRoad(const AutoplayRoad& road, int burgers) {
    const double adSeconds = road.adSeconds;
    Writer w(road.screenshots);
    double t = 0.5;
    if (road.askConsent) {
        w.Shot(t, GameState::MainMenu, "consent");
        w.At(t += 0.5, "click ConsentAccept");
    }
    w.Shot(t += 1, GameState::MainMenu, "menu");
    w.At(t += 0.5, "click PlayBtn");
    w.Shot(t += 1, GameState::MeatSelection, "shapes");
    // With the defaults the shapes shot is at 3.5, so the tap waits for max(4.0, 8.5) = 8.5. The
    // video is shot at 9.5 and the unlocked shape at 9.5 + 5 + 1.5 = 16.0.
    if (road.shapeLocked) {
        // Tap the locked star once the networks have a video; it closes itself when its countdown ends.
        t = std::max(t + 0.5, road.networkStartSeconds + 1.5);
        w.At(t, "click 03");
        if (road.rewardPrompt) {
            w.Shot(t += 0.5, GameState::MeatSelection, "reward-prompt");
            w.At(t += 0.5, "click RewardPlayBtn");
        }
        w.Shot(t += 1, GameState::MeatSelection, "rewarded-video");
        w.Shot(t += adSeconds + 1.5, GameState::MeatSelection, "unlocked");
    }
    for (int i = 0; i < burgers; ++i) {
        WriteBurger(w, t, adSeconds, road.shrunkScreens);
    }
    w.At(t += 0.5, "quit");
    return w;
}

}  // namespace

std::string AutoplayRoad::Script(int burgers) const {
    return WriteRoad(*this, burgers).text;
}

std::vector<RoadShot> AutoplayRoad::Shots() const {
    return WriteRoad(*this, 1).shots;
}

std::vector<ScreenStop> AutoplayRoad::Stops() const {
    // Shot commands must not end up in the stops' input, so the text comes from a copy with them
    // off. The shot times are the same either way.
    AutoplayRoad quiet = *this;
    quiet.screenshots = false;
    std::optional<InputScript> road = InputScript::Parse(quiet.Script(), nullptr);
    SC_ASSERT(road.has_value(), "the autoplay road parses");
    const std::vector<RoadShot> shots = Shots();
    // Keeps the commands strictly before the given time and relies on their being in time order.
    // The text rounds times to two decimals, which cannot move a command across a cut, as shots
    // stand at least 0.4 seconds from their neighbours.
    auto upTo = [&](double at) {
        InputScript cut;
        for (const ScriptCommand& c : road->commands) {
            if (c.at >= at) {
                break;
            }
            cut.commands.push_back(c);
        }
        return cut;
    };
    auto placeOf = [](GameState screen) {
        const ScreenRow* row = FindScreen(screen);
        SC_ASSERT(row != nullptr && row->autoplayVisits,
                  "the road shows the screens the table says it visits");
        return row->roadPlace;
    };
    std::vector<ScreenStop> stops;
    for (const RoadShot& shot : shots) {
        stops.push_back({shot.name, shot.screen, upTo(shot.at), shot.at, std::nullopt});
    }
    for (const ScreenRow& row : ScreenTable()) {
        if (row.autoplayVisits) {
            continue;
        }
        // The last screenshot before the road goes past the screen's place.
        const RoadShot* from = nullptr;
        // Stopping at the first shot past the place matters, because the road ends on the shapes
        // screen again and a plain filter could pick that closing shot.
        for (const RoadShot& shot : shots) {
            if (placeOf(shot.screen) > row.roadPlace) {
                break;
            }
            from = &shot;
        }
        SC_ASSERT(from != nullptr, "a screen off the road stands after the menu");
        stops.push_back({std::string(row.name()), row.state, upTo(from->at), from->at, row.state});
    }
    return stops;
}

// Runs the burger steps from zero into a writer that is thrown away, so the figure follows any
// change to them. It comes to 30.7 seconds plus one ad: 35.7 for a 5 second ad.
double AutoplayRoad::BurgerSeconds() const {
    Writer w(false);
    double t = 0;
    WriteBurger(w, t, adSeconds, shrunkScreens);
    return t;
}

AutoplayRoad AutoplayRoad::For(const BuildSettings& settings, const engine::PrefsStore& store,
                               bool screenshots) {
    AutoplayRoad road;
    road.askConsent = !settings.childDirected && !store.HasKey("USERCONSENT");
    // This is the shape that the road taps as "click 03". Any stored text other than exactly
    // "True" counts as locked.
    road.shapeLocked = store.GetString("03_shape") != "True";
    road.adSeconds = settings.adCountdownSeconds;
    road.screenshots = screenshots;
    road.shrunkScreens = settings.childDirected;
    road.rewardPrompt = settings.childDirected;
    return road;
}
