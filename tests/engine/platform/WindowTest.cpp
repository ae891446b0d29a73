/*
 * Pushes synthetic SDL events at a display with a window and checks what the world's input reports
 * after stepping. A mouse or key event is pumped at the end of one step and shows as input in the
 * next, hence the pairs of steps. A quit event needs one step only, since the request is set as
 * soon as it is pumped.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/render/Display.h"

namespace platform_test {
namespace {

using namespace engine;

// The window runs on SDL's dummy video driver here (set by the test environment).
class WindowTest : public ::testing::Test {
  protected:
    LogCapture log;
    World world;
};

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the type is filled in.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

TEST_F(WindowTest, WindowEventsBecomeInputInFrameCoordinates) {
    Display display(world, DisplayOptions{.window = true, .windowWidth = 1280, .windowHeight = 720});
    if (!display.hasWindow()) {
        GTEST_SKIP() << "no video driver";
    }
    world.Step();
    // Window (640, 180) from the top-left is frame (640, 540) from the bottom-left.
    PushMouse(SDL_MOUSEBUTTONDOWN, 640, 180);
    world.Step();  // pumped at the end of this frame
    world.Step();
    EXPECT_TRUE(world.input().GetMouseButtonDown(0));
    EXPECT_NEAR(world.input().mousePosition().x, 640, 1);
    EXPECT_NEAR(world.input().mousePosition().y, 540, 1);
    // Frame y counts from the bottom, so window y 700 becomes 720 - 700 = 20.
    PushMouse(SDL_MOUSEBUTTONUP, 10, 700);
    PushKey(SDLK_ESCAPE);
    world.Step();
    world.Step();
    EXPECT_TRUE(world.input().GetMouseButtonUp(0));
    EXPECT_NEAR(world.input().mousePosition().y, 20, 1);
    EXPECT_TRUE(world.input().GetKeyDown(Key::Escape));

    EXPECT_FALSE(display.fullscreen());
    // F11 both switches the display to fullscreen and still arrives as an ordinary key press.
    PushKey(SDLK_F11);
    world.Step();
    world.Step();
    EXPECT_TRUE(display.fullscreen());
    EXPECT_TRUE(world.input().GetKeyDown(Key::F11));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    world.Step();
    EXPECT_TRUE(world.quitRequested());
}

}  // namespace
}  // namespace platform_test
