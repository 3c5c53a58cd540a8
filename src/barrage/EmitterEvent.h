#pragma once

#include "engine/base/Create.h"
#include "src/barrage/BaseEventClass.h"

namespace skyjoust {

class Emitter;

// An event acting on an emitter: its conditions read the emitter's clock, position and fan; its result
// changes the emitter's parameters or its bullet template (so it shapes the bullets fired afterwards).
class EmitterEvent : public BaseEventClass {
public:
    friend struct eng::Factory;
    static EmitterEvent* create();
    void deserializeEmitterEventData(const rapidjson::Value& value) { deserializeEventData(value); }

    float getAConditionValue(BaseEventClassDelegate& target) const override;
    float getBConditionValue(BaseEventClassDelegate& target) const override;
    void setChangeResult(BaseEventClassDelegate& target, float increment, float absolute) const override;

protected:
    float getResultValue(BaseEventClassDelegate& target) const override;

private:
    static float readCondition(Emitter* emitter, int32_t property);
};

}  // namespace skyjoust
