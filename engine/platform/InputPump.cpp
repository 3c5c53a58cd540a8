/*
 * Feeds SDL events to the dispatcher as touches with id 0 and as keys. pump() drains the queue
 * through handle(), which passes on mouse and window events at once but only records held
 * directions, stick and trigger; tick() turns that record into one step of the finger. The mouse
 * and the keys' finger share one id, so mouseDown_ and fingerDown_ must not both be true: a mouse
 * press cancels the finger, and neither tick() nor the skill action touches it while the mouse is
 * down.
 */
#include "engine/platform/InputPump.h"

#include <SDL.h>

#include <cmath>

#include "engine/events/EventDispatcher.h"
#include "engine/render/Letterbox.h"

namespace eng {

namespace {
enum Held { H_UP, H_DOWN, H_LEFT, H_RIGHT, H_FOCUS };
// SDL's axes run from -32768 to 32767, so a full negative push comes out a hair beyond -1;
// direction() caps the resulting speed.
constexpr float kAxisMax = 32767.0f;
}  // namespace

InputPump::InputPump(EventDispatcher& dispatcher, const Size& frameSize, const Size& visibleSize,
                     InputBindings bindings)
    : dispatcher_(dispatcher), frameSize_(frameSize), visibleSize_(visibleSize), bindings_(std::move(bindings)) {}

InputPump::~InputPump() {
    // pads_ owns the controllers opened in handle(); those already removed were closed and erased
    // there, so none is closed twice.
    for (SDL_GameController* pad : pads_) SDL_GameControllerClose(pad);
}

void InputPump::setBindings(InputBindings bindings) {
    // held_ remembers actions, not keys: after a rebinding, the release of a held key could map to
    // another action and leave the old direction on.
    releaseHeld();
    bindings_ = std::move(bindings);
}

void InputPump::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
}

Vec2 InputPump::toDesign(int x, int y) const {
    // With a 1000x400 frame and a 400x800 design, the scale is 0.5 and the box is 200x400 at x
    // 400, so pixel (500, 100) gives ((500 - 400) * 2, (400 - 100) * 2) = (200, 600). A pixel in
    // the bars gives a point outside the design space.
    Rect box = letterbox(frameSize_, visibleSize_);
    float sx = box.size.width > 0 ? visibleSize_.width / box.size.width : 1;
    float sy = box.size.height > 0 ? visibleSize_.height / box.size.height : 1;
    return {(static_cast<float>(x) - box.origin.x) * sx, (box.getMaxY() - static_cast<float>(y)) * sy};
}

void InputPump::releaseHeld() {
    // Only the recorded input is dropped; a finger that is down stays down and merely stops
    // moving.
    for (auto& source : held_)
        for (bool& h : source) h = false;
    stick_ = Vec2();
    trigger_ = 0;
}

void InputPump::enterBackground() {
    // Both the window's and the application's events lead here, so a second one for the same
    // transition must do nothing.
    if (background_) return;
    background_ = true;
    releaseHeld();
    if (mouseDown_ || fingerDown_) {
        // At most one of the two is set, so a single cancel of id 0 ends whichever touch was under
        // way.
        mouseDown_ = fingerDown_ = false;
        dispatcher_.handleTouchCancelled(0, {});
    }
    if (onBackground) onBackground();
}

void InputPump::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (onForeground) onForeground();
}

void InputPump::putFingerDown() {
    finger_ = fingerHome ? fingerHome() : Vec2(visibleSize_.width / 2, visibleSize_.height / 2);
    fingerDown_ = true;
    dispatcher_.handleTouchBegan(0, finger_);
}

Vec2 InputPump::direction() const {
    Vec2 d;
    for (const auto& h : held_) {
        d.x += (h[H_RIGHT] ? 1.0f : 0.0f) - (h[H_LEFT] ? 1.0f : 0.0f);
        d.y += (h[H_UP] ? 1.0f : 0.0f) - (h[H_DOWN] ? 1.0f : 0.0f);
    }
    // Right on the keyboard and on the d-pad together add up to 2; the clamp makes them count as
    // one.
    d.x = std::clamp(d.x, -1.0f, 1.0f);
    d.y = std::clamp(d.y, -1.0f, 1.0f);
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Scaled to length 1, so a diagonal moves 0.707 on each axis and is no faster than a straight
    // line. Held directions win over the stick, which is read only when they are absent or cancel
    // out.
    if (length > 0) return {d.x / length, d.y / length};
    // The stick: its way past the dead zone sets the speed, up to the full speed of a key.
    length = std::sqrt(stick_.x * stick_.x + stick_.y * stick_.y);
    if (length <= kStickDeadZone) return {};
    // Measured from the edge of the dead zone, so speed grows from 0 without a jump: a deflection
    // of 0.625 gives 0.375 / 0.75, half speed. The cap matters in the corners, where the length
    // can exceed 1.
    float amount = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
    return {stick_.x / length * amount, stick_.y / length * amount};
}

void InputPump::tick() {
    if (background_ || mouseDown_) return;
    Vec2 d = direction();
    if (d.x == 0 && d.y == 0) return;
    // Moving also brings back a finger that the skill key lifted, starting again from its home.
    if (!fingerDown_) putFingerDown();
    bool focus = held_[KEYS][H_FOCUS] || held_[PAD][H_FOCUS] || trigger_ > 0.5f;
    float speed = focus ? kFocusSpeed : kMoveSpeed;
    // The step takes no account of elapsed time, so the speed depends on tick() being called once
    // per frame.
    finger_ = finger_ + Vec2(d.x * speed, d.y * speed);
    dispatcher_.handleTouchMoved(0, finger_);
}

void InputPump::onAction(int action, bool down) {
    switch (action) {
    case InputBindings::UP: held_[KEYS][H_UP] = down; break;
    case InputBindings::DOWN: held_[KEYS][H_DOWN] = down; break;
    case InputBindings::LEFT: held_[KEYS][H_LEFT] = down; break;
    case InputBindings::RIGHT: held_[KEYS][H_RIGHT] = down; break;
    case InputBindings::FOCUS: held_[KEYS][H_FOCUS] = down; break;
    case InputBindings::SKILL:
        // The lift of the finger; pressed again, the finger comes back down.
        if (!down || mouseDown_) break;
        if (fingerDown_) {
            fingerDown_ = false;
            dispatcher_.handleTouchEnded(0, finger_);
        } else {
            putFingerDown();
        }
        break;
    case InputBindings::SHIELD: dispatcher_.handleKey(KeyCode::SHIELD, down); break;
    case InputBindings::TRICK: dispatcher_.handleKey(KeyCode::TRICK, down); break;
    case InputBindings::PAUSE: dispatcher_.handleKey(KeyCode::BACK, down); break;
    case InputBindings::FULL_SCREEN:
        if (down && onToggleFullScreen) onToggleFullScreen();
        break;
    default: break;
    }
}

void InputPump::onKey(const SDL_Event& event) {
    bool down = event.type == SDL_KEYDOWN;
    // Auto-repeat is dropped before the filter, so a held key counts as one press everywhere
    // below.
    if (down && event.key.repeat) return;
    SDL_Keycode sym = event.key.keysym.sym;
    if (keyFilter && keyFilter(sym, down)) return;
    // This key, Alt+Enter and F3 are handled ahead of the bindings, so a binding cannot override
    // them; their releases return here too. Enter without Alt goes on to the bindings.
    if (sym == SDLK_AC_BACK) {
        dispatcher_.handleKey(KeyCode::BACK, down);
        return;
    }
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT)) {
        if (down && onToggleFullScreen) onToggleFullScreen();
        return;
    }
    if (sym == SDLK_F3) {
        if (down && onToggleOverlay) onToggleOverlay();
        return;
    }
    onAction(bindings_.actionOf(sym), down);
}

void InputPump::onPadButton(int button, bool down) {
    switch (button) {
    // Movement and focus go straight to the PAD row, because onAction() writes the KEYS row and a
    // d-pad release would then clear a direction still held on the keyboard.
    case SDL_CONTROLLER_BUTTON_DPAD_UP: held_[PAD][H_UP] = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: held_[PAD][H_DOWN] = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: held_[PAD][H_LEFT] = down; break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: held_[PAD][H_RIGHT] = down; break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: held_[PAD][H_FOCUS] = down; break;
    case SDL_CONTROLLER_BUTTON_A: onAction(InputBindings::SKILL, down); break;
    case SDL_CONTROLLER_BUTTON_B: onAction(InputBindings::SHIELD, down); break;
    case SDL_CONTROLLER_BUTTON_X: onAction(InputBindings::TRICK, down); break;
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_BACK: onAction(InputBindings::PAUSE, down); break;
    default: break;
    }
}

void InputPump::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        if (onQuit) onQuit();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
            // The mouse takes finger 0 from the keys.
            if (fingerDown_) {
                fingerDown_ = false;
                dispatcher_.handleTouchCancelled(0, finger_);
            }
            mouseDown_ = true;
            dispatcher_.handleTouchBegan(0, toDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_) dispatcher_.handleTouchMoved(0, toDesign(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // After enterBackground() has cancelled the touch, the late release finds mouseDown_ false
        // and sends no second ending.
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            dispatcher_.handleTouchEnded(0, toDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: onKey(event); break;
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) pads_.push_back(pad);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        for (auto it = pads_.begin(); it != pads_.end(); ++it) {
            // SDL gives a device index when a pad is added but an instance id when it is removed,
            // hence the lookup through the joystick.
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == event.cdevice.which) {
                SDL_GameControllerClose(*it);
                pads_.erase(it);
                break;
            }
        }
        // A pad pulled out mid-move must not leave the craft drifting.
        for (bool& h : held_[PAD]) h = false;
        // The pads share one stick, one trigger and one PAD row, so removing one clears them for
        // all.
        stick_ = Vec2();
        trigger_ = 0;
        break;
    case SDL_CONTROLLERAXISMOTION: {
        float value = static_cast<float>(event.caxis.value) / kAxisMax;
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: stick_.x = value; break;
        case SDL_CONTROLLER_AXIS_LEFTY: stick_.y = -value; break;  // the stick's y grows downwards
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: trigger_ = value; break;
        default: break;
        }
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: onPadButton(event.cbutton.button, event.type == SDL_CONTROLLERBUTTONDOWN); break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
        case SDL_WINDOWEVENT_RESTORED: enterForeground(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys held when the focus went never send their release here.
            releaseHeld();
            if (onFocusLost) onFocusLost();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Stored before the callback, so toDesign() already maps through the new letterbox
            // when onResize runs.
            frameSize_ = Size(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2));
            if (onResize) onResize(frameSize_);
            break;
        default: break;
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND: enterBackground(); break;
    case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
    default: break;
    }
}

}  // namespace eng
