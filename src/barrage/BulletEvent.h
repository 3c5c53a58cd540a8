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

    // Resolves the target once, so that the per-tick path needs no look-up.
    void setDelegate(BaseEventClassDelegate* delegate) override;
    BaseEventClass* copyEvent() override;
    float getAConditionValue() override;
    float getBConditionValue() override;
    void setChangeResult(float increment, float absolute) override;

protected:
    float getResultValue() override;

private:
    Bullet* bullet_ = nullptr;
    float readCondition(int32_t property);
};

}  // namespace skyjoust
