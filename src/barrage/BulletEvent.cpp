/*
 * Reads a bullet's state for an event's conditions and applies the event's result to that bullet.
 * Both condition getters go through readCondition. getResultValue and setChangeResult switch on
 * the same property numbers, so a number given a new meaning in one must change in the other. The
 * bullet is fetched from the target on each call; without one, reads give 0 and a change does
 * nothing.
 */
#include "src/barrage/BulletEvent.h"

#include "engine/base/Create.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Bullet.h"

namespace skyjoust {

BulletEvent* BulletEvent::create() { return eng::Factory::create<BulletEvent>(); }

float BulletEvent::readCondition(const Bullet* bullet, int32_t property) {
    if (!bullet) return 0;
    switch (property) {
        // Whole counts only: an age of 12.7 reads as 12, the same cut BulletFlight makes when it
        // asks at which count the events may act next.
        case BULLET_EVENT_AGE: return static_cast<float>(truncToInt(bullet->getAge()));
        case BULLET_EVENT_X: return bullet->getPositionX();
        case BULLET_EVENT_Y: return bullet->getPositionY();
        default: return 0;
    }
}

float BulletEvent::getAConditionValue(BaseEventClassDelegate& target) const {
    return readCondition(target.getBulletTarget(), conditionAProperty_);
}
float BulletEvent::getBConditionValue(BaseEventClassDelegate& target) const {
    return readCondition(target.getBulletTarget(), conditionBProperty_);
}

// The present value of the property that the result changes, as a float whatever its own type: the
// highlight flag reads as 1 or 0, and an unknown number as 0.
float BulletEvent::getResultValue(BaseEventClassDelegate& target) const {
    const Bullet* bullet = target.getBulletTarget();
    if (!bullet) return 0;
    const Bullet& b = *bullet;
    switch (resultProperty_) {
        case 1:
        case 8: return b.getBulletLife();
        case 2: return b.getBulletScaleX();
        case 3: return b.getBulletScaleY();
        case 4: return b.getBulletSpeed();
        case 5: return b.getBulletSpeedDirection();
        case 6: return b.getBulletAcceleration();
        case 7: return b.getBulletAccelerationDirection();
        case 9: return static_cast<float>(b.getBulletTypeId());
        case 10: return b.getBulletColorR();
        case 11: return b.getBulletColorG();
        case 12: return b.getBulletColorB();
        case 13: return b.getBulletColorA();
        case 14: return b.getBulletDirection();
        case 15: return b.getBulletHighLightEffect() ? 1.0f : 0.0f;
        default: return 0;
    }
}

namespace {
// Cuts to a whole number and keeps its low eight bits, so values outside 0 to 255 wrap rather than
// clamp: 300 gives 44 and -1 gives 255.
uint8_t channel(float absolute) { return static_cast<uint8_t>(static_cast<uint32_t>(truncToInt(absolute)) & 0xFF); }
}  // namespace

// Quantities that add up (life, scales, speeds, accelerations, directions) take the increment; the
// type, the colour channels and the highlight are replaced by the absolute value, and ignore the
// increment.
void BulletEvent::setChangeResult(BaseEventClassDelegate& target, float increment, float absolute) const {
    Bullet* bullet = target.getBulletTarget();
    if (!bullet) return;
    Bullet& b = *bullet;
    switch (resultProperty_) {
        case 1:
        case 8: b.setBulletLife(b.getBulletLife() + increment); break;
        case 2:
            b.setBulletScaleX(b.getBulletScaleX() + increment);
            b.setScaleX(b.getBulletScaleX());
            break;
        case 3:
            b.setBulletScaleY(b.getBulletScaleY() + increment);
            b.setScaleY(b.getBulletScaleY());
            break;
        case 4: b.setBulletSpeed(b.getBulletSpeed() + increment); break;
        case 5: b.setBulletSpeedDirection(b.getBulletSpeedDirection() + increment); break;
        case 6: b.setBulletAcceleration(b.getBulletAcceleration() + increment); break;
        case 7: b.setBulletAccelerationDirection(b.getBulletAccelerationDirection() + increment); break;
        case 9: b.setNewBullet(truncToInt(absolute)); break;
        case 10:
        case 11:
        case 12: {
            const uint8_t c = channel(absolute);
            if (resultProperty_ == 10) b.setBulletColorR(c);
            else if (resultProperty_ == 11) b.setBulletColorG(c);
            else b.setBulletColorB(c);
            // The sprite takes its colour whole, so the two channels this event leaves alone are
            // read back from the bullet.
            b.setColor({b.getBulletColorR(), b.getBulletColorG(), b.getBulletColorB()});
            break;
        }
        case 13:
            b.setBulletColorA(channel(absolute));
            b.setOpacity(b.getBulletColorA());
            break;
        case 14:
            // The sum is not wrapped here: 350 turned by 20 is handed on as 370.
            b.setBulletDirection(b.getBulletDirection() + increment);
            b.setRotation(b.getBulletDirection());
            break;
        case 15: {
            // Cut before the test, so 0.9 still means off, while 1 or -1 means on.
            const bool on = truncToInt(absolute) != 0;
            b.setBulletHighLightEffect(on);
            b.changeHighLight(on);
            break;
        }
        default: break;
    }
}

}  // namespace skyjoust
