#pragma once

#include <vector>

#include "engine/base/Vec2.h"

namespace skyjoust {

// One segment of a flight path, as written in the wave file (points unscaled, design coordinates).
struct PathInfo {
    std::vector<eng::Vec2> points;
    float pathTime = 0;
    float tension = 0;
    int pathType = 0;  // -1 wait, 0 cardinal spline, 1 ellipse, 2 cubic Bezier
    int loop = 0;      // 0 and 1 both fly the segment once
    int easeType = 0;  // 0 none .. 9 exponential in-out
    float easeArg = 0;
};

// A path group: consecutive segments flown one after the other.
using PathGroup = std::vector<PathInfo>;

}  // namespace skyjoust
