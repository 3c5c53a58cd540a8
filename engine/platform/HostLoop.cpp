#include "engine/platform/HostLoop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/platform/InputPump.h"
#include "engine/platform/Window.h"
#include "engine/scene/Director.h"

namespace eng {

void HostLoop::setScreenshot(const std::string& path, uint64_t at) {
    screenshotPath_ = path;
    screenshotAt_ = at;
    screenshotTaken_ = false;
    screenshotWritten_ = false;
}

void HostLoop::takeScreenshot() {
    if (screenshotPath_.empty() || screenshotTaken_) return;
    screenshotTaken_ = true;
    screenshotWritten_ = Director::getInstance().saveScreenshot(screenshotPath_);
}

uint64_t HostLoop::run(uint64_t frames) {
    Director& director = Director::getInstance();
    auto* window = dynamic_cast<Window*>(director.getView());
    bool quit = false;
    EventDispatcher unheard;  // takes the window's input when it must not reach the game
    std::unique_ptr<InputPump> pump;
    if (window) {
        // Pads plugged in now or later announce themselves as device-added events.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        pump = std::make_unique<InputPump>(liveInput ? director.getEventDispatcher() : unheard,
                                           window->getFrameSize(), director.getVisibleSize(), bindings);
        pump->onBackground = [this] { if (onBackground) onBackground(); };
        pump->onForeground = [this] { if (onForeground) onForeground(); };
        pump->onFocusLost = [this] { if (onFocusLost) onFocusLost(); };
        pump->onQuit = [&quit] { quit = true; };
        pump->onResize = [window](const Size& size) { window->resize(size); };
        pump->onToggleFullScreen = [window] { window->toggleFullScreen(); };
        pump->onToggleOverlay = [this] { if (onOverlayKey) onOverlayKey(); };
        pump->fingerHome = fingerHome;
    }

    // After a stall (a slow frame, a dragged window) the clock catches up by at most this many frames.
    constexpr double kMaxLagFrames = 4;
    const double step = director.getAnimationInterval();
    const double realStep = step / (speed > 0 ? speed : 1.0);
    const uint64_t drawEvery = speed > 1 ? static_cast<uint64_t>(std::ceil(speed)) : 1;
    double last = Clock::monotonicSeconds();
    double lag = realStep;  // the first frame at once
    uint64_t frame = 0;
    while (!quit && (frames == 0 || frame < frames)) {
        if (pump) pump->pump();
        if (window) {
            double now = Clock::monotonicSeconds();
            lag = std::min(lag + now - last, kMaxLagFrames * realStep);
            last = now;
            if (lag < realStep) {
                SDL_Delay(static_cast<uint32_t>((realStep - lag) * 1000));
                continue;
            }
            lag -= realStep;
        }
        if (director.isAnimating()) {
            if (pump) pump->tick();
            if (beforeFrame) beforeFrame(frame);
            // Faster than real time, a window draws one frame of every `speed` (and the screenshot's).
            bool draw = !window || speed <= 1 || (frame + 1) % drawEvery == 0 || frame + 1 == screenshotAt_;
            director.mainLoop(window ? step : HeadlessRunner::kFrameSeconds, draw);
            ++frame;
            if (afterFrame) afterFrame(frame);
            if (frame == screenshotAt_) takeScreenshot();
        } else if (!pump || !pump->isInBackground()) {
            break;  // the game stopped its frames: it is done
        }
    }
    takeScreenshot();
    if (window) {
        pump.reset();  // it closes its pads while the controller subsystem is still up
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    return frame;
}

}  // namespace eng
