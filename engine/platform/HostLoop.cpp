#include "engine/platform/HostLoop.h"

#include <SDL.h>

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
        if (designerKeys) pump->keyFilter = [this](int key, bool down) { return timeControls.handleKey(key, down); };
    }

    const double step = director.getAnimationInterval();
    const double pace = speed > 0 ? speed : 1.0;
    double last = Clock::monotonicSeconds();
    uint64_t frame = 0;
    while (!quit && (frames == 0 || frame < frames)) {
        if (pump) pump->pump();
        if (window) {
            double now = Clock::monotonicSeconds();
            if (betweenFrames) betweenFrames(now);
            if (timeControls.takeRestart() && onRestart) onRestart();
            const bool due = timeControls.frameDue((now - last) * pace, step);
            last = now;
            if (!due) {
                SDL_Delay(static_cast<uint32_t>(timeControls.secondsUntilDue(step) / pace * 1000));
                continue;
            }
        }
        if (director.isAnimating()) {
            if (pump) pump->tick();
            if (beforeFrame) beforeFrame(frame);
            // Faster than real time, a window draws one frame of every `speed` times the time controls' speed
            // (and the screenshot's); a frame stepped to while paused is always drawn.
            const double fast = pace * timeControls.getSpeed();
            const uint64_t drawEvery = fast > 1 ? static_cast<uint64_t>(std::ceil(fast)) : 1;
            bool draw = !window || drawEvery == 1 || timeControls.isPaused() || (frame + 1) % drawEvery == 0 ||
                        frame + 1 == screenshotAt_;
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
