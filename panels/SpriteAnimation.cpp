/*
 * Steps through the sprites by time: Update waits for the due time in `mUpdate`, picks the next
 * index, and UpdateSprite shows it and sets the next due time. The enabled flag doubles as the
 * playing state, so pausing and finishing both just disable the component.
 */
#include "panels/SpriteAnimation.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace panels {

int SpriteAnimation::RepeatIndex(int val, int max) {
    if (max < 1) {
        return 0;
    }
    // The remainder keeps the sign of `val`: -1 with 5 frames gives -1, then 4, so backward play
    // wraps to the last frame.
    const int wrapped = val % max;
    return wrapped < 0 ? wrapped + max : wrapped;
}

void SpriteAnimation::Start() {
    Play();
}

float SpriteAnimation::Now() const {
    const engine::TimeState& time = world().time();
    return static_cast<float>(ignoreTimeScale ? time.unscaledTime : time.time);
}

int SpriteAnimation::FirstIndex() const {
    return framerate < 0 ? static_cast<int>(frames.size()) - 1 : 0;
}

void SpriteAnimation::Play() {
    if (!HasFrames()) {
        return;
    }
    // Only a finished one-shot animation is rewound; one paused midway resumes at its current
    // frame.
    if (!enabled() && !loop) {
        const int next = NextIndex();
        if (next < 0 || next >= static_cast<int>(frames.size())) {
            mIndex = FirstIndex();
        }
    }
    SetEnabled(true);
    UpdateSprite();
}

void SpriteAnimation::Pause() {
    SetEnabled(false);
}

void SpriteAnimation::ResetToBeginning() {
    mIndex = FirstIndex();
    UpdateSprite();
}

void SpriteAnimation::Update() {
    if (!HasFrames()) {
        SetEnabled(false);
        return;
    }
    if (framerate == 0) {
        return;
    }
    const float now = Now();
    if (mUpdate >= now) {
        return;
    }
    mUpdate = now;
    const int next = NextIndex();
    if (!loop && (next < 0 || next >= static_cast<int>(frames.size()))) {
        SetEnabled(false);
        return;
    }
    mIndex = RepeatIndex(next, static_cast<int>(frames.size()));
    UpdateSprite();
}

void SpriteAnimation::UpdateSprite() {
    // The target is looked up once and then kept; a sprite renderer wins over an image.
    if (!mVantorSprite && !mVantorImage) {
        mVantorSprite = GetComponent<engine::SpriteRenderer>();
        if (!mVantorSprite) {
            mVantorImage = GetComponent<engine::UIImage>();
        }
        if (!mVantorSprite && !mVantorImage) {
            SetEnabled(false);
            return;
        }
    }
    if (framerate != 0) {
        // At 20 frames per second the next frame is due 0.05 seconds from now. Counting from now
        // means lost time is not caught up.
        mUpdate = Now() + std::fabs(1.0f / static_cast<float>(framerate));
    }
    if (!HasFrames()) {
        return;
    }
    const engine::SpritePtr& frame =
        frames[static_cast<std::size_t>(RepeatIndex(mIndex, static_cast<int>(frames.size())))];
    if (mVantorSprite) {
        mVantorSprite->sprite = frame;
    }
    if (mVantorImage) {
        mVantorImage->sprite = frame;
    }
}

}  // namespace panels
