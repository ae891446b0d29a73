#include "app/Autoplay.h"

#include <array>
#include <cstdio>

namespace {

class Writer {
  public:
    void At(double t, const std::string& command) {
        char line[160];
        std::snprintf(line, sizeof line, "%.2f %s\n", t, command.c_str());
        text += line;
    }
    std::string text;
};

}  // namespace

std::string AutoplayRoad::Script() const {
    Writer w;
    double t = 0.5;
    int shot = 0;
    auto shotName = [&](const char* name) {
        char n[64];
        std::snprintf(n, sizeof n, "shot %02d-%s", ++shot, name);
        return std::string(n);
    };
    if (askConsent) {
        w.At(t, shotName("consent"));
        w.At(t += 0.5, "click ConsentAccept");
    }
    w.At(t += 1, shotName("menu"));
    w.At(t += 0.5, "click PlayBtn");
    w.At(t += 1, shotName("shapes"));
    if (shapeLocked) {
        // Tap the locked star once the networks have a video; it closes itself when its countdown ends.
        t = std::max(t + 0.5, networkStartSeconds + 1.5);
        w.At(t, "click 03");
        w.At(t += 1, shotName("rewarded-video"));
        w.At(t += adSeconds + 1.5, shotName("unlocked"));
    }
    w.At(t += 0.5, "click 03");
    w.At(t += 1, shotName("frying"));
    for (const char* step : {"PanBtn", "OilBtn", "OffBtn", "MeatBtn"}) {
        w.At(t += 0.6, std::string("click ") + step);
    }
    w.At(t += 1, shotName("cooking"));
    w.At(t += 5, shotName("cooked"));
    w.At(t += 0.5, "click NextBtn");
    w.At(t += 1, shotName("making"));
    w.At(t += 0.5, "click 01");
    for (const char* tab :
         {"SauceTab", "MeatTab", "CheeseTab", "OnionTab", "VegTab", "CucumberTab", "OliveTab"}) {
        w.At(t += 0.4, std::string("click ") + tab);
        w.At(t += 0.3, "click 02");
    }
    w.At(t += 0.4, "click DeleteBtn");
    w.At(t += 0.5, shotName("layers"));
    w.At(t += 0.5, "click DoneBtn");
    w.At(t += 1, shotName("finished"));
    w.At(t += 0.5, "click NextBtn");
    w.At(t += 1, shotName("toppings"));
    w.At(t += 0.5, "click DrinkBtn");
    w.At(t += 0.5, "click AdonBtn");
    w.At(t += 0.5, shotName("chosen"));
    w.At(t += 0.5, "click NextBtn");
    // An interstitial may show when eating starts; the bites wait until it has closed itself.
    w.At(t += 1, shotName("eating"));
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
    for (auto [x, y] : bites) {
        char down[40], up[40];
        std::snprintf(down, sizeof down, "down %d %d", x, y);
        std::snprintf(up, sizeof up, "up %d %d", x, y);
        w.At(t += 0.4, down);
        w.At(t + 0.1, up);
    }
    w.At(t += 0.5, shotName("bitten"));
    w.At(t += 0.5, "click HomeBtn");
    w.At(t += 1, shotName("home"));
    w.At(t += 0.5, "quit");
    return w.text;
}
