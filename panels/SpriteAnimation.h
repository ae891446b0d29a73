#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UIImage.h"

namespace panels {

// Plays an array of sprites at a frame rate on the sprite renderer of its object, or else on its UI image.
// Playing exactly while enabled; a non-looping animation disables itself at its end and Play rewinds it. At
// most one frame advances per rendered frame.
class SpriteAnimation : public engine::Component {
    ENGINE_COMPONENT(SpriteAnimation)
  public:
    int framerate = 20;           // frames per second; negative plays backwards; 0 holds the current frame
    bool ignoreTimeScale = true;  // unscaled real time; false: game time, which stops at time scale 0
    bool loop = true;             // false: stop at the last frame in the playing direction
    std::vector<engine::SpritePtr> frames;

    engine::Ref<engine::SpriteRenderer>
        mVantorSprite;                          // the target when the object has one; found at run time
    engine::Ref<engine::UIImage> mVantorImage;  // the target otherwise
    int mIndex = 0;                             // the frame shown
    float mUpdate = 0;                          // time at which the next frame is due

    bool isPlaying() const { return enabled(); }
    int framesPerSecond() const { return framerate; }
    void framesPerSecond(int value) { framerate = value; }

    void Play();
    void Pause();
    void ResetToBeginning();

    // `val` wrapped into 0 .. max - 1; 0 when max is less than 1.
    static int RepeatIndex(int val, int max);

    void VisitRefs(engine::RefVisitor& v) override {
        v(mVantorSprite);
        v(mVantorImage);
    }

  protected:
    void Start() override;
    void Update() override;

  private:
    float Now() const;
    int NextIndex() const { return framerate > 0 ? mIndex + 1 : mIndex - 1; }
    int FirstIndex() const;
    bool HasFrames() const { return !frames.empty(); }
    void UpdateSprite();
};

}  // namespace panels
