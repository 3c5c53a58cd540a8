/*
 * Reflects a barrage's bullets off a fixed segment. Loading fills the plate's values and derives
 * direction_ from them; each update then asks the delegate for the emitters and tests every fired
 * bullet's segment against the plate's. Without a delegate nothing is reflected.
 */
#include "src/barrage/ReboundPlate.h"

#include <cmath>

#include "engine/base/Create.h"
#include "src/barrage/Emitter.h"
#include "src/barrage/ReboundPlateDelegate.h"

namespace skyjoust {

ReboundPlate* ReboundPlate::create() { return eng::Factory::create<ReboundPlate>(); }

void ReboundPlate::deserializeReboundPlate(const rapidjson::Value& value) {
    // An array too short for the layout leaves the plate at its defaults.
    fileLayout().read(value, *this);
    initReboundPlateData();
}

// Has to run again after a change of length or angle, since getSegment() uses the stored vector.
void ReboundPlate::initReboundPlateData() {
    const double a = reboundPlateAngle_ * kBarragePi / 180.0;
    const double length = reboundPlateLength_;
    // The minus turns growing angles towards negative y: length 100 at 90 degrees gives about (0,
    // -100).
    direction_ = {static_cast<float>(length * std::cos(a)), static_cast<float>(-length * std::sin(a))};
}

void ReboundPlate::startSystem() {
    counter_ = 0;
    scheduleUpdate();
}

void ReboundPlate::stopSystem() { unscheduleUpdate(); }

void ReboundPlate::update(float /*dt*/) { reboundJudge(); }

void ReboundPlate::frameAction() { reboundJudge(); }

Segment ReboundPlate::getSegment() const { return {getPosition(), getPosition() + direction_}; }

bool ReboundPlate::intersect(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    auto cross = [](double ux, double uy, double vx, double vy) { return ux * vy - uy * vx; };
    const double abx = bx - ax, aby = by - ay, cdx = dx - cx, cdy = dy - cy;
    // A positive product puts C and D strictly on one side of AB, so no crossing. With A(0,0),
    // B(10,0), C(5,5), D(5,-5) the products are 50 * -50 here and -50 * 50 below, so they cross.
    if (cross(abx, aby, cx - ax, cy - ay) * cross(abx, aby, dx - ax, dy - ay) > 0) return false;
    if (cross(cdx, cdy, ax - cx, ay - cy) * cross(cdx, cdy, bx - cx, by - cy) > 0) return false;
    return true;
}

bool ReboundPlate::judgeNeedRebound(const Segment& bullet, const Segment& plate) {
    return intersect(bullet.start.x, bullet.start.y, bullet.end.x, bullet.end.y, plate.start.x, plate.start.y,
                     plate.end.x, plate.end.y);
}

void ReboundPlate::reboundJudge() {
    if (!delegate_) return;
    const eng::RefVector<Emitter> emitters = delegate_->getBulletsVector(this);
    const Segment plate = getSegment();
    const int32_t limit = reboundPlateReboundCount_;
    const auto angle = static_cast<float>(reboundPlateAngle_);
    for (Emitter* emitter : emitters) {
        emitter->getFiredBullets().forEach([&](Bullet* bullet) {
            // With a limit of 2, a bullet that has rebounded twice passes through.
            if (limit != 0 && bullet->getReboundCount() >= limit) return;
            if (judgeNeedRebound(bullet->getSegment(), plate)) bullet->reboundAction(angle);
        });
    }
}

}  // namespace skyjoust
