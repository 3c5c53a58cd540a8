#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/View.h"

struct SDL_Window;

namespace eng {

class SdlRenderer;

// A desktop window (SDL2) as the Director's view. Its frame is the window's pixels; the renderer draws the
// design-size scene into the largest letterbox of the design's aspect ratio that fits. The player may
// resize it and toggle full screen.
class Window : public View {
public:
    // Null when no window can be opened (no display): the log says why.
    static Window* create(const std::string& title, const Size& frameSize, float frameZoom = 1.0f);
    // True when a window could be opened here (a video driver and a display are available).
    static bool isDisplayAvailable();

    Renderer* getRenderer() override;
    SDL_Window* getSdlWindow() const;
    // The window's pixels changed (the player resized it, or full screen came or went).
    void resize(const Size& frameSize);
    void toggleFullScreen();
    bool isFullScreen() const;
    // Frames are shown at the display's refresh.
    bool hasVsync() const;

private:
    friend struct Factory;
    Window() = default;
    ~Window() override;
    bool init(const std::string& title, const Size& frameSize, float frameZoom);

    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace eng
