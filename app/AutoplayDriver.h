#pragma once

#include <cstdint>
#include <vector>

#include "app/HangarAutoplay.h"
#include "engine/base/Vec2.h"

namespace skyjoust {

// Plays the hangar's script when the hangar shows (HangarAutoplay), and flies the running fight without a
// player: one finger goes down when a fight is running and then moves every frame. The craft sweeps left and right low on the screen; each frame it takes, of the steps it can
// make (none, or up to kStep in any of eight directions), the one whose next kLookAhead frames come least
// near the enemy bullets and bodies around it, as they fly on in a straight line. It reads only the
// fight's state and uses no randomness, so a seeded run repeats exactly.
class AutoplayDriver {
public:
    // Called before every frame with its index.
    void beforeFrame(uint64_t frame);

    // Largest step of the finger per frame, in points.
    static constexpr float kStep = 6.0f;
    // Enemy bullets and bodies closer than this to the craft's hit area are looked at.
    static constexpr float kDodgeRadius = 140.0f;
    // Frames of flight looked ahead.
    static constexpr int kLookAhead = 14;

private:
    HangarAutoplay hangar_;
    struct Threat {
        eng::Vec2 position;
        eng::Vec2 velocity;  // per frame
        float clearance;     // closer than this hurts
    };

    bool down_ = false;
    uint64_t tick_ = 0;
    eng::Vec2 finger_;
    std::vector<Threat> threats_;
};

}  // namespace skyjoust
