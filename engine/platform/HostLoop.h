#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Vec2.h"
#include "engine/platform/InputBindings.h"
#include "engine/platform/TimeControls.h"

namespace eng {

// The frame loop of every program, on the Director's view. In a window it pumps the desktop's input and
// runs on a fixed-step clock: one frame of the Director's interval each time that much real time has
// passed, whatever the display's refresh (with vsync at 60 Hz the display paces it, on a faster display
// or without vsync the clock does), so the game's speed never depends on the display. On any other view
// (headless) it runs one 1/60 s frame after another as fast as the machine goes. It stops when the frame count is reached, the window is closed, or
// the Director stops animating while the application is in the foreground (the game is done). While in
// the background it only listens for the way back.
class HostLoop {
public:
    static constexpr uint64_t kLastFrame = UINT64_MAX;

    // Called with the number of frames run so far: before a frame (the place to inject input) and after it.
    std::function<void(uint64_t)> beforeFrame;
    std::function<void(uint64_t)> afterFrame;
    // The window was minimised or restored (once per transition).
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    // The window lost the keyboard focus.
    std::function<void()> onFocusLost;
    // F3 was pressed in the window (the designer's overlay).
    std::function<void()> onOverlayKey;
    // Where the keys' finger comes down (see InputPump).
    std::function<Vec2()> fingerHome;
    // The desktop keys.
    InputBindings bindings = InputBindings::defaults();
    // In a window: frames run this many times faster than real time (each still one interval of game time),
    // on top of the time controls' own speed.
    double speed = 1.0;
    // False: the window's mouse, keys and pads do not reach the game (a replay plays its own input); the
    // window still closes, resizes and goes full screen.
    bool liveInput = true;
    // The window's frame clock. With `designerKeys` its keys (TimeControls::handleKey) come before the
    // desktop's bindings, so P pauses the clock rather than the game.
    TimeControls timeControls;
    bool designerKeys = false;
    // In a window, once per turn of the loop and outside any frame, with the monotonic time: the place to
    // look for changed files.
    std::function<void(double)> betweenFrames;
    // The restart key was pressed (called between frames).
    std::function<void()> onRestart;

    // A PNG of the view's picture after frame `at`, or after the last frame when the run ends before it.
    void setScreenshot(const std::string& path, uint64_t at = kLastFrame);

    // Runs up to `frames` frames (0: no limit) and returns how many ran.
    uint64_t run(uint64_t frames);
    // False when the screenshot asked for could not be written.
    bool screenshotWritten() const { return screenshotPath_.empty() || screenshotWritten_; }

private:
    void takeScreenshot();

    std::string screenshotPath_;
    uint64_t screenshotAt_ = kLastFrame;
    bool screenshotTaken_ = false;
    bool screenshotWritten_ = false;
};

}  // namespace eng
