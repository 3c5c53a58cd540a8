#pragma once

#include <cstddef>

namespace skyjoust {

class FightLayer;

// What a frame of the fight holds, read after the frame without touching anything: the bullets in flight on
// each side, the living enemies and the draw calls the last drawn frame took. Outside a fight every count but
// the draw calls is 0; without a renderer the draw calls are 0 too.
struct FightCounters {
    size_t enemyBullets = 0;
    size_t playerBullets = 0;
    size_t enemies = 0;
    size_t drawCalls = 0;

    // The counters of this fight (null: no fight is running) after the frame the Director last ran.
    static FightCounters of(FightLayer* fight);
    // Those of the running fight, if any.
    static FightCounters ofRunningFight();
};

}  // namespace skyjoust
