/*
 * Answers the frame's size from the current Display, falling back to 1280x720 while there is none.
 */
#include "engine/render/Screen.h"

#include "engine/render/Display.h"

namespace engine {

int Screen::width() {
    Display* d = Display::Current();
    return d ? d->frameWidth() : kWidth;
}

int Screen::height() {
    Display* d = Display::Current();
    return d ? d->frameHeight() : kHeight;
}

}  // namespace engine
