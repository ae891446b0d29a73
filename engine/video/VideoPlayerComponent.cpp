/*
 * Handles play state and component hooks through Prepare(), Stop() and the shared texture, leaving
 * opening and decoding to the backend.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/UITexture.h"

// The player's side as a component, the same whichever backend decodes its frames.
namespace engine {

// Leaves texture_ alone, so the last picture stays until a new one replaces it.
void VideoPlayer::ResetPlayState() {
    playing_ = false;
    prepared_ = false;
    clock_ = 0;
    framesShown_ = 0;
}

std::string VideoPlayer::FinishProbe(MediaWorker::Job& job) {
    for (const std::string& line : job.TakeLogLines()) {
        Log::Warning(line);
    }
    return job.problem();
}

void VideoPlayer::Play() {
    // Assigned after the call because Prepare() clears playing_ when it opens a new address; a
    // failed open leaves it false.
    playing_ = Prepare();
}

bool VideoPlayer::isPrepared() const {
    return playback_ && prepared_;
}

int VideoPlayer::width() const {
    return texture_ ? texture_->width() : 0;
}

int VideoPlayer::height() const {
    return texture_ ? texture_->height() : 0;
}

void VideoPlayer::VisitRefs(RefVisitor& v) {
    v(target);
    loopPointReached.VisitRefs(v);
}

void VideoPlayer::OnEnable() {
    if (playOnAwake && !playing_) {
        Play();
    }
}

void VideoPlayer::OnDisable() {
    // This closes the file, so enabling again with playOnAwake starts from the beginning.
    Stop();
}

void VideoPlayer::Show() {
    if (target && texture_) {
        target->SetTexture(texture_);
    }
}

}  // namespace engine
