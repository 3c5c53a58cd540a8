/*
 * Builds a windowless view around a renderer that is either lent by the caller or made and owned
 * here; both ways end in the same init.
 */
#include "engine/platform/HeadlessView.h"

#include "engine/render/SdlRenderer.h"

namespace eng {

HeadlessView* HeadlessView::create(const Size& frameSize, Renderer* renderer) {
    return Factory::create<HeadlessView>(frameSize, renderer);
}

HeadlessView* HeadlessView::createOffscreen(const Size& frameSize, const Size& designSize) {
    return Factory::create<HeadlessView>(frameSize, designSize);
}

bool HeadlessView::init(const Size& frameSize, Renderer* renderer) {
    renderer_ = renderer;
    return View::init("", frameSize, 1.0f);
}

bool HeadlessView::init(const Size& frameSize, const Size& designSize) {
    // Fractions of a pixel are dropped: a width of 800.7 gives 800.
    owned_ = SdlRenderer::createOffscreen(static_cast<int>(frameSize.width), static_cast<int>(frameSize.height),
                                          designSize);
    // renderer_ only borrows from owned_, so the two must stay together.
    return init(frameSize, owned_.get());
}

HeadlessView::~HeadlessView() = default;

}  // namespace eng
