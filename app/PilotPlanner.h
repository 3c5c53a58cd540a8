#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace skyjoust {

// Something that hurts the craft, as the pilot sees it in one frame (the fight layer's space): an enemy
// bullet or an enemy's body, flying on in a straight line at the speed it had in the last frame.
struct PilotThreat {
    eng::Vec2 position;
    eng::Vec2 velocity;  // per frame
    // A bullet: the radius of its bright core in x (only bright pixels hit). A body: half its box.
    eng::Vec2 half;
    bool body = false;
};

// What the pilot plans with: the craft's hit areas, where it may go, what hurts and where it would like to be.
struct PilotView {
    // The centre of the craft's collision rectangle; every move of the craft moves it alike.
    eng::Vec2 craft;
    // The bright part of the collision picture, which bullets hit: its centre from `craft` and half size.
    eng::Vec2 bulletOffset;
    eng::Vec2 bulletHalf;
    // Half the collision rectangle, which enemy bodies hit.
    eng::Vec2 bodyHalf;
    // Where `craft` may go.
    eng::Rect bounds;
    std::vector<PilotThreat> threats;
    // A place worth going to when the way is safe (a pick-up, a spot under an enemy), and how much.
    bool hasGoal = false;
    eng::Vec2 goal;
    float goalWeight = 0;
};

// The plan of one frame: where the craft heads for, this frame's step there, and how safe it is.
struct PilotPlan {
    eng::Vec2 target;
    eng::Vec2 step;
    // Frames until the chosen path is first hit; kClear when nothing hits it within the look-ahead.
    int firstHit = 0;
    // The same for the craft standing where it is.
    int standingHit = 0;
    // Bullets within kDenseRadius of the craft.
    size_t dense = 0;
    float cost = 0;
};

// Plans the craft's flight over a fixed set of reachable targets around it: for each, the craft flies
// straight there at kSpeed points a frame and waits; every threat flies on; the path costs for every threat
// that would touch the real hit area (the sooner, the more), for near misses, for hugging the bounds, and
// for ending far from the goal. The cheapest path gives this frame's step; the next frame plans anew.
// It keeps its buffers from frame to frame and uses no randomness: the same view gives the same plan.
class PilotPlanner {
public:
    static constexpr int kLookAhead = 24;
    static constexpr int kClear = kLookAhead + 1;
    static constexpr float kSpeed = 7.0f;
    static constexpr float kDenseRadius = 160.0f;
    // Passing closer than this to a hit area costs, more the closer.
    static constexpr float kComfort = 14.0f;
    // Kept between a threat and the hit area for the threat to count as missing it.
    static constexpr float kHitMargin = 1.5f;

    PilotPlanner();

    const PilotPlan& plan(const PilotView& view);

private:
    struct Path {
        float cost = 0;
        int firstHit = kClear;
    };
    Path evaluate(const PilotView& view, const eng::Vec2& target) const;
    eng::Vec2 clampTo(const eng::Rect& bounds, const eng::Vec2& p) const;

    std::vector<eng::Vec2> offsets_;  // the targets around the craft, built once
    std::vector<const PilotThreat*> relevant_;
    PilotPlan plan_;
};

}  // namespace skyjoust
