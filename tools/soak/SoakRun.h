#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The stock taken after one burger, on the shapes screen it returns to.
struct BurgerSample {
    int burger = 0;  // 1-based
    std::int64_t residentKb = 0;
    std::int64_t heapInUseKb = 0;
    std::size_t objects = 0;
    std::size_t textures = 0;
    std::size_t uploadedTextures = 0;
    std::int64_t frames = 0;  // frames of this burger
    double wallSeconds = 0;   // real time of this burger
    bool ate = false;         // the eating canvas took bites during it
    // The most eaten pixels the canvas showed (counted on every 8th row and column); 0 when no bite landed.
    std::size_t bittenSamples = 0;
};

struct SoakOptions {
    int burgers = 500;
    // Burgers before the figures must hold still (caches, pools and the first ads fill up).
    int warmUpBurgers = 5;
    std::filesystem::path dataDir;  // the store; a fresh folder plays the consent and the unlock too
    std::function<void(const BurgerSample&)> onBurger;
};

// What a soak found; the samples come one per burger.
struct SoakResult {
    std::vector<BurgerSample> samples;
    int warmUpBurgers = 1;
    std::int64_t peakResidentKb = 0;
    // Least-squares slope of resident memory over the burgers after warm-up.
    double residentKbPerBurger = 0;
    double heapKbPerBurger = 0;
    int scriptFailures = 0;
    // Textures alive after the session less those alive before it: what process-wide caches keep.
    std::int64_t texturesOutlivingSession = 0;
    // Every broken invariant, in words; empty when the run held.
    std::vector<std::string> faults;

    const BurgerSample& warmedUp() const;
};

// Plays the autoplay road with many burgers in one game session and takes stock after each one: memory,
// live objects, live textures and their uploaded copies.
SoakResult RunSoak(const SoakOptions& options);
