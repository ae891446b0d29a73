// The game's window on an X server, with a window manager (which places and sizes the window and answers a
// fullscreen request in its own time) and without one (where nothing answers it): the fullscreen key twice
// comes back to the window's place and size, and each time the screen shows the whole frame, the ads' strip
// at its bottom included.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "app/GameSession.h"
#include "engine/Application.h"
#include "mediation/QLUtilities.h"
#include "tests/app/OfflineGame.h"
#include "tests/support/TempFolder.h"

// Last: Xlib's macros (None, Status, True, ...) would rename what the game's headers declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Geometry&) const = default;
};

void PrintTo(const Geometry& g, std::ostream* os) {
    *os << g.w << "x" << g.h << " at (" << g.x << ", " << g.y << ")";
}

SDL_Window* TheWindow() {
    SDL_Window* window = nullptr;
    for (Uint32 id = 1; id < 1000 && !window; ++id) {
        window = SDL_GetWindowFromID(id);
    }
    return window;
}

// Where the window's inside is on the screen, as SDL knows it.
Geometry WindowGeometry(SDL_Window* window) {
    Geometry g;
    SDL_GetWindowPosition(window, &g.x, &g.y);
    SDL_GetWindowSize(window, &g.w, &g.h);
    return g;
}

Geometry ScreenGeometry(SDL_Window* window) {
    SDL_Rect r{};
    SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &r);
    return {r.x, r.y, r.w, r.h};
}

bool Inside(const Geometry& inner, const Geometry& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

class GameWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (!driver || std::strcmp(driver, "x11") != 0) {
            GTEST_SKIP() << "for an X server";
        }
        screen_ = XOpenDisplay(nullptr);
        ASSERT_NE(screen_, nullptr) << "no X server";
        engine::Application::SetPersistentDataPath(data_.path());
        GameSession::Options options = OfflineOptions();
        options.window = true;
        session_ = std::make_unique<GameSession>(options);
        mediation::QLUtilities::Instance()->ConsentReceived(true);
        ASSERT_TRUE(session_->display().hasWindow());
        window_ = TheWindow();
        ASSERT_NE(window_, nullptr);
    }

    void TearDown() override {
        session_.reset();
        if (screen_) {
            XCloseDisplay(screen_);
        }
    }

    // Steps the game until `done`; the window manager answers in its own time. The limit only ends a hang.
    bool StepUntil(const std::function<bool()>& done) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            session_->Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        session_->Step();  // drawn and shown at the size now reached
        return true;
    }

    void PressFullscreenKey() {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&e);
        session_->Step();  // pumped at the end of this frame
    }

    // Whether the screen, read back from the X server, shows in the window's place the whole frame
    // letterboxed into it exactly as the display presents it; the first differing pixel otherwise.
    ::testing::AssertionResult ScreenShowsTheWholeFrame() {
        const Geometry g = WindowGeometry(window_);
        const Geometry screen = ScreenGeometry(window_);
        if (!Inside(g, screen)) {
            return ::testing::AssertionFailure() << "the window reaches off the screen";
        }
        SDL_Surface* expected = SDL_CreateRGBSurfaceWithFormat(0, g.w, g.h, 32, SDL_PIXELFORMAT_RGB888);
        session_->display().PresentInto(expected);
        XImage* shot = XGetImage(screen_, DefaultRootWindow(screen_), g.x, g.y, static_cast<unsigned>(g.w),
                                 static_cast<unsigned>(g.h), AllPlanes, ZPixmap);
        ::testing::AssertionResult result = ::testing::AssertionSuccess();
        if (!shot) {
            result = ::testing::AssertionFailure() << "the screen could not be read";
        }
        for (int y = 0; shot && y < g.h && result; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) +
                                                static_cast<std::ptrdiff_t>(y) * expected->pitch);
            for (int x = 0; x < g.w && result; ++x) {
                const unsigned long seen = XGetPixel(shot, x, y) & 0xffffff;
                if (seen != (row[x] & 0xffffff)) {
                    result = ::testing::AssertionFailure()
                             << "pixel (" << x << ", " << y << ") of the window is " << std::hex << seen
                             << " on the screen, " << (row[x] & 0xffffff) << " in the frame";
                }
            }
        }
        if (shot) {
            XDestroyImage(shot);
        }
        SDL_FreeSurface(expected);
        return result;
    }

    test_support::TempFolder data_;
    Display* screen_ = nullptr;  // a connection of the test's own, to read the screen back
    std::unique_ptr<GameSession> session_;
    SDL_Window* window_ = nullptr;
};

TEST_F(GameWindow, TheFullscreenKeyTwiceComesBackToThePlaceAndSizeAndTheScreenShowsTheWholeFrame) {
    // The window is on the screen and the ads' strip shows a banner.
    ASSERT_TRUE(StepUntil([&] {
        return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) && session_->ads().banner().has_value();
    })) << "no banner came";
    const Geometry windowed = WindowGeometry(window_);
    const Geometry screen = ScreenGeometry(window_);
    ASSERT_TRUE(Inside(windowed, screen)) << ::testing::PrintToString(windowed);
    ASSERT_NE(windowed, screen) << "opened filling the screen";
    EXPECT_TRUE(ScreenShowsTheWholeFrame()) << "opened";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        PressFullscreenKey();
        EXPECT_TRUE(session_->display().fullscreen());
        EXPECT_TRUE(StepUntil([&] { return WindowGeometry(window_) == screen; }))
            << "fullscreen is " << ::testing::PrintToString(WindowGeometry(window_)) << ", the screen "
            << ::testing::PrintToString(screen);
        EXPECT_TRUE(ScreenShowsTheWholeFrame()) << "fullscreen";

        PressFullscreenKey();
        EXPECT_FALSE(session_->display().fullscreen());
        EXPECT_TRUE(StepUntil([&] { return WindowGeometry(window_) == windowed; }))
            << "back as " << ::testing::PrintToString(WindowGeometry(window_)) << ", opened as "
            << ::testing::PrintToString(windowed);
        EXPECT_TRUE(ScreenShowsTheWholeFrame()) << "back in the window";
    }
}

}  // namespace
