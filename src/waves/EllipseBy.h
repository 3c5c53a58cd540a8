#pragma once

#include "engine/actions/Action.h"

namespace skyjoust {

// The centre and semi-axes of an ellipse, in that order.
struct EllipseConfig {
    float centerX = 0, centerY = 0;
    float a = 0;  // x semi-axis
    float b = 0;  // y semi-axis
};

// One full revolution along an ellipse over the action's duration. Positions are absolute: a target that
// is not on the ellipse at the start jumps onto it.
class EllipseBy : public eng::ActionInterval {
public:
    static EllipseBy* create(float duration, const EllipseConfig& config, float startAngle, bool counterClockwise);
    bool initWithDuration(float duration, const EllipseConfig& config, float startAngle, bool counterClockwise);
    EllipseBy* clone() const override;
    EllipseBy* reverse() const override;
    void update(float t) override;

protected:
    EllipseBy() = default;

private:
    friend struct eng::Factory;
    bool init(float duration, const EllipseConfig& config, float startAngle, bool counterClockwise) {
        return initWithDuration(duration, config, startAngle, counterClockwise);
    }

    EllipseConfig config_;
    float startAngle_ = 0;  // degrees
    bool counterClockwise_ = false;
};

}  // namespace skyjoust
