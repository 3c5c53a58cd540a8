#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class SpriteBatchNode;

// A picture: a rectangle of a texture, drawn with its node's transform, colour and opacity.
// Bullets are sprites by the ten thousand, so a sprite stores no vertices: its quad is worked out
// when it is drawn, and moving it only marks its transform. Nor does it copy its frame's texture and
// rectangle: it shows them from the frame, and makes a frame of its own only when its picture is set
// another way (a texture, a rectangle).
class Sprite : public Node {
public:
    static Sprite* create();
    // A picture file, or "#name" for a frame of the frame cache. Null (and one log line) when missing.
    static Sprite* create(const std::string& filename);
    static Sprite* create(const std::string& filename, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // The second phase of each create above.
    bool init() override;
    bool init(const std::string& filename);
    bool init(const std::string& filename, const Rect& rect);
    bool init(Texture2D* texture, const Rect& rect, bool rotated);
    bool init(SpriteFrame* frame);

    Texture2D* getTexture() const { return picture_ ? picture_->getTexture() : nullptr; }
    // A texture without a rectangle yet shows whole.
    void setTexture(Texture2D* texture);
    void setTexture(const std::string& filename);
    // The rectangle of the texture shown (pixels, y down); the content size becomes its size.
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return picture_ ? picture_->getRect() : kNoRect; }
    bool isTextureRectRotated() const { return picture_ && picture_->isRotated(); }
    // Where the shown rectangle sits inside the content size (trimmed frames sit off-centre): worked out
    // when asked, as bullets by the ten thousand rarely show a trimmed frame.
    Vec2 getOffsetPosition() const {
        const Vec2 trim = picture_ ? picture_->getOffset() : Vec2::ZERO;
        const Size& rect = getTextureRect().size;
        const float dx = flipX_ ? -trim.x : trim.x;
        const float dy = flipY_ ? -trim.y : trim.y;
        return {dx + (contentSize_.width - rect.width) / 2, dy + (contentSize_.height - rect.height) / 2};
    }

    void setSpriteFrame(SpriteFrame* frame);
    void setSpriteFrame(const std::string& name);
    // The frame last set, kept when the picture was changed from it since.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    // The batch this sprite is a child of, or null.
    SpriteBatchNode* getBatchNode() const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    // The four corners of this sprite's quad under the transform (bottom-left, bottom-right, top-left, top-right).
    void makeQuad(Vertex out[4], const AffineTransform& transform) const {
        makeQuad(out, transform, TexelSize::of(getTexture()));
    }
    // The same, the texture's size given (a batch works it out once).
    void makeQuad(Vertex out[4], const AffineTransform& transform, TexelSize texel) const {
        const Rect& rect = getTextureRect();
        Renderer::makeQuad(out, transform, Rect{getOffsetPosition(), rect.size}, texel, rect, isTextureRectRotated(),
                           Color4B{displayedColor_, displayedOpacity_}, flipX_, flipY_);
    }

protected:
    Sprite() = default;
    friend struct Factory;
    ~Sprite() override = default;
    void drawRepeated(Renderer& renderer, const AffineTransform& transform);

private:
    friend class SpriteBatchNode;
    // The batch is always the parent: the sprite only notes that it is in one.
    void setBatchNode(SpriteBatchNode* batch) { inBatch_ = batch != nullptr; }

    class OwnFrame;
    // The picture set another way than by a frame, or changed from its frame: a frame of the sprite's
    // own, which no one else holds (copied from the frame before the change).
    SpriteFrame& ownPicture();
    static const Rect kNoRect;

    // The small members first: they fill the end of the node.
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    bool flipX_ : 1 = false;
    bool flipY_ : 1 = false;
    bool inBatch_ : 1 = false;
    bool ownPicture_ : 1 = false;  // picture_ is an OwnFrame
    // What is shown (texture, rectangle, turn, offset): the frame set, or the sprite's own.
    RefPtr<SpriteFrame> picture_;
};

}  // namespace eng
