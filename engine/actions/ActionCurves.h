#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Vec2.h"

namespace eng {

// The moves along curves.

// A cubic Bézier curve: two control points and an end point.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Moves along a cubic Bézier whose points are relative to the start position. Like MoveBy it stacks with
// other moves. The end point may be moved while it runs; the next step heads for the new one.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

    const BezierConfig& getConfig() const { return config_; }
    // Relative to the start position, like the config's points.
    virtual void setEndPosition(const Vec2& endPosition) { config_.endPosition = endPosition; }

protected:
    BezierBy() = default;
    friend struct Factory;
    bool init(float duration, const BezierConfig& config);

    BezierConfig config_;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

// A Bézier move with absolute points, turned into relative ones when it starts.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override { return nullptr; }
    void startWithTarget(Node* target) override;

    // An absolute point: a homing move steers by it every frame.
    void setEndPosition(const Vec2& endPosition) override;

protected:
    BezierTo() = default;
    friend struct Factory;
    bool init(float duration, const BezierConfig& config);

    BezierConfig toConfig_;  // absolute
};

// Moves through a list of absolute points along a cardinal spline. Tension 0 gives the rounded
// Catmull-Rom curve, 1 straight segments.
class CardinalSplineTo : public ActionInterval {
public:
    static CardinalSplineTo* create(float duration, std::vector<Vec2> points, float tension);
    CardinalSplineTo* clone() const override;
    CardinalSplineTo* reverse() const override;
    void update(float t) override;

    const std::vector<Vec2>& getPoints() const { return points_; }
    float getTension() const { return tension_; }

protected:
    CardinalSplineTo() = default;
    friend struct Factory;
    bool init(float duration, std::vector<Vec2> points, float tension);

    std::vector<Vec2> points_;
    float tension_ = 0;
};

}  // namespace eng
