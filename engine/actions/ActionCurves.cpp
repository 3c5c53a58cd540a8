/*
 * Moves a target along curves by turning the time given to update into a position. The Bézier
 * moves work from points relative to a start position that shifts with outside pushes, so
 * startWithTarget must run before the first update. The spline sets absolute positions without
 * such tracking and overwrites what others did to the position.
 */
#include "engine/actions/ActionCurves.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {

// The weight of the start, u³, drops out because that point is zero. At t = 0.5 the three points
// weigh 0.375, 0.375 and 0.125.
Vec2 bezierAt(const BezierConfig& c, float t) {
    // The start is the origin of the relative points.
    float u = 1 - t;
    return c.controlPoint1 * (3 * t * u * u) + c.controlPoint2 * (3 * t * t * u) + c.endPosition * (t * t * t);
}

}  // namespace

// ---- BezierBy / BezierTo ----

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return Factory::create<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return ActionInterval::init(duration);
}

BezierBy* BezierBy::clone() const { return create(duration_, config_); }

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end: points relative to the end point.
    const Vec2 end = config_.endPosition;
    // The control points swap places: points at x = 10, 20, 30 become -10, -20, -30.
    return create(duration_, {config_.controlPoint2 - end, config_.controlPoint1 - end, -end});
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = previousPosition_ = target->getPosition();
}

void BezierBy::update(float t) {
    // Adds any shift made since the last step, so a push of 5 moves the rest of the curve by 5.
    startPosition_ += target_->getPosition() - previousPosition_;
    Vec2 next = startPosition_ + bezierAt(config_, t);
    target_->setPosition(next);
    previousPosition_ = next;
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return Factory::create<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    toConfig_ = config;
    return ActionInterval::init(duration);
}

BezierTo* BezierTo::clone() const { return create(duration_, toConfig_); }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Needs startPosition_, which the base call has just set.
    config_ = {toConfig_.controlPoint1 - startPosition_, toConfig_.controlPoint2 - startPosition_,
               toConfig_.endPosition - startPosition_};
}

void BezierTo::setEndPosition(const Vec2& endPosition) {
    toConfig_.endPosition = endPosition;
    // Before the start there is no start position to subtract; startWithTarget converts the stored
    // point later. The control points stay as they are.
    if (target_) config_.endPosition = endPosition - startPosition_;
}

// ---- CardinalSplineTo ----

CardinalSplineTo* CardinalSplineTo::create(float duration, std::vector<Vec2> points, float tension) {
    return Factory::create<CardinalSplineTo>(duration, std::move(points), tension);
}

bool CardinalSplineTo::init(float duration, std::vector<Vec2> points, float tension) {
    points_ = std::move(points);
    tension_ = tension;
    // An empty list is refused because update takes size() - 1, which would wrap around.
    return !points_.empty() && ActionInterval::init(duration);
}

CardinalSplineTo* CardinalSplineTo::clone() const { return create(duration_, points_, tension_); }

CardinalSplineTo* CardinalSplineTo::reverse() const {
    return create(duration_, std::vector<Vec2>(points_.rbegin(), points_.rend()), tension_);
}

void CardinalSplineTo::update(float t) {
    const size_t last = points_.size() - 1;
    size_t segment;
    float local;
    if (t >= 1 || last == 0) {
        // Local time 0 puts all the weight on the last point, so the move ends on it exactly. A
        // single point always lands here.
        segment = last;
        local = 0;
    } else {
        float scaled = std::max(t, 0.0f) * static_cast<float>(last);
        // With 5 points, t = 0.6 gives scaled 2.4: segment 2, local 0.4. The cap keeps rounding
        // from picking a segment past the last.
        segment = std::min(static_cast<size_t>(scaled), last - 1);
        local = scaled - static_cast<float>(segment);
    }
    auto at = [&](size_t i, int offset) {
        // Signed, so that 0 - 1 clamps to 0; an end point stands in for its missing neighbour.
        long j = std::clamp(static_cast<long>(i) + offset, 0L, static_cast<long>(last));
        return points_[static_cast<size_t>(j)];
    };
    // Hermite curve through p1 and p2 with tangents (1 - tension)/2 · (p2 - p0) and (1 - tension)/2 · (p3 - p1).
    const Vec2 p0 = at(segment, -1), p1 = at(segment, 0), p2 = at(segment, 1), p3 = at(segment, 2);
    const float s = (1 - tension_) / 2;
    const float t2 = local * local, t3 = t2 * local;
    const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + local, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    target_->setPosition(p0 * (-s * h10) + p1 * (h00 - s * h11) + p2 * (h01 + s * h10) + p3 * (s * h11));
}

}  // namespace eng
