#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/View.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

// A desktop window (SDL2) as the Director's view. Its frame is the window's pixels; the renderer draws the
// design-size scene scaled onto it.
class Window : public View {
public:
    // Null when no window can be opened (no display): the log says why.
    static Window* create(const std::string& title, const Size& frameSize, float frameZoom = 1.0f);
    // True when a window could be opened here (a video driver and a display are available).
    static bool isDisplayAvailable();

    Renderer* getRenderer() override { return renderer_.get(); }
    // Replaces the renderer drawing into this window.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    SDL_Window* getSdlWindow() const { return window_; }
    SDL_Renderer* getSdlRenderer() const { return sdlRenderer_; }
    uint32_t getWindowId() const;

private:
    Window(const std::string& title, const Size& frameSize, float frameZoom);
    ~Window() override;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    bool videoStarted_ = false;
};

}  // namespace eng
