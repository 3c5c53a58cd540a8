/*
 * Builds sprites from files, textures and cached frames, keeps the picture each one shows, and
 * turns it into triangles at draw time. The init overloads that take a picture set it through
 * setSpriteFrame, or through ownPicture and setTextureRect. What is shown is read from picture_,
 * and the flag ownPicture_ tells whether that frame may be written to, so the two must change
 * together. Drawing sends one quad, or a set of tiles when the texture repeats.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/SpriteBatchNode.h"

namespace eng {

Sprite* Sprite::create() { return Factory::create<Sprite>(); }

Sprite* Sprite::create(const std::string& filename) { return Factory::create<Sprite>(filename); }

Sprite* Sprite::create(const std::string& filename, const Rect& rect) { return Factory::create<Sprite>(filename, rect); }

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect{Vec2::ZERO, texture->getContentSize()});
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return Factory::create<Sprite>(texture, rect, rotated);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) { return Factory::create<Sprite>(frame); }

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

// A frame of the sprite's own: the picture it shows when set by a texture or a rectangle, with the frame
// last set (if any), which getSpriteFrame still answers.
class Sprite::OwnFrame : public SpriteFrame {
public:
    // Null when the sprite had no frame before its own was made.
    RefPtr<SpriteFrame> named;
};

// Gives getTextureRect something to return by reference while the sprite has no picture.
const Rect Sprite::kNoRect;

bool Sprite::init() {
    Node::setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::init(const std::string& filename) {
    // "#ship" looks up the frame "ship". The test for empty comes first because front() on an
    // empty string is undefined.
    if (!filename.empty() && filename.front() == '#')
        return init(SpriteFrameCache::getInstance().getSpriteFrameByName(filename.substr(1)));
    Texture2D* texture = TextureCache::getInstance().addImage(filename);
    if (!texture) return false;
    return init(texture, Rect{Vec2::ZERO, texture->getContentSize()}, false);
}

bool Sprite::init(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(filename);
    return texture && init(texture, rect, false);
}

bool Sprite::init(Texture2D* texture, const Rect& rect, bool rotated) {
    // The call to init() is virtual, so a subclass's override runs before the picture is set.
    if (!texture || !init()) return false;
    ownPicture().setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::init(SpriteFrame* frame) {
    // A frame without a texture is refused here, while setSpriteFrame itself only refuses null.
    if (!frame || !frame->getTexture() || !init()) return false;
    setSpriteFrame(frame);
    return true;
}

SpriteBatchNode* Sprite::getBatchNode() const {
    // The cast holds because inBatch_ is set only once the batch is the parent, and is cleared
    // before the batch lets the sprite go.
    return inBatch_ ? static_cast<SpriteBatchNode*>(getParent()) : nullptr;
}

// Call this before any write to the picture: a frame set from outside may be shown by other
// sprites too, and writing to it would change them all. The first call copies the frame, later
// ones return the same copy until setSpriteFrame drops it.
SpriteFrame& Sprite::ownPicture() {
    if (ownPicture_) return *picture_;
    auto* own = new OwnFrame;
    if (picture_) {
        own->setTexture(picture_->getTexture());
        own->setRect(picture_->getRect());
        own->setRotated(picture_->isRotated());
        own->setOffset(picture_->getOffset());
        own->setOriginalSize(picture_->getOriginalSize());
        // Must precede the assignment to picture_ below, which replaces the sprite's reference to
        // the frame.
        own->named = picture_;
    }
    picture_ = own;
    own->release();  // picture_ holds it
    ownPicture_ = true;
    return *own;
}

void Sprite::setTexture(Texture2D* texture) {
    // Setting the texture already shown makes no frame, so the sprite goes on sharing the one it
    // has.
    if (texture != getTexture()) ownPicture().setTexture(texture);
    // A rectangle already set is kept, even if the new texture has another size. Only a sprite
    // whose rectangle is still zero gets the whole texture.
    if (texture && getTextureRect().size == Size::ZERO) setTextureRect(Rect{Vec2::ZERO, texture->getContentSize()});
}

// If the image cannot be loaded, the null passed on takes away the texture and leaves the
// rectangle as it was.
void Sprite::setTexture(const std::string& filename) { setTexture(TextureCache::getInstance().addImage(filename)); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    if (!(rect == getTextureRect() && rotated == isTextureRectRotated())) {
        SpriteFrame& own = ownPicture();
        own.setRect(rect);
        own.setRotated(rotated);
    }
    // Set even when the rectangle is unchanged, as the same rectangle may come with another
    // untrimmed size.
    setContentSize(untrimmedSize);
}

// Null is ignored and the old picture stays. Otherwise the sprite goes back to sharing, and
// changes made to its own frame are lost.
void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    picture_ = frame;
    ownPicture_ = false;
    setContentSize(frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance().getSpriteFrameByName(name));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // The cast is valid only while ownPicture_ is true, since a frame set from outside is not an
    // OwnFrame.
    return ownPicture_ ? static_cast<OwnFrame*>(picture_.get())->named.get() : picture_.get();
}

// Compares what is shown, not which frame object is held: two frames with the same texture and
// rectangle both answer true, and rotation and offset are not looked at.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == getTexture() && frame->getRect() == getTextureRect();
}

// No vertices need refreshing: the next quad reads the flag, and getOffsetPosition mirrors the
// trim offset with it.
void Sprite::setFlippedX(bool flipped) { flipX_ = flipped; }

void Sprite::setFlippedY(bool flipped) { flipY_ = flipped; }

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    // A batch draws its children itself and never visits them, so reaching here means drawing alone.
    const Rect& rect = getTextureRect();
    Texture2D* texture = getTexture();
    if (rect.size.width <= 0 || rect.size.height <= 0) return;
    // One repeating axis is enough to take the tiled path. A rotated rectangle is drawn as a
    // single quad instead.
    if (texture && !isTextureRectRotated() && (texture->getWrapS() == Texture2D::Wrap::REPEAT ||
                                               texture->getWrapT() == Texture2D::Wrap::REPEAT)) {
        drawRepeated(renderer, transform);
        return;
    }
    if (renderer.countsOnly()) {
        renderer.countDrawCall();
        return;
    }
    Vertex quad[4];
    makeQuad(quad, transform);
    renderer.drawTriangles(quad, 4, Renderer::kQuadIndices, 6, texture, blend_);
}

void Sprite::drawRepeated(Renderer& renderer, const AffineTransform& transform) {
    // The renderer clamps texture coordinates, so a rectangle reaching past a repeating picture is
    // drawn as tiles, each inside one copy of the picture.
    Texture2D* texture = getTexture();
    const Rect& rect = getTextureRect();
    auto texW = static_cast<float>(texture->getPixelsWide()), texH = static_cast<float>(texture->getPixelsHigh());
    bool repeatS = texture->getWrapS() == Texture2D::Wrap::REPEAT;
    bool repeatT = texture->getWrapT() == Texture2D::Wrap::REPEAT;
    // An axis that does not repeat gets a tile larger than any real rectangle, so from a start of
    // zero or more it is covered in one piece.
    float tileW = repeatS ? texW : 1e30f, tileH = repeatT ? texH : 1e30f;
    Rect local{getOffsetPosition(), rect.size};
    Color4B color{displayedColor_, displayedOpacity_};
    constexpr int kMaxTiles = 1024;  // a runaway rectangle costs a bounded amount
    int tiles = 0;
    for (float ty = rect.getMinY(); ty < rect.getMaxY() && tiles < kMaxTiles;) {
        // floor finds the copy that holds ty, below zero too: with tileH 100, ty = -30 gives copyY
        // = -100, and the tile takes the last 30 rows of that copy.
        float copyY = std::floor(ty / tileH) * tileH;
        float th = std::min(rect.getMaxY(), copyY + tileH) - ty;
        // With a picture 100 wide and a rectangle from x = 50 to 250, the tiles start at 50, 100
        // and 200 and are 50, 100 and 50 wide. The limit on tiles counts all rows together.
        for (float tx = rect.getMinX(); tx < rect.getMaxX() && tiles < kMaxTiles; ++tiles) {
            float copyX = std::floor(tx / tileW) * tileW;
            float tw = std::min(rect.getMaxX(), copyX + tileW) - tx;
            float dx = tx - rect.getMinX(), dy = ty - rect.getMinY();
            // Texture x runs with local x, texture y (down) against local y (up); flips mirror both.
            float lx = flipX_ ? local.getMaxX() - dx - tw : local.getMinX() + dx;
            // The first row lies at the top: for a rectangle 150 high whose first tile is 100
            // high, ly is 50 above the bottom edge, or 0 when flipped.
            float ly = flipY_ ? local.getMinY() + dy : local.getMaxY() - dy - th;
            Vertex quad[4];
            // Subtracting the copy's origin brings the source rectangle back inside the picture.
            // The flips are passed on as well, because placing the tiles in mirrored order does
            // not mirror the picture within each.
            Renderer::makeQuad(quad, transform, Rect{lx, ly, tw, th}, texture,
                               Rect{tx - copyX, ty - copyY, tw, th}, false, color, flipX_, flipY_);
            renderer.drawTriangles(quad, 4, Renderer::kQuadIndices, 6, texture, blend_);
            tx += tw;
        }
        ty += th;
    }
}

}  // namespace eng
