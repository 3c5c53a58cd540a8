#pragma once

#include <memory>

#include "engine/platform/View.h"
#include "engine/render/Renderer.h"

namespace eng {

// A view with no window: frames are simulated, and drawn only when it has a renderer (screenshots).
class HeadlessView : public View {
public:
    // renderer is not owned and may be null.
    static HeadlessView* create(const Size& frameSize, Renderer* renderer = nullptr);
    // Draws every frame into an offscreen picture of the frame's pixels, which the view owns; no display
    // is needed.
    static HeadlessView* createOffscreen(const Size& frameSize, const Size& designSize);
    Renderer* getRenderer() override { return renderer_; }

private:
    friend struct Factory;
    HeadlessView() = default;
    ~HeadlessView() override;
    bool init(const Size& frameSize, Renderer* renderer);
    bool init(const Size& frameSize, const Size& designSize);

    Renderer* renderer_ = nullptr;
    std::unique_ptr<Renderer> owned_;
};

}  // namespace eng
