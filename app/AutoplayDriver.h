#pragma once

#include <cstdint>

#include "app/HangarAutoplay.h"
#include "engine/base/Vec2.h"

// Plays the hangar's script when the hangar shows (HangarAutoplay), and flies the running fight without a
// player: one finger goes down when a fight is running and then moves
// every frame so the craft sweeps left and right low on the screen, stepping sideways away from the nearest
// enemy bullet. It reads only the fight's state and uses no randomness, so a seeded run repeats exactly.
class AutoplayDriver {
public:
    // Called before every frame with its index.
    void beforeFrame(uint64_t frame);

    // Largest step of the finger per frame, in points.
    static constexpr float kStep = 6.0f;
    // Enemy bullets closer than this to the craft are dodged.
    static constexpr float kDodgeRadius = 140.0f;

private:
    HangarAutoplay hangar_;
    bool down_ = false;
    uint64_t tick_ = 0;
    eng::Vec2 finger_;
};
