#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Size.h"

namespace eng {

class Renderer;

// What the frames are shown on: a desktop window, or nothing (headless). The Director holds the one view;
// the scene keeps seeing the visible (design) size, the view maps it onto its frame of pixels.
class View : public Ref {
public:
    const std::string& getTitle() const { return title_; }
    // The frame in pixels.
    const Size& getFrameSize() const { return frameSize_; }
    float getFrameZoomFactor() const { return frameZoom_; }
    // What draws into the view; null when nothing is drawn.
    virtual Renderer* getRenderer() { return nullptr; }

protected:
    View() = default;
    bool init(std::string title, const Size& frameSize, float frameZoom) {
        title_ = std::move(title);
        frameSize_ = frameSize;
        frameZoom_ = frameZoom;
        return true;
    }
    void setFrameSize(const Size& frameSize) { frameSize_ = frameSize; }

private:
    std::string title_;
    Size frameSize_;
    float frameZoom_ = 1;
};

}  // namespace eng
