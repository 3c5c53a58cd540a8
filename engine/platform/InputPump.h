#pragma once

#include <functional>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

union SDL_Event;

namespace eng {

class EventDispatcher;

// Turns the desktop's events into the engine's input: the mouse is finger 0, Escape (and the Android back
// key) is the back key, minimising and restoring the window send the application to the background and
// back, once per transition. Closing the window asks the program to quit.
class InputPump {
public:
    std::function<void()> onBackground;
    std::function<void()> onForeground;
    std::function<void()> onQuit;

    // frameSize: the window's pixels; visibleSize: the design space the touches are reported in.
    InputPump(EventDispatcher& dispatcher, const Size& frameSize, const Size& visibleSize)
        : dispatcher_(dispatcher), frameSize_(frameSize), visibleSize_(visibleSize) {}

    // Drains every pending event.
    void pump();
    // One event (the tests feed these directly).
    void handle(const SDL_Event& event);
    void setFrameSize(const Size& frameSize) { frameSize_ = frameSize; }
    bool isInBackground() const { return background_; }
    // Window pixels (y down) to design points (y up).
    Vec2 toDesign(int x, int y) const;

private:
    void enterBackground();
    void enterForeground();

    EventDispatcher& dispatcher_;
    Size frameSize_;
    Size visibleSize_;
    bool mouseDown_ = false;
    bool background_ = false;
};

}  // namespace eng
