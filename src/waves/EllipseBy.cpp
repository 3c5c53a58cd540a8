#include "src/waves/EllipseBy.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace skyjoust {

EllipseBy* EllipseBy::create(float duration, const EllipseConfig& config, float startAngle, bool counterClockwise) {
    auto* action = new EllipseBy();
    return created(action, action->initWithDuration(duration, config, startAngle, counterClockwise));
}

bool EllipseBy::initWithDuration(float duration, const EllipseConfig& ellipse, float angle, bool ccw) {
    config = ellipse;
    startAngle = angle;
    counterClockwise = ccw;
    return ActionInterval::initWithDuration(duration);
}

EllipseBy* EllipseBy::clone() const { return create(duration_, config, startAngle, counterClockwise); }

EllipseBy* EllipseBy::reverse() const { return create(duration_, config, startAngle, counterClockwise); }

void EllipseBy::update(float t) {
    if (!target_) return;
    constexpr double PI = 3.141592653589793;
    double angle = (counterClockwise ? 2 * PI : -2 * PI) * t + startAngle * PI / 180;
    target_->setPosition(eng::Vec2(static_cast<float>(config.centerX + config.a * std::cos(angle)),
                                   static_cast<float>(config.centerY + config.b * std::sin(angle))));
}

}  // namespace skyjoust
