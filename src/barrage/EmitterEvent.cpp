/*
 * Connects the generic event logic of the base class to an emitter by means of numeric property
 * codes. The condition getters read the values an event compares, getResultValue() reads the
 * current value of the property it changes, and setChangeResult() writes the change back. The
 * target is looked up on each call, so one event object can serve many emitters and keeps no
 * pointer to one. Without an emitter the getters give 0 and nothing is written.
 */
#include "src/barrage/EmitterEvent.h"


#include "engine/base/Create.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Emitter.h"

namespace skyjoust {

EmitterEvent* EmitterEvent::create() { return eng::Factory::create<EmitterEvent>(); }

// Condition codes are the EMITTER_EVENT_ constants, a different set from the result codes 1 to 25
// used below. An unknown code reads as 0, so a condition on it compares against 0. The clock is
// read in whole ticks.
float EmitterEvent::readCondition(Emitter* emitter, int32_t property) {
    if (!emitter) return 0;
    switch (property) {
        case EMITTER_EVENT_FRAME: return static_cast<float>(emitter->getCurrentFrame());
        case EMITTER_EVENT_X: return emitter->getPositionX();
        case EMITTER_EVENT_Y: return emitter->getPositionY();
        case EMITTER_EVENT_RADIUS: return emitter->getEmitterRadius();
        case EMITTER_EVENT_ANGLE_OFFSET: return emitter->getEmitPointAngleOffset();
        case EMITTER_EVENT_POINT_COUNT: return static_cast<float>(emitter->getEmitPointCount());
        case EMITTER_EVENT_PERIOD: return emitter->getEmitPeriod();
        case EMITTER_EVENT_ROTATION: return emitter->getEmitAngleRotation();
        case EMITTER_EVENT_ANGLE_RANGE: return emitter->getEmitAngleRange();
        default: return 0;
    }
}

float EmitterEvent::getAConditionValue(BaseEventClassDelegate& target) const {
    return readCondition(target.getEmitterTarget(), conditionAProperty_);
}
float EmitterEvent::getBConditionValue(BaseEventClassDelegate& target) const {
    return readCondition(target.getEmitterTarget(), conditionBProperty_);
}

// The codes here must stay in step with setChangeResult(), since both switch on the same
// resultProperty_.
float EmitterEvent::getResultValue(BaseEventClassDelegate& target) const {
    Emitter* emitter = target.getEmitterTarget();
    if (!emitter) return 0;
    Emitter& e = *emitter;
    // An emitter also has a bullet model for its own flight; going through getTemplate() picks the
    // one its fired bullets are made from.
    const BulletDataModel& t = e.getTemplate();
    switch (resultProperty_) {
        case 1: return e.getPositionX();
        case 2: return e.getPositionY();
        case 3: return e.getEmitterRadius();
        case 4: return e.getEmitPointAngleOffset();
        case 5: return static_cast<float>(e.getEmitPointCount());
        case 6: return e.getEmitPeriod();
        case 7: return e.getEmitAngleRotation();
        case 8: return e.getEmitAngleRange();
        case 9: return t.getBulletSpeed();
        case 10: return t.getBulletSpeedDirection();
        case 11: return t.getBulletAcceleration();
        case 12: return t.getBulletAccelerationDirection();
        case 13: return t.getBulletLife();
        case 14: return static_cast<float>(e.getBulletId());
        case 15: return t.getBulletScaleX();
        case 16: return t.getBulletScaleY();
        case 17: return t.getBulletColorR();
        case 18: return t.getBulletColorG();
        case 19: return t.getBulletColorB();
        case 20: return t.getBulletColorA();
        case 21: return e.getEmitterSpeed();
        case 22: return e.getEmitterSpeedDirection();
        case 23: return e.getEmitterAcceleration();
        case 24: return e.getEmitterAccelerationDirection();
        case 25: return e.getAimAtSelfPlane() ? 1.0f : 0.0f;
        default: return 0;
    }
}

namespace {
// Keeps the low eight bits of the whole number, so values outside 0 to 255 wrap instead of
// stopping at the ends: 300 becomes 44, and -1 becomes 255.
uint8_t channel(float absolute) { return static_cast<uint8_t>(static_cast<uint32_t>(truncToInt(absolute)) & 0xFF); }
}  // namespace

// Continuous values take the increment, so events acting on the same property add up: +1 and +2 on
// a speed of 5 give 8. Whole-number properties, colours and the aim flag take the absolute value
// instead, because a small step such as 0.4 would be cut off on every tick and never get anywhere;
// there the last event to write wins.
void EmitterEvent::setChangeResult(BaseEventClassDelegate& target, float increment, float absolute) const {
    Emitter* emitter = target.getEmitterTarget();
    if (!emitter) return;
    Emitter& e = *emitter;
    BulletDataModel& t = e.getTemplate();
    const float inc = increment;
    switch (resultProperty_) {
        // Codes 1 and 2 add to the coordinate offset, whereas getResultValue() reads the position
        // for them.
        case 1: e.setCoordinateXOffset(e.getCoordinateXOffset() + inc); break;
        case 2: e.setCoordinateYOffset(e.getCoordinateYOffset() + inc); break;
        case 3: e.setEmitterRadius(e.getEmitterRadius() + inc); break;
        case 4: e.setEmitPointAngleOffset(e.getEmitPointAngleOffset() + inc); break;
        // Fractions are dropped, so 3.7 gives 3 points. The kMaxEmitPoints limit belongs to the
        // volley and is not applied here.
        case 5: e.setEmitPointCount(truncToInt(absolute)); break;
        case 6: e.setEmitPeriod(e.getEmitPeriod() + inc); break;
        case 7: e.setEmitAngleRotation(e.getEmitAngleRotation() + inc); break;
        case 8: e.setEmitAngleRange(e.getEmitAngleRange() + inc); break;
        case 9: t.setBulletSpeed(t.getBulletSpeed() + inc); break;
        case 10: t.setBulletSpeedDirection(t.getBulletSpeedDirection() + inc); break;
        case 11: t.setBulletAcceleration(t.getBulletAcceleration() + inc); break;
        case 12: t.setBulletAccelerationDirection(t.getBulletAccelerationDirection() + inc); break;
        case 13: t.setBulletLife(t.getBulletLife() + inc); break;
        case 14: e.setBulletId(truncToInt(absolute)); break;
        case 15: t.setBulletScaleX(t.getBulletScaleX() + inc); break;
        case 16: t.setBulletScaleY(t.getBulletScaleY() + inc); break;
        case 17: t.setBulletColorR(channel(absolute)); break;
        case 18: t.setBulletColorG(channel(absolute)); break;
        case 19: t.setBulletColorB(channel(absolute)); break;
        case 20: t.setBulletColorA(channel(absolute)); break;
        case 21: e.setEmitterSpeed(e.getEmitterSpeed() + inc); break;
        case 22: e.setEmitterSpeedDirection(e.getEmitterSpeedDirection() + inc); break;
        case 23: e.setEmitterAcceleration(e.getEmitterAcceleration() + inc); break;
        case 24: e.setEmitterAccelerationDirection(e.getEmitterAccelerationDirection() + inc); break;
        // Only the whole part counts: 0.5 leaves aiming off, 1 turns it on.
        case 25: e.setAimAtSelfPlane(truncToInt(absolute) != 0); break;
        default: break;
    }
}

}  // namespace skyjoust
