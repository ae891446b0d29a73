#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "app/InputScript.h"
#include "core/GameState.h"

namespace engine {
class PrefsStore;
}

// A screenshot of the road and the screen on show when it is taken.
struct RoadShot {
    std::string name;  // without its number
    core::GameState screen;
    double at;
};

// A point at which the road shows a screen: every screenshot of the road, and every screen of the screen
// table that the road does not visit. `input` is the road up to `at` without its screenshots; a screen off
// the road is then shown by pushing `push` on the navigation.
struct ScreenStop {
    std::string label;  // the screenshot's name, or the screen's for one off the road
    core::GameState screen;
    InputScript input;
    double at;
    std::optional<core::GameState> push;
};

// The built-in burger road as an input script: consent (on a first run), play, a locked shape unlocked by a
// rewarded video watched to its end (while one is locked), a shape, the four frying taps and the cooking
// wait, a layer of every kind with one removal, done, a drink and an add-on, next, ten bites, home.
// "Home" leads back to the shapes screen, so the road can go on with further burgers.
struct AutoplayRoad {
    bool askConsent = true;          // the consent pop-up shows on a first run only
    bool shapeLocked = true;         // whether the shape to unlock is still locked
    double adSeconds = 5;            // how long a test ad runs before it closes itself
    double networkStartSeconds = 7;  // by then the ad networks have started and filled
    bool screenshots = true;         // a shot of every screen on the way
    bool shrunkScreens = false;      // the child-directed layout: the screens drawn above the ad strip
    bool rewardPrompt = false;       // the child-directed prompt: the video starts from its play button

    // The road a game with these settings and this store plays: what it asks and shows on the way
    // follows from them.
    static AutoplayRoad For(const BuildSettings& settings, const engine::PrefsStore& store, bool screenshots);

    // The road with one burger, then quit.
    std::string Script() const { return Script(1); }
    // The road with `burgers` burgers one after the other (each from the shapes screen back to it), then
    // quit.
    std::string Script(int burgers) const;
    // The screenshots of the road with one burger, with the screen each shows, in road order.
    std::vector<RoadShot> Shots() const;
    // A stop on every screen of the screen table: each screenshot of the road with one burger, and each
    // screen off the road where the road passes its place.
    std::vector<ScreenStop> Stops() const;
    // Seconds from the shapes screen of one burger to the shapes screen of the next.
    double BurgerSeconds() const;
};
