#pragma once

#include "engine/base/Vec2.h"

namespace skyjoust {

// Where one bullet of a volley starts, and its speed direction (clockwise degrees). Rebuilt every tick by
// its emitter, so it is a plain value: no node to allocate.
class EmitPoint {
public:
    EmitPoint() = default;
    EmitPoint(const eng::Vec2& position, float rotation) : position_(position), rotation_(rotation) {}
    const eng::Vec2& getPosition() const { return position_; }
    float getRotation() const { return rotation_; }

private:
    eng::Vec2 position_;
    float rotation_ = 0;
};

}  // namespace skyjoust
