/*
 * Adds a background and clipping to a plain widget. A background picture is a child node, refitted
 * whenever the picture or the content size changes, while a solid colour is drawn by the layout
 * itself in draw. When clipping is on, visit wraps the normal traversal in a clip rectangle.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"

namespace eng::ui {

Layout* Layout::create() { return Factory::create<Layout>(); }

bool Layout::init() {
    if (!Widget::init()) return false;
    // Layouts are placed by their bottom-left corner.
    setAnchorPoint({0, 0});
    return true;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    if (backGroundPicture_) removeChild(backGroundPicture_.get(), true);
    backGroundImage_ = file;
    backGroundPicture_ = makePicture(file, type);
    // The order of -100 keeps the picture behind children that have a higher z order.
    if (backGroundPicture_) addChild(backGroundPicture_.get(), -100);
    fitBackGround();
}

void Layout::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    fitBackGround();
}

// The background picture is stretched over the whole layout.
void Layout::fitBackGround() {
    if (!backGroundPicture_) return;
    Size picture = backGroundPicture_->getContentSize();
    backGroundPicture_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
    // A 50 by 20 picture in a 200 by 100 layout gets scales 4 and 5. A picture with a zero side
    // keeps its scale, since the division has no usable result.
    if (picture.width > 0 && picture.height > 0)
        backGroundPicture_->setScale(contentSize_.width / picture.width, contentSize_.height / picture.height);
}

void Layout::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!visible_) return;
    if (!clipping_) return Widget::visit(renderer, parentTransform);
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    // The clip is pushed in world space, so the layout's own transform is applied first. Each push
    // needs its pop below, so don't return between them.
    renderer.pushClip(world.apply(Rect{0, 0, contentSize_.width, contentSize_.height}));
    Widget::visit(renderer, parentTransform);
    renderer.popClip();
}

void Layout::draw(Renderer& renderer, const AffineTransform& transform) {
    if (backGroundColorType_ != BackGroundColorType::SOLID) return;
    Vertex quad[4];
    // Multiplies two channels as fractions of 255: 128 with 128 gives 64, and 255 leaves the other
    // value unchanged.
    auto mix = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); };
    Color4B color{mix(displayedColor_.r, backGroundColor_.r), mix(displayedColor_.g, backGroundColor_.g),
                  mix(displayedColor_.b, backGroundColor_.b), mix(backGroundColorOpacity_, displayedOpacity_)};
    Renderer::makeQuad(quad, transform, Rect{0, 0, contentSize_.width, contentSize_.height}, nullptr, Rect{}, false,
                       color, false, false);
    renderer.drawTriangles(quad, 4, Renderer::kQuadIndices, 6, nullptr, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

}  // namespace eng::ui
