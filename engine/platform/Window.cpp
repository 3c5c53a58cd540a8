#include "engine/platform/Window.h"

#include <SDL.h>

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

bool Window::isDisplayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    // The dummy and offscreen drivers "succeed" without anything a person could see.
    bool usable = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
                  SDL_GetNumVideoDisplays() > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return usable;
}

Window* Window::create(const std::string& title, const Size& frameSize, float frameZoom) {
    auto* window = new Window(title, frameSize, frameZoom);
    if (!window->window_ || !window->sdlRenderer_) {
        window->release();
        return nullptr;
    }
    window->autorelease();
    return window;
}

Window::Window(const std::string& title, const Size& frameSize, float frameZoom)
    : View(title, frameSize, frameZoom) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("window: no display (%s)", SDL_GetError());
        return;
    }
    videoStarted_ = true;
    int width = static_cast<int>(frameSize.width * frameZoom);
    int height = static_cast<int>(frameSize.height * frameZoom);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SHOWN);
    if (!window_) {
        log("window: cannot open a %dx%d window (%s)", width, height, SDL_GetError());
        return;
    }
    // Frames are paced by the program at the Director's interval, so no vertical sync here.
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) log("window: no renderer (%s)", SDL_GetError());
}

Window::~Window() {
    renderer_.reset();
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }

uint32_t Window::getWindowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

}  // namespace eng
