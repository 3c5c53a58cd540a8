/*
 * Builds sprite frames, each tying a rectangle to the texture it is cut from. The create functions
 * lead to the five-argument createWithTexture, whose init refuses a null texture.
 */
#include "engine/resources/SpriteFrame.h"

#include "engine/resources/TextureCache.h"

namespace eng {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
    return texture ? createWithTexture(texture, rect) : nullptr;
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // A frame given only a rectangle counts as untrimmed: no offset, and an original size equal to
    // the rectangle's.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    return Factory::create<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                       const Size& originalSize) {
    if (!texture) return false;
    texture_ = texture;
    rect_ = rect;
    rotated_ = rotated;
    offset_ = offset;
    originalSize_ = originalSize;
    return true;
}

// The copy shares the texture but has its own geometry, so changing its rectangle or offset leaves
// this frame alone.
SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(texture_.get(), rect_, rotated_, offset_, originalSize_);
}

}  // namespace eng
