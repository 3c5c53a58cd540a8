/*
 * Places the target on an ellipse directly from the action's progress, so no position is carried
 * from one frame to the next.
 */
#include "src/waves/EllipseBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace skyjoust {

EllipseBy* EllipseBy::create(float duration, const EllipseConfig& config, float startAngle, bool counterClockwise) {
    return eng::Factory::create<EllipseBy>(duration, config, startAngle, counterClockwise);
}

bool EllipseBy::initWithDuration(float duration, const EllipseConfig& ellipse, float angle, bool ccw) {
    config_ = ellipse;
    startAngle_ = angle;
    counterClockwise_ = ccw;
    return ActionInterval::init(duration);
}

EllipseBy* EllipseBy::clone() const { return create(duration_, config_, startAngle_, counterClockwise_); }

EllipseBy* EllipseBy::reverse() const { return create(duration_, config_, startAngle_, counterClockwise_); }

void EllipseBy::update(float t) {
    if (!target_) return;
    constexpr double PI = 3.141592653589793;
    // Progress 0 to 1 covers a full turn, added to the start angle in radians. From 90 degrees
    // counter-clockwise, t = 0.25 gives pi/2 + pi/2 = pi, which is the point (centerX - a,
    // centerY).
    double angle = (counterClockwise_ ? 2 * PI : -2 * PI) * t + startAngle_ * PI / 180;
    target_->setPosition(eng::Vec2(static_cast<float>(config_.centerX + config_.a * std::cos(angle)),
                                   static_cast<float>(config_.centerY + config_.b * std::sin(angle))));
}

}  // namespace skyjoust
