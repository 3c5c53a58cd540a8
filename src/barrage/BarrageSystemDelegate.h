#pragma once

#include "engine/base/Vec2.h"

namespace skyjoust {

// The unit that owns a barrage system, asked where to aim.
class BarrageSystemDelegate {
public:
    virtual ~BarrageSystemDelegate() = default;
    // The plane the pattern shoots at; found = false when there is none.
    virtual eng::Vec2 targetPlanePosition(bool* found) = 0;
    // The owner's own position in the space the emitters aim in.
    virtual eng::Vec2 selfPlanePosition() = 0;
};

}  // namespace skyjoust
