#pragma once

#include <cstdint>
#include <vector>

#include "app/HangarAutoplay.h"
#include "engine/base/Vec2.h"

namespace skyjoust {
class FightLayer;
class PalyerPlane;
}  // namespace skyjoust

namespace skyjoust {

// Plays the hangar's script when the hangar shows (HangarAutoplay), and flies the running fight without a
// player: one finger goes down when a fight is running and then moves every frame. The craft sweeps left and right low on the screen; each frame it takes, of the steps it can
// make (none, or up to kStep in any of eight directions), the one whose next kLookAhead frames come least
// near the enemy bullets and bodies around it, as they fly on in a straight line. It reads only the
// fight's state and uses no randomness, so a seeded run repeats exactly. When the MP gauge is full and an
// enemy is near (but none so near that it could ram the craft) and bullets come at the craft, it lifts the finger (the dragon's skill begins) and puts it down again kSkillFrames later
// in the middle of the screen at the craft's height (which ends the skill, and lands the dash there).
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
    // An enemy this close to the craft is worth the skill, unless one is closer than kSkillClearance; the
    // finger stays up this many frames.
    static constexpr float kSkillReach = 320.0f;
    static constexpr float kSkillClearance = 160.0f;
    static constexpr uint64_t kSkillFrames = 60;
    // The skill waits for this many bullets and bodies coming at the craft.
    static constexpr size_t kSkillThreats = 4;

private:
    bool skillWanted(skyjoust::FightLayer& fight, const skyjoust::PalyerPlane& player) const;

    HangarAutoplay hangar_;
    struct Threat {
        eng::Vec2 position;
        eng::Vec2 velocity;  // per frame
        float clearance;     // closer than this hurts
    };

    bool down_ = false;
    bool lifted_ = false;  // the skill's frames, finger up
    uint64_t liftedFor_ = 0;
    uint64_t tick_ = 0;
    eng::Vec2 finger_;
    std::vector<Threat> threats_;
};

}  // namespace skyjoust
