#pragma once

#include "engine/platform/View.h"

namespace eng {

// A view with no window: frames are simulated, and drawn only when a renderer is given (screenshots).
class HeadlessView : public View {
public:
    // renderer is not owned and may be null.
    static HeadlessView* create(const Size& frameSize, Renderer* renderer = nullptr);
    Renderer* getRenderer() override { return renderer_; }

private:
    HeadlessView(const Size& frameSize, Renderer* renderer) : View("", frameSize, 1.0f), renderer_(renderer) {}
    Renderer* renderer_;
};

}  // namespace eng
