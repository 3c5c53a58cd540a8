#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/resources/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace eng {

// A nine-patch picture: the cap insets name the stretchable centre of the picture (pixels, x from the
// left, y from the top); the corners keep their size, the edges stretch along one axis, the centre along
// both. The content size is the drawn size (the preferred size). Zero insets mean the middle third.
// When the size is smaller than the two caps, the caps shrink in proportion.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file, const Rect& rect = Rect::ZERO,
                                const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect::ZERO);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect::ZERO);

    bool init() override;
    bool init(SpriteFrame* frame, const Rect& capInsets);
    // A picture with no frame of the cache.
    bool init(const std::string& file, const Rect& rect, const Rect& capInsets);
    void setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }

    const Rect& getCapInsets() const { return capInsets_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    void setInsetLeft(float v);
    void setInsetTop(float v);
    void setInsetRight(float v);
    void setInsetBottom(float v);
    const Size& getPreferredSize() const { return contentSize_; }
    void setPreferredSize(const Size& size) { setContentSize(size); }
    // The picture's own size.
    Size getOriginalSize() const;
    const BlendFunc& getBlendFunc() const { return blend_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    // The nine pieces: destination rectangles (node space, bottom row first) and source rectangles
    // (picture pixels, y down). Pieces of zero size are left out; returns how many there are.
    int pieces(Rect destination[9], Rect source[9]) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Scale9Sprite() = default;
    friend struct eng::Factory;

private:
    // The insets actually used: the centre rectangle in picture pixels.
    Rect centre() const;

    RefPtr<SpriteFrame> frame_;
    Rect capInsets_;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Vertex vertices_[36];
};

}  // namespace eng
