#include "engine/platform/HeadlessView.h"

#include "engine/render/SdlRenderer.h"

namespace eng {

HeadlessView* HeadlessView::create(const Size& frameSize, Renderer* renderer) {
    auto* view = new HeadlessView(frameSize, renderer);
    view->autorelease();
    return view;
}

HeadlessView* HeadlessView::createOffscreen(const Size& frameSize, const Size& designSize) {
    std::unique_ptr<Renderer> renderer = SdlRenderer::createOffscreen(
        static_cast<int>(frameSize.width), static_cast<int>(frameSize.height), designSize);
    HeadlessView* view = create(frameSize, renderer.get());
    view->owned_ = std::move(renderer);
    return view;
}

HeadlessView::~HeadlessView() = default;

}  // namespace eng
