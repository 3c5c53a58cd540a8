#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

// A widget that holds others, with an optional background and optional clipping of its children to
// its own rectangle (clipped-away parts take no touches either).
class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const override { return clipping_; }

    void setBackGroundColorType(BackGroundColorType type) { backGroundColorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return backGroundColorType_; }
    void setBackGroundColor(const Color3B& color) { backGroundColor_ = color; }
    const Color3B& getBackGroundColor() const { return backGroundColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { backGroundColorOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return backGroundColorOpacity_; }
    // A picture stretched over the layout; empty for none.
    void setBackGroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackGroundImageFile() const { return backGroundImage_; }

    std::string getDescription() const override { return "Layout"; }
    void setContentSize(const Size& size) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;
    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Layout() = default;
    friend struct eng::Factory;

private:
    bool clipping_ = false;
    BackGroundColorType backGroundColorType_ = BackGroundColorType::NONE;
    Color3B backGroundColor_;
    uint8_t backGroundColorOpacity_ = 255;
    std::string backGroundImage_;
    RefPtr<Sprite> backGroundPicture_;
    void fitBackGround();
};

}  // namespace eng::ui
