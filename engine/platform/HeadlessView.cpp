#include "engine/platform/HeadlessView.h"

namespace eng {

HeadlessView* HeadlessView::create(const Size& frameSize, Renderer* renderer) {
    auto* view = new HeadlessView(frameSize, renderer);
    view->autorelease();
    return view;
}

}  // namespace eng
