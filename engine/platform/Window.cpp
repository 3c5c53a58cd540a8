/*
 * Shows the engine's frames in a desktop window opened through SdlRenderer. The SDL window is
 * reached through the renderer, so without one the accessors give null or false. Size changes pass
 * through resize(), which keeps the view's frame and the renderer's fit in step.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstring>

#include "engine/render/SdlRenderer.h"
#include "engine/scene/Director.h"

namespace eng {

bool Window::isDisplayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The dummy and offscreen drivers "succeed" without anything a person could see.
    bool usable = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
                  SDL_GetNumVideoDisplays() > 0;
    // SDL counts subsystem starts, so this undoes only the one above and leaves video running if
    // it was already in use.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return usable;
}

Window* Window::create(const std::string& title, const Size& frameSize, float frameZoom) {
    return Factory::create<Window>(title, frameSize, frameZoom);
}

bool Window::init(const std::string& title, const Size& frameSize, float frameZoom) {
    View::init(title, frameSize * frameZoom, frameZoom);
    Size design{Director::kDesignWidth, Director::kDesignHeight};
    // A live Director's visible size takes precedence over the design constants.
    if (Director::hasInstance()) design = Director::getInstance().getVisibleSize();
    renderer_ = SdlRenderer::createWindow(title, static_cast<int>(getFrameSize().width),
                                          static_cast<int>(getFrameSize().height), design);
    return renderer_ != nullptr;
}

Window::~Window() = default;

Renderer* Window::getRenderer() { return renderer_.get(); }

SDL_Window* Window::getSdlWindow() const { return renderer_ ? renderer_->getWindow() : nullptr; }

void Window::resize(const Size& frameSize) {
    // An empty size is ignored and the last usable frame kept.
    if (frameSize.width <= 0 || frameSize.height <= 0) return;
    setFrameSize(frameSize);
    if (renderer_) renderer_->fitWindow(static_cast<int>(frameSize.width), static_cast<int>(frameSize.height));
}

bool Window::isFullScreen() const {
    SDL_Window* window = getSdlWindow();
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::toggleFullScreen() {
    SDL_Window* window = getSdlWindow();
    if (!window) return;
    // The desktop's own resolution: no mode change, the scene is letterboxed into the whole screen.
    SDL_SetWindowFullscreen(window, isFullScreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The new size is read back at once, so the frame is up to date when this returns; if SDL left
    // the zeros, resize() would ignore them.
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    resize(Size(static_cast<float>(w), static_cast<float>(h)));
}

bool Window::hasVsync() const { return renderer_ && renderer_->hasVsync(); }

}  // namespace eng
