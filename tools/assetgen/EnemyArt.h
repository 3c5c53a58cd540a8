// The enemies: monster kinds and bosses, facing down the screen, as animation sheets (four frames of a wing
// beat; bosses also four frames of their enraged look).
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

namespace skyjoust {

class EnemyArt {
public:
    struct Kind {
        std::string name;  // sheet and frame base, e.g. "monster_bat"
        int size;          // frame size in pixels
        bool boss;
    };
    static const std::vector<Kind>& kinds();

    static bool writeAll();
    // One frame of a kind (phase 0..1 through the beat).
    static Canvas render(const Kind& kind, float phase, bool enraged);
};

}  // namespace skyjoust
