#include "engine/platform/InputPump.h"

#include <SDL.h>

#include "engine/events/EventDispatcher.h"

namespace eng {

void InputPump::pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
}

Vec2 InputPump::toDesign(int x, int y) const {
    float sx = frameSize_.width > 0 ? visibleSize_.width / frameSize_.width : 1;
    float sy = frameSize_.height > 0 ? visibleSize_.height / frameSize_.height : 1;
    return {static_cast<float>(x) * sx, (frameSize_.height - static_cast<float>(y)) * sy};
}

void InputPump::enterBackground() {
    if (background_) return;
    background_ = true;
    if (mouseDown_) {
        mouseDown_ = false;
        dispatcher_.handleTouchCancelled(0, {});
    }
    if (onBackground) onBackground();
}

void InputPump::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (onForeground) onForeground();
}

void InputPump::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        if (onQuit) onQuit();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
            mouseDown_ = true;
            dispatcher_.handleTouchBegan(0, toDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        if (mouseDown_) dispatcher_.handleTouchMoved(0, toDesign(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            dispatcher_.handleTouchEnded(0, toDesign(event.button.x, event.button.y));
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
            if (event.type == SDL_KEYDOWN && event.key.repeat) break;
            dispatcher_.handleKey(KeyCode::BACK, event.type == SDL_KEYDOWN);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
        case SDL_WINDOWEVENT_RESTORED: enterForeground(); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            frameSize_ = Size(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2));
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
