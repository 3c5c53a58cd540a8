#pragma once

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace skyjoust {

// One coin or score point falling toward the craft; its icon (and the particle that may go with it) is
// counted when it reaches the craft.
struct GoldDrop {
    static constexpr int kGold = 1;
    static constexpr int kPoint = 2;

    bool started = false;
    float elapsed = 0;  // seconds since its fall began
    eng::RefPtr<eng::Node> icon;
    eng::RefPtr<eng::Node> companion;  // moved with the icon; may be null
    int kind = kGold;
};

}  // namespace skyjoust
