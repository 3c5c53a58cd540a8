/*
 * Shows a single picture as a child sprite, taking its size on loading and keeping it centred when
 * the widget is resized.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace eng::ui {

ImageView* ImageView::create() { return Factory::create<ImageView>(); }

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    return Factory::create<ImageView>(name, type);
}

bool ImageView::init(const std::string& name, TextureResType type) {
    if (!init()) return false;
    loadTexture(name, type);
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    if (picture_) removeChild(picture_.get(), true);
    file_ = name;
    picture_ = makePicture(name, type);
    // If no picture was made, the old one is already gone, file_ holds the new name and the widget
    // keeps its previous size.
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
