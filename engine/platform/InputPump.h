#pragma once

#include <functional>
#include <vector>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/platform/InputBindings.h"

union SDL_Event;
struct _SDL_GameController;

namespace eng {

class EventDispatcher;

// Turns the desktop's events into the engine's input, so that everything downstream (the fight, a
// recording) sees only touches and keys:
// - the mouse is finger 0, mapped through the letterbox of the window;
// - the movement keys, the pad's d-pad and left stick hold a finger of their own (also id 0) and slide it
//   at a steady speed, one step per frame (tick()), slower while focusing; the skill key (the pad's A)
//   lifts that finger, or puts it down again at `fingerHome` when it is up;
// - the shield and trick keys (B and X) are the SHIELD and TRICK keys, pause (P, Escape, Start) the back key;
// - minimising and restoring the window send the application to the background and back, once per
//   transition; losing the focus calls onFocusLost; closing the window asks the program to quit.
class InputPump {
public:
    // Design points a frame, moving and focusing.
    static constexpr float kMoveSpeed = 5.0f;
    static constexpr float kFocusSpeed = 2.0f;
    // Stick deflection below which the stick is at rest.
    static constexpr float kStickDeadZone = 0.25f;

    std::function<void()> onBackground;
    std::function<void()> onForeground;
    std::function<void()> onFocusLost;
    std::function<void()> onQuit;
    std::function<void()> onToggleFullScreen;
    // F3: the designer's overlay on or off.
    std::function<void()> onToggleOverlay;
    // The window's new size in pixels.
    std::function<void(const Size&)> onResize;
    // Where the keys' finger comes down (the craft in a fight); the middle of the screen without it.
    std::function<Vec2()> fingerHome;
    // Sees every key (SDL key code, pressed or released) before the bindings; true keeps it from them.
    std::function<bool(int, bool)> keyFilter;

    // frameSize: the window's pixels; visibleSize: the design space the touches are reported in.
    InputPump(EventDispatcher& dispatcher, const Size& frameSize, const Size& visibleSize,
              InputBindings bindings = InputBindings::defaults());
    ~InputPump();
    InputPump(const InputPump&) = delete;
    InputPump& operator=(const InputPump&) = delete;

    // Drains every pending event.
    void pump();
    // One event (the tests feed these directly).
    void handle(const SDL_Event& event);
    // Once before each frame: slides the keys' finger.
    void tick();

    void setFrameSize(const Size& frameSize) { frameSize_ = frameSize; }
    void setBindings(InputBindings bindings);
    bool isInBackground() const { return background_; }
    // Window pixels (y down) to design points (y up), through the letterbox.
    Vec2 toDesign(int x, int y) const;

private:
    enum Source { KEYS, PAD };
    void enterBackground();
    void enterForeground();
    void releaseHeld();
    void onKey(const SDL_Event& event);
    void onPadButton(int button, bool down);
    void onAction(int action, bool down);
    void putFingerDown();
    Vec2 direction() const;

    EventDispatcher& dispatcher_;
    Size frameSize_;
    Size visibleSize_;
    InputBindings bindings_;
    bool mouseDown_ = false;
    bool background_ = false;
    // The keys' and the pad's finger.
    bool fingerDown_ = false;
    Vec2 finger_;
    // Held movement, per source: up, down, left, right, focus.
    bool held_[2][5] = {};
    Vec2 stick_;
    float trigger_ = 0;
    std::vector<_SDL_GameController*> pads_;
};

}  // namespace eng
