#pragma once

#include "engine/base/Vec2.h"

namespace skyjoust {

// What a tracing bullet needs of the enemy it homes on.
class TraceTarget {
public:
    virtual ~TraceTarget() = default;
    virtual bool isTraceTargetDead() const = 0;
    // The point the bullet flies at, in the bullet's space.
    virtual eng::Vec2 getTraceTargetPosition() const = 0;
};

}  // namespace skyjoust
