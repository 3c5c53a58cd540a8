#pragma once

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Sprite.h"

namespace eng { struct Factory; }

namespace skyjoust {

// A pick-up on the battlefield: a gold coin (item 202) or an item of the item table on its plate, which
// bounces between the edges of the 480 x 800 box until the craft touches it or its bounces run out.
class FightAwardNode : public eng::Sprite {
public:
    static constexpr int kGoldItem = 202;
    static constexpr float kBoxWidth = 480;
    static constexpr float kBoxHeight = 800;

    static FightAwardNode* create(int itemId);
    bool init(int itemId);
    using eng::Sprite::init;

    int getItemId() const { return itemId_; }
    int getBouncesLeft() const { return bouncesLeft_; }
    void setBouncesLeft(int n) { bouncesLeft_ = n; }
    bool isCollectable() const { return collectable_; }
    void setCollectable(bool on) { collectable_ = on; }
    // The acute angle of the flight against the vertical, in radians.
    float getAngle() const { return angle_; }
    void setAngle(float radians) { angle_ = radians; }
    // The edge point it last flew from.
    const eng::Vec2& getLastPoint() const { return lastPoint_; }
    void setLastPoint(const eng::Vec2& p) { lastPoint_ = p; }

    // The lower half of the node around its centre, in world space: what the craft must touch.
    eng::Rect getCollisonRect() const;

    // |atan(dx / dy)| of the flight from `from` to `to`: 0 straight up or down, pi/2 sideways.
    static float flightAngle(const eng::Vec2& from, const eng::Vec2& to);
    // The edge point a pick-up at edge point p, come from `last`, flies to next with the flight angle
    // `angle`; always a finite point inside the box (a vertical or sideways flight included).
    static eng::Vec2 nextBouncePoint(const eng::Vec2& p, const eng::Vec2& last, float angle);

protected:
    FightAwardNode() = default;
    friend struct eng::Factory;

private:
    int itemId_ = 0;
    int bouncesLeft_ = 0;
    bool collectable_ = true;
    float angle_ = 0;
    eng::Vec2 lastPoint_;
};

}  // namespace skyjoust
