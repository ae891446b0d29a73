#pragma once

#include <string>

// The built-in burger road as an input script: consent (on a first run), play, a locked shape unlocked by a
// rewarded video watched to its end (while one is locked), a shape, the four frying taps and the cooking
// wait, a layer of every kind with one removal, done, a drink and an add-on, next, ten bites, home.
struct AutoplayRoad {
    bool askConsent = true;          // the consent pop-up shows on a first run only
    bool shapeLocked = true;         // whether the shape to unlock is still locked
    double adSeconds = 5;            // how long a test ad runs before it closes itself
    double networkStartSeconds = 7;  // by then the ad networks have started and filled

    std::string Script() const;
};
