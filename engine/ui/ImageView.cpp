#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace eng::ui {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* view = create();
    if (view) view->loadTexture(name, type);
    return view;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    if (picture_) removeChild(picture_.get(), true);
    file_ = name;
    picture_ = makePicture(name, type);
    if (!picture_) return;
    addChild(picture_.get(), -1);
    Widget::setContentSize(picture_->getContentSize());
    picture_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

void ImageView::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (picture_) picture_->setPosition(size.width / 2, size.height / 2);
}

}  // namespace eng::ui
