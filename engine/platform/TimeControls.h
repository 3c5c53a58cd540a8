#pragma once

#include <array>
#include <cstddef>

namespace eng {

// The designer's hold on the frame clock of a window: pause, one frame forward, slow motion and fast
// forward, restart. Speed multiplies how many fixed steps run per real interval; every frame stays one
// step of the Director's interval, so a frame at 4x is the same frame as at 1x. At 1x and not paused it
// is the plain fixed-step clock: one frame each time a step of real time has passed.
class TimeControls {
public:
    static constexpr std::array<float, 5> kSpeeds{0.25f, 0.5f, 1.0f, 2.0f, 4.0f};
    static constexpr size_t kNormalSpeed = 2;
    // After a stall (a slow frame, a dragged window) the clock catches up by at most this many frames.
    static constexpr double kMaxLagFrames = 4;

    // Real seconds since the last call in; true when a frame of `step` seconds is due now (call again at
    // once: several may be due). Paused, only a step asked for is due, exactly one.
    bool frameDue(double realSeconds, double step);
    // Real seconds until the next frame is due (paused: a step's worth, to keep listening).
    double secondsUntilDue(double step) const;

    void togglePause() { paused_ = !paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }
    // One frame forward; the clock stays (or becomes) paused.
    void stepOneFrame();
    void faster();
    void slower();
    void setSpeedIndex(size_t index);
    float getSpeed() const { return kSpeeds[speed_]; }
    // R: the caller restarts what it plays; takeRestart() tells it once.
    void requestRestart() { restart_ = true; }
    bool takeRestart();

    // The designer keys (SDL key codes): P pause, period one frame, minus/plus slower/faster (also on the
    // keypad), R restart. True when the key is one of them (a press acts, a release is swallowed).
    bool handleKey(int key, bool down);

private:
    bool paused_ = false;
    int stepsPending_ = 0;
    bool restart_ = false;
    size_t speed_ = kNormalSpeed;
    double lag_ = -1;  // real time owed to the clock, in scaled seconds; below 0: nothing ran yet
};

}  // namespace eng
