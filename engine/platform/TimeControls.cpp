/*
 * Decides when the next fixed step of a window is due. frameDue() banks real time, scaled by the
 * speed, in lag_ and spends one step per frame granted; secondsUntilDue() turns what is still
 * lacking into a waiting time.
 */
#include "engine/platform/TimeControls.h"

#include <SDL.h>

#include <algorithm>

namespace eng {

bool TimeControls::frameDue(double realSeconds, double step) {
    if (lag_ < 0) {
        lag_ = 0;
        if (!paused_) return true;  // the first frame at once
    }
    if (paused_) {
        lag_ = 0;  // time spent paused is not owed
        if (stepsPending_ == 0) return false;
        --stepsPending_;
        return true;
    }
    // With a step of 0.25, one second at 4x would add 4, but the cap leaves 1: four frames. A
    // negative interval counts as zero.
    lag_ = std::min(lag_ + std::max(realSeconds, 0.0) * getSpeed(), kMaxLagFrames * step);
    if (lag_ < step) return false;
    lag_ -= step;
    return true;
}

double TimeControls::secondsUntilDue(double step) const {
    if (paused_) return stepsPending_ > 0 ? 0 : step;
    // Divided by the speed to get real time: 0.01 lacking at 0.25x means a wait of 0.04.
    return std::max(0.0, step - std::max(lag_, 0.0)) / getSpeed();
}

void TimeControls::stepOneFrame() {
    paused_ = true;
    ++stepsPending_;
}

void TimeControls::faster() { speed_ = std::min(speed_ + 1, kSpeeds.size() - 1); }

void TimeControls::slower() { speed_ = speed_ > 0 ? speed_ - 1 : 0; }

void TimeControls::setSpeedIndex(size_t index) { speed_ = std::min(index, kSpeeds.size() - 1); }

bool TimeControls::takeRestart() {
    const bool asked = restart_;
    restart_ = false;
    return asked;
}

bool TimeControls::handleKey(int key, bool down) {
    switch (key) {
    case SDLK_p: if (down) togglePause(); return true;
    case SDLK_PERIOD:
    case SDLK_KP_PERIOD: if (down) stepOneFrame(); return true;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: if (down) slower(); return true;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS: if (down) faster(); return true;
    case SDLK_r: if (down) requestRestart(); return true;
    default: return false;
    }
}

}  // namespace eng
