#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

// A picture shown in part: percent of its width, filled from the left or from the right.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, float percent = 0, TextureResType type = TextureResType::LOCAL);
    void loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    Sprite* getPicture() const { return picture_.get(); }

    // Kept within 0 .. 100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }
    // The part of the content rectangle that shows, in this widget's space.
    Rect getShownRect() const;

    std::string getDescription() const override { return "LoadingBar"; }
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override;

protected:
    LoadingBar() = default;
    friend struct eng::Factory;
    using Widget::init;
    bool init(const std::string& name, float percent, TextureResType type);

private:
    RefPtr<Sprite> picture_;
    float percent_ = 100;
    Direction direction_ = Direction::LEFT;
};

}  // namespace eng::ui
