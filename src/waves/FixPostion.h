#pragma once

#include "engine/base/Vec2.h"
#include "engine/scene/Director.h"

namespace skyjoust {

// A point of the 480 x 800 design space in the visible window.
inline eng::Vec2 fixPostion(const eng::Vec2& p) {
    const eng::Size& size = eng::Director::getInstance().getVisibleSize();
    return {p.x * size.width / 480, p.y * size.height / 800};
}
inline eng::Vec2 fixPostion(float x, float y) { return fixPostion(eng::Vec2(x, y)); }

}  // namespace skyjoust
