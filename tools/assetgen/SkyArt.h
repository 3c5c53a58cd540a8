// The fight background "res/bg.jpg": a night sky 480 wide that repeats every 1024 pixels vertically.
#pragma once

#include "tools/assetgen/Canvas.h"

namespace skyjoust {

class SkyArt {
public:
    static constexpr int kWidth = 480;
    static constexpr int kPeriod = 1024;
    static Canvas sky();
    static bool writeAll();
};

}  // namespace skyjoust
