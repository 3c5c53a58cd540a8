#pragma once

#include <rapidjson/document.h>

#include "engine/base/Create.h"
#include "engine/scene/Node.h"
#include "src/barrage/BarrageMath.h"
#include "src/barrage/ReboundPlateDataModel.h"

namespace skyjoust {

class ReboundPlateDelegate;

// An invisible, still segment from its position along its angle. Every frame it reflects each bullet of
// its barrage whose next step would cross it, up to its rebound count per bullet (0: without limit).
class ReboundPlate : public eng::Node, public ReboundPlateDataModel {
public:
    friend struct eng::Factory;
    static ReboundPlate* create();

    // The nine-element plate layout; then the direction vector.
    void deserializeReboundPlate(const rapidjson::Value& value);
    void initReboundPlateData();

    void startSystem();
    void stopSystem();
    void initSystem() {}
    void update(float dt) override;
    void frameAction();
    void reboundJudge();

    Segment getSegment() const;
    const eng::Vec2& getDirection() const { return direction_; }
    static bool judgeNeedRebound(const Segment& bullet, const Segment& plate);
    // Whether segments AB and CD cross; touching counts, and so do collinear segments.
    static bool intersect(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy);

    ReboundPlateDelegate* getDelegate() const { return delegate_; }
    void setDelegate(ReboundPlateDelegate* delegate) { delegate_ = delegate; }

private:
    ReboundPlate() = default;
    ReboundPlateDelegate* delegate_ = nullptr;
    eng::Vec2 direction_;
    int counter_ = 0;
};

}  // namespace skyjoust
