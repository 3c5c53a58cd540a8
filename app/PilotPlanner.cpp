#include "app/PilotPlanner.h"

#include <algorithm>
#include <cmath>

namespace skyjoust {

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kDirections = 16;
// Reach of the rings of targets, in frames of flight at full speed.
constexpr float kRings[] = {2, 5, 10, 16, 24};
// A path that is hit costs this for every frame of the look-ahead still to come when it is hit.
constexpr float kHitCost = 1000.0f;
constexpr float kNearCost = 0.6f;
// Keeping this far from the bounds keeps room to dodge both ways.
constexpr float kWallRoom = 40.0f;
constexpr float kWallCost = 0.04f;

// How far a point lies outside a box of half size `half` around `centre` (0 inside).
float gapToBox(const eng::Vec2& p, const eng::Vec2& centre, const eng::Vec2& half) {
    const float dx = std::max(std::abs(p.x - centre.x) - half.x, 0.0f);
    const float dy = std::max(std::abs(p.y - centre.y) - half.y, 0.0f);
    return std::sqrt(dx * dx + dy * dy);
}

// How far two boxes lie apart (0 when they overlap).
float gapBetweenBoxes(const eng::Vec2& a, const eng::Vec2& aHalf, const eng::Vec2& b, const eng::Vec2& bHalf) {
    const float dx = std::max(std::abs(a.x - b.x) - aHalf.x - bHalf.x, 0.0f);
    const float dy = std::max(std::abs(a.y - b.y) - aHalf.y - bHalf.y, 0.0f);
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

PilotPlanner::PilotPlanner() {
    offsets_.push_back({0, 0});
    for (float ring : kRings)
        for (int i = 0; i < kDirections; ++i) {
            const float a = 2 * kPi * static_cast<float>(i) / kDirections;
            offsets_.push_back({std::cos(a) * ring * kSpeed, std::sin(a) * ring * kSpeed});
        }
    relevant_.reserve(4096);
}

eng::Vec2 PilotPlanner::clampTo(const eng::Rect& bounds, const eng::Vec2& p) const {
    return {std::clamp(p.x, bounds.getMinX(), bounds.getMaxX()), std::clamp(p.y, bounds.getMinY(), bounds.getMaxY())};
}

PilotPlanner::Path PilotPlanner::evaluate(const PilotView& view, const eng::Vec2& target) const {
    Path path;
    const eng::Vec2 from = view.craft;
    const eng::Vec2 way = target - from;
    const float length = way.length();
    const eng::Vec2 direction = length > 0 ? way * (1.0f / length) : eng::Vec2{0, 0};
    for (const PilotThreat* threat : relevant_) {
        for (int t = 1; t <= kLookAhead; ++t) {
            const float ft = static_cast<float>(t);
            const eng::Vec2 craft = from + direction * std::min(kSpeed * ft, length);
            const eng::Vec2 at = threat->position + threat->velocity * ft;
            const float weight = static_cast<float>(kLookAhead + 1 - t);
            float gap;
            float reach;
            if (threat->body) {
                gap = gapBetweenBoxes(at, threat->half, craft, view.bodyHalf);
                reach = kHitMargin;
            } else {
                gap = gapToBox(at, craft + view.bulletOffset, view.bulletHalf);
                reach = threat->half.x + kHitMargin;
            }
            if (gap < reach) {
                path.cost += kHitCost * weight;
                path.firstHit = std::min(path.firstHit, t);
                break;  // a threat hits once
            }
            if (gap < reach + kComfort) {
                const float near = reach + kComfort - gap;
                path.cost += kNearCost * near * near * weight / kLookAhead;
            }
        }
    }
    const eng::Rect& b = view.bounds;
    const float room = std::min({target.x - b.getMinX(), b.getMaxX() - target.x, target.y - b.getMinY(),
                                 b.getMaxY() - target.y});
    if (room < kWallRoom) path.cost += kWallCost * (kWallRoom - room) * (kWallRoom - room);
    if (view.hasGoal) path.cost += view.goalWeight * (view.goal - target).length();
    // Of two equal paths the shorter one: no wandering without a reason.
    path.cost += 0.001f * length;
    return path;
}

const PilotPlan& PilotPlanner::plan(const PilotView& view) {
    // Only what can come near the craft within the look-ahead is looked at.
    relevant_.clear();
    const float craftReach = std::max(view.bodyHalf.length(), view.bulletOffset.length() + view.bulletHalf.length());
    plan_.dense = 0;
    for (const PilotThreat& threat : view.threats) {
        const float distance = (threat.position - view.craft).length();
        if (!threat.body && distance < kDenseRadius) ++plan_.dense;
        const float reach = (threat.velocity.length() + kSpeed) * kLookAhead + threat.half.length() + craftReach +
                            kComfort + kHitMargin;
        if (distance < reach) relevant_.push_back(&threat);
    }

    const eng::Vec2 start = clampTo(view.bounds, view.craft);
    Path best;
    eng::Vec2 bestTarget = start;
    bool first = true;
    auto consider = [&](const eng::Vec2& target) {
        Path path = evaluate(view, target);
        if (first || path.cost < best.cost) {
            best = path;
            bestTarget = target;
            first = false;
        }
    };
    for (const eng::Vec2& offset : offsets_) consider(clampTo(view.bounds, start + offset));
    if (view.hasGoal) consider(clampTo(view.bounds, view.goal));

    plan_.standingHit = evaluate(view, view.craft).firstHit;
    plan_.target = bestTarget;
    plan_.firstHit = best.firstHit;
    plan_.cost = best.cost;
    const eng::Vec2 way = bestTarget - view.craft;
    const float length = way.length();
    plan_.step = length > kSpeed ? way * (kSpeed / length) : way;
    return plan_;
}

}  // namespace skyjoust
