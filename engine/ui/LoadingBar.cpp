/*
 * Shows part of a picture by clipping it, not by resizing it. getShownRect turns percent,
 * direction and content size into a rectangle, and visit pushes that as the clip while the whole
 * picture child is drawn.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace eng::ui {

LoadingBar* LoadingBar::create() { return Factory::create<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& name, float percent, TextureResType type) {
    return Factory::create<LoadingBar>(name, percent, type);
}

bool LoadingBar::init(const std::string& name, float percent, TextureResType type) {
    if (!init()) return false;
    loadTexture(name, type);
    setPercent(percent);
    return true;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    if (picture_) removeChild(picture_.get(), true);
    picture_ = makePicture(name, type);
    if (!picture_) return;
    addChild(picture_.get(), -1);
    // The size has to be set first, since the centre on the next line is taken from contentSize_.
    setContentSize(picture_->getContentSize());
    picture_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

void LoadingBar::setPercent(float percent) {
    // NaN and infinities become 0; clamp alone would let NaN through into the clip rectangle.
    percent_ = std::isfinite(percent) ? std::clamp(percent, 0.0f, 100.0f) : 0;
}

Rect LoadingBar::getShownRect() const {
    // At 25 percent of a width of 200, w is 50: LEFT shows 0 to 50 and RIGHT shows 150 to 200.
    float w = contentSize_.width * percent_ / 100;
    float x = direction_ == Direction::LEFT ? 0 : contentSize_.width - w;
    return {x, 0, w, contentSize_.height};
}

void LoadingBar::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    // The shown part is cut out of the whole picture by a clip rectangle.
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    renderer.pushClip(world.apply(getShownRect()));
    Widget::visit(renderer, parentTransform);
    renderer.popClip();
}

}  // namespace eng::ui
