#pragma once

#include <string>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/resources/Texture2D.h"

namespace eng {

// A named piece of a texture. The rectangle is in the texture's pixels, y down from its top-left
// corner, with the frame's own (upright) width and height; when rotated, the piece is stored turned
// 90° clockwise, so in the texture it covers height × width pixels. The offset moves the piece's
// centre from the centre of the untrimmed picture (x right, y up); the original size is that picture's.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);

    bool init(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& offset) { offset_ = offset; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size) { originalSize_ = size; }
    SpriteFrame* clone() const;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    Vec2 offset_;
    Size originalSize_;
    bool rotated_ = false;
};

}  // namespace eng
