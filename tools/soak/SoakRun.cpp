/*
 * Drives a headless GameSession frame by frame through a generated script and watches the
 * navigation stack to tell where one burger ends and the next begins. Between those points one
 * BurgerSample gathers frames and eating; a settled return to the shapes screen completes it with
 * memory and object counts. Once the session is destroyed, later samples are compared with the
 * warmed-up one and slopes are fitted. Broken expectations are collected as text in the result, so
 * one run can report several.
 */
#include "tools/soak/SoakRun.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "core/GameNavigationController.h"
#include "engine/render/Texture2D.h"
#include "tools/soak/HeadlessGame.h"
#include "tools/soak/ProcessMemory.h"
#include "tools/soak/SceneCensus.h"

using namespace core;

namespace {

// Stock is taken this long after the shapes screen is back, before the road taps the next shape.
constexpr int kSettleFrames = 60;
// The eating canvas and the panels are looked at every this many frames.
constexpr int kCensusEvery = 15;

// Fits figure against burger number from index `from` on, which must not exceed the sample count
// because the subtraction is unsigned. Burgers 5, 6, 7 with 100, 110, 120 kB give (3 * 2000 - 18 *
// 330) / (3 * 110 - 18 * 18) = 60 / 6 = 10 kB per burger. Fewer than two points give 0, as the
// divisor would be zero.
double Slope(const std::vector<BurgerSample>& samples, std::size_t from, std::int64_t BurgerSample::*figure) {
    const double n = static_cast<double>(samples.size() - from);
    if (n < 2) {
        return 0;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = from; i < samples.size(); ++i) {
        const double x = samples[i].burger, y = static_cast<double>(samples[i].*figure);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

// Empty without a controller or with an empty stack; an empty optional equals no GameState, so the
// comparisons in RunSoak are then simply false.
std::optional<GameState> Screen() {
    auto* nav = GameNavigationController::Instance();
    if (!nav || nav->navigationStack.empty()) {
        return std::nullopt;
    }
    return nav->navigationStack.back();
}

// The counts must match exactly, so a drop is reported as well as a growth.
void CompareWithWarmUp(const BurgerSample& warm, const BurgerSample& s, std::vector<std::string>& faults) {
    auto check = [&](const char* what, std::size_t then, std::size_t now) {
        if (now != then) {
            faults.push_back("burger " + std::to_string(s.burger) + ": " + std::to_string(now) + " " + what +
                             " alive, " + std::to_string(then) + " after warm-up");
        }
    };
    check("objects", warm.objects, s.objects);
    check("textures", warm.textures, s.textures);
    check("uploaded textures", warm.uploadedTextures, s.uploadedTextures);
}

}  // namespace

// A run shorter than the warm-up falls back to its last sample: 3 samples with a warm-up of 5 give
// index 2. With no samples the index wraps around and at() throws, so callers check for that
// first.
const BurgerSample& SoakResult::warmedUp() const {
    return samples.at(std::min(samples.size(), static_cast<std::size_t>(warmUpBurgers)) - 1);
}

SoakResult RunSoak(const SoakOptions& options) {
    SoakResult result;
    // At least 1, because warmedUp() subtracts one from it to get an index.
    result.warmUpBurgers = std::max(1, options.warmUpBurgers);
    const std::size_t texturesBefore = engine::Texture2D::liveCount();
    {
        // The session lives in this inner block so that it is gone before the textures are counted
        // again at the end.
        GameSession session(HeadlessGame::Prepare(options.dataDir));
        AutoplayRoad road;
        // The road has to match what the store already holds: a used data folder brings no consent
        // question and perhaps an unlocked shape.
        road.askConsent = !session.store().HasKey("USERCONSENT");
        road.shapeLocked = session.store().GetString("03_shape") != "True";
        road.adSeconds = session.ads().settings().countdownSeconds;
        road.screenshots = false;
        std::string error;
        auto script = InputScript::Parse(road.Script(options.burgers), &error);
        if (!script) {
            result.faults.push_back("the road does not parse: " + error);
            return result;
        }
        session.Play(std::move(*script), options.dataDir / "shots");

        // Far beyond the road's own length: a run that stops moving ends as a fault instead of hanging.
        const auto frameLimit =
            static_cast<std::int64_t>((40 + options.burgers * (road.BurgerSeconds() + 5)) * 60);
        engine::World& world = session.world();
        BurgerSample current;
        // Remembers that the toppings were reached, so the shapes screen shown before a burger is
        // not taken for its end.
        bool sawToppings = false;
        int settle = 0;
        std::int64_t frames = 0;
        auto burgerStart = std::chrono::steady_clock::now();
        while (!world.quitRequested() && frames < frameLimit) {
            session.Step();
            ++frames;
            ++current.frames;
            const std::optional<GameState> screen = Screen();
            // The census walks the whole object tree, hence not on every frame; the sample keeps
            // the highest bite count seen.
            if (frames % kCensusEvery == 0) {
                SceneCensus census = SceneCensus::Of(world);
                current.ate = current.ate || census.eating;
                current.bittenSamples = std::max(current.bittenSamples, census.bittenSamples);
                if (census.visiblePanels > 1) {
                    result.faults.push_back(std::to_string(census.visiblePanels) +
                                            " panels visible at frame " + std::to_string(frames));
                }
            }
            if (screen == GameState::Toppings) {
                sawToppings = true;
            } else if (sawToppings && screen == GameState::MeatSelection) {
                sawToppings = false;
                settle = kSettleFrames;
            }
            // The countdown already loses one on the frame that sets it, so stock is taken 59
            // frames after the return was noticed.
            if (settle > 0 && --settle == 0) {
                const SceneCensus census = SceneCensus::Of(world);
                current.burger = static_cast<int>(result.samples.size()) + 1;
                current.residentKb = ProcessMemory::ResidentKb();
                current.heapInUseKb = ProcessMemory::HeapInUseKb();
                current.objects = census.objects;
                current.textures = engine::Texture2D::liveCount();
                current.uploadedTextures = session.display().uploadedTextureCount();
                const auto now = std::chrono::steady_clock::now();
                current.wallSeconds = std::chrono::duration<double>(now - burgerStart).count();
                // The clock restarts before onBurger runs, so time spent in the callback counts
                // towards the next burger.
                burgerStart = now;
                if (!current.ate || current.bittenSamples == 0) {
                    result.faults.push_back("burger " + std::to_string(current.burger) + " was not eaten");
                }
                result.samples.push_back(current);
                if (options.onBurger) {
                    options.onBurger(current);
                }
                current = BurgerSample{};
            }
        }
        // Without a quit request the loop can only have ended at the frame limit.
        if (!world.quitRequested()) {
            result.faults.push_back("the road did not finish within " + std::to_string(frameLimit) +
                                    " frames");
        }
        result.scriptFailures = session.runner()->failures();
        if (!session.Quit()) {
            result.faults.push_back("the store was not saved: " + session.unsavedReason());
        }
    }
    result.peakResidentKb = ProcessMemory::PeakResidentKb();
    if (result.scriptFailures > 0) {
        result.faults.push_back(std::to_string(result.scriptFailures) + " road commands failed");
    }
    // A sample is also missing when the game quits before the settling countdown has run out.
    if (static_cast<int>(result.samples.size()) != options.burgers) {
        result.faults.push_back(std::to_string(result.samples.size()) + " burgers of " +
                                std::to_string(options.burgers) + " came back to the shapes screen");
    }
    if (!result.samples.empty()) {
        const BurgerSample& warm = result.warmedUp();
        // burger is 1-based, so used as an index it points at the sample after the warmed-up one:
        // burger 5 starts the comparison at index 5, burger 6.
        for (std::size_t i = static_cast<std::size_t>(warm.burger); i < result.samples.size(); ++i) {
            CompareWithWarmUp(warm, result.samples[i], result.faults);
        }
        // The slopes do include the warmed-up sample, as their first point.
        const auto from = static_cast<std::size_t>(warm.burger) - 1;
        result.residentKbPerBurger = Slope(result.samples, from, &BurgerSample::residentKb);
        result.heapKbPerBurger = Slope(result.samples, from, &BurgerSample::heapInUseKb);
    }
    // Both counts are made signed before subtracting, so that fewer textures than before give a
    // negative number and do not wrap.
    result.texturesOutlivingSession =
        static_cast<std::int64_t>(engine::Texture2D::liveCount()) - static_cast<std::int64_t>(texturesBefore);
    return result;
}
