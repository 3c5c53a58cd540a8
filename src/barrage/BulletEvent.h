#pragma once

#include "engine/base/Create.h"
#include "src/barrage/BaseEventClass.h"

namespace skyjoust {

class Bullet;

// An event acting on one bullet: its conditions read the bullet's age and position; its result changes
// the bullet's own parameters and, where they show, its sprite at once.
class BulletEvent : public BaseEventClass {
public:
    friend struct eng::Factory;
    static BulletEvent* create();
    void deserializeBulletEventData(const rapidjson::Value& value) { deserializeEventData(value); }

    float getAConditionValue(BaseEventClassDelegate& target) const override;
    float getBConditionValue(BaseEventClassDelegate& target) const override;
    void setChangeResult(BaseEventClassDelegate& target, float increment, float absolute) const override;

protected:
    float getResultValue(BaseEventClassDelegate& target) const override;

private:
    static float readCondition(const Bullet* bullet, int32_t property);
};

}  // namespace skyjoust
