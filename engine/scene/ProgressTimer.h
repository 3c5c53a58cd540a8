#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

// Shows part of a sprite: a pie slice swept clockwise from twelve o'clock around the midpoint (RADIAL),
// or a bar growing from the midpoint along the axes whose change rate is 1 (BAR). The midpoint is in
// the sprite's unit square (0,0 bottom-left, 1,1 top-right).
class ProgressTimer : public Node {
public:
    enum class Type : uint8_t { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);

    Sprite* getSprite() const { return sprite_.get(); }
    void setSprite(Sprite* sprite);
    Type getType() const { return type_; }
    void setType(Type type) { type_ = type; }
    // 0 to 100; values outside are clamped.
    float getPercentage() const { return percentage_; }
    void setPercentage(float percentage);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setMidpoint(const Vec2& midpoint);
    // Per axis, 1 lets the bar grow along it, 0 keeps it full on that axis.
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    // Counter-clockwise sweep instead.
    bool isReverseDirection() const { return reverse_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }

    // The shown area as a polygon in the unit square (a fan around its first point for RADIAL,
    // the four corners of a rectangle for BAR); empty at 0 %.
    void shownPolygon(std::vector<Vec2>& out) const;

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    ProgressTimer() = default;
    friend struct Factory;
    using Node::init;
    bool init(Sprite* sprite);

private:
    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
    std::vector<Vec2> polygon_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace eng
