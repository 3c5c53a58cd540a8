#pragma once

#include "engine/base/Vec2.h"

namespace skyjoust {

// Where one bullet of a volley starts, and its speed direction (clockwise degrees). Rebuilt every tick by
// its emitter, so it is a plain value: no node to allocate.
class EmitPoint {
public:
    EmitPoint() = default;
    EmitPoint(const eng::Vec2& position, float rotation) : mPosition(position), mRotation(rotation) {}
    const eng::Vec2& getPosition() const { return mPosition; }
    float getRotation() const { return mRotation; }

private:
    eng::Vec2 mPosition;
    float mRotation = 0;
};

}  // namespace skyjoust
