/*
 * Draws a picture as up to nine textured quads so that it can be resized without distorting its
 * corners. centre() turns the stored insets into a valid rectangle, pieces() cuts picture and
 * content size along its edges into matching rectangles, and draw maps those into the texture and
 * submits them in one call. Nothing is cached between draws except the vertex storage, so changes
 * to insets, size or frame show at the next draw.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace eng {

namespace {
// Nine quads, four corners each in makeQuad's order.
struct NineIndices {
    // Nine quads of two triangles take 9 * 6 = 54 indices. Quad q starts at vertex q * 4, so quad
    // 2 uses the basic pattern plus 8.
    int values[54];
    NineIndices() {
        for (int q = 0; q < 9; ++q)
            for (int k = 0; k < 6; ++k) values[q * 6 + k] = q * 4 + Renderer::kQuadIndices[k];
    }
};
const NineIndices kIndices;
}  // namespace

Scale9Sprite* Scale9Sprite::create() { return Factory::create<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    return Factory::create<Scale9Sprite>(file, rect, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    return Factory::create<Scale9Sprite>(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name), capInsets);
}

bool Scale9Sprite::init() {
    Node::setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Scale9Sprite::init(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    // A rectangle of zero size stands for the whole texture.
    Rect r = rect.size == Size::ZERO ? Rect{Vec2::ZERO, texture->getContentSize()} : rect;
    return init(SpriteFrame::createWithTexture(texture, r), capInsets);
}

// The plain init runs first to set the anchor, and a null frame makes the whole call fail. The
// content size starts as the frame's size, so the picture is drawn unstretched until it is
// resized.
bool Scale9Sprite::init(SpriteFrame* frame, const Rect& capInsets) {
    if (!init() || !frame) return false;
    capInsets_ = capInsets;
    frame_ = frame;
    setContentSize(frame->getRect().size);
    return true;
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Null is ignored. A new frame leaves content size and insets as they were, so the insets then
    // apply to the new picture.
    if (frame) frame_ = frame;
}

Size Scale9Sprite::getOriginalSize() const { return frame_ ? frame_->getRect().size : Size::ZERO; }

Rect Scale9Sprite::centre() const {
    Size size = getOriginalSize();
    // All-zero insets select the middle third: a 90 by 60 picture gives a centre at 30, 20 of size
    // 30 by 20.
    if (capInsets_.size == Size::ZERO && capInsets_.origin == Vec2::ZERO)
        return {size.width / 3, size.height / 3, size.width / 3, size.height / 3};
    // Insets reaching outside the picture are held inside it.
    float x0 = std::clamp(capInsets_.getMinX(), 0.0f, size.width);
    float y0 = std::clamp(capInsets_.getMinY(), 0.0f, size.height);
    // The far edges are clamped from x0 and y0 upwards, so the size can't go negative. In a
    // picture 30 wide, insets from 20 to 50 become 20 to 30.
    float x1 = std::clamp(capInsets_.getMaxX(), x0, size.width);
    float y1 = std::clamp(capInsets_.getMaxY(), y0, size.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The inset setters start from centre(), so default insets first become real numbers and the other
// edges stay put. For a picture 90 wide, a left inset of 10 changes the centre from 30..60 to
// 10..60.
void Scale9Sprite::setInsetLeft(float v) {
    Rect c = centre();
    capInsets_ = {v, c.origin.y, c.getMaxX() - v, c.size.height};
}

void Scale9Sprite::setInsetTop(float v) {
    Rect c = centre();
    capInsets_ = {c.origin.x, v, c.size.width, c.getMaxY() - v};
}

void Scale9Sprite::setInsetRight(float v) {
    Rect c = centre();
    // The value counts from the picture's right side. With width 90, left edge 30 and v 20, the
    // centre becomes 40 wide and ends at 70.
    capInsets_ = {c.origin.x, c.origin.y, getOriginalSize().width - v - c.origin.x, c.size.height};
}

void Scale9Sprite::setInsetBottom(float v) {
    Rect c = centre();
    capInsets_ = {c.origin.x, c.origin.y, c.size.width, getOriginalSize().height - v - c.origin.y};
}

int Scale9Sprite::pieces(Rect destination[9], Rect source[9]) const {
    if (!frame_) return 0;
    Size size = getOriginalSize();
    Rect c = centre();
    float left = c.getMinX(), right = size.width - c.getMaxX();
    float top = c.getMinY(), bottom = size.height - c.getMaxY();
    float w = contentSize_.width, h = contentSize_.height;
    // Caps of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each, which leaves no room for
    // the middle column. Each axis is scaled on its own.
    float sx = left + right > w && left + right > 0 ? w / (left + right) : 1;
    float sy = top + bottom > h && top + bottom > 0 ? h / (top + bottom) : 1;
    // Column and row edges: destination bottom-up, source (picture) top-down.
    const float dx[4] = {0, left * sx, w - right * sx, w};
    const float dy[4] = {0, bottom * sy, h - top * sy, h};
    const float px[4] = {0, left, size.width - right, size.width};
    // These run from the picture's bottom to its top, so row 0 pairs the bottom strip of the
    // picture with the bottom strip of the node.
    const float py[4] = {size.height, size.height - bottom, top, 0};
    int n = 0;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            Rect d{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            Rect s{px[col], py[row + 1], px[col + 1] - px[col], py[row] - py[row + 1]};
            // Skipped pieces leave no gap: results are packed into the first n entries, so an
            // entry's index doesn't tell its row or column.
            if (d.size.width <= 0 || d.size.height <= 0 || s.size.width <= 0 || s.size.height <= 0) continue;
            destination[n] = d;
            source[n] = s;
            ++n;
        }
    }
    return n;
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    Rect destination[9], source[9];
    int n = pieces(destination, source);
    if (n == 0) return;
    const Rect& frame = frame_->getRect();
    Color4B color{displayedColor_, displayedOpacity_};
    for (int i = 0; i < n; ++i) {
        const Rect& s = source[i];
        Rect texRect;
        if (frame_->isRotated()) {
            // Turned clockwise in the sheet: the picture's rows become the sheet's columns, right to left.
            texRect = {frame.getMinX() + frame.size.height - s.getMaxY(), frame.getMinY() + s.getMinX(), s.size.width,
                       s.size.height};
        } else {
            texRect = {frame.getMinX() + s.getMinX(), frame.getMinY() + s.getMinY(), s.size.width, s.size.height};
        }
        // Piece i fills vertices i * 4 to i * 4 + 3, so nine pieces use all 36 entries of
        // vertices_.
        Renderer::makeQuad(&vertices_[i * 4], transform, destination[i], frame_->getTexture(), texRect,
                           frame_->isRotated(), color, false, false);
    }
    // Because the pieces are packed, the first n * 6 shared indices fit any count up to nine.
    renderer.drawTriangles(vertices_, static_cast<size_t>(n) * 4, kIndices.values, static_cast<size_t>(n) * 6,
                           frame_->getTexture(), blend_);
}

}  // namespace eng
