#include "engine/platform/HostLoop.h"

#include <SDL.h>

#include <memory>

#include "engine/base/Clock.h"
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
    std::unique_ptr<InputPump> pump;
    if (window) {
        pump = std::make_unique<InputPump>(director.getEventDispatcher(), window->getFrameSize(),
                                           director.getVisibleSize());
        pump->onBackground = [this] { if (onBackground) onBackground(); };
        pump->onForeground = [this] { if (onForeground) onForeground(); };
        pump->onQuit = [&quit] { quit = true; };
    }

    uint64_t frame = 0;
    double next = Clock::monotonicSeconds();
    while (!quit && (frames == 0 || frame < frames)) {
        if (pump) pump->pump();
        if (director.isAnimating()) {
            if (beforeFrame) beforeFrame(frame);
            director.mainLoop(window ? director.getAnimationInterval() : HeadlessRunner::kFrameSeconds);
            ++frame;
            if (afterFrame) afterFrame(frame);
            if (frame == screenshotAt_) takeScreenshot();
        } else if (!pump || !pump->isInBackground()) {
            break;  // the game stopped its frames: it is done
        }
        if (!window) continue;
        next += director.getAnimationInterval();
        double wait = next - Clock::monotonicSeconds();
        if (wait > 0) SDL_Delay(static_cast<uint32_t>(wait * 1000));
        else next = Clock::monotonicSeconds();
    }
    takeScreenshot();
    return frame;
}

}  // namespace eng
