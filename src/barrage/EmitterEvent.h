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

    // Resolves the target once, so that the per-tick path needs no look-up.
    void setDelegate(BaseEventClassDelegate* delegate) override;
    BaseEventClass* copyEvent() override;
    float getAConditionValue() override;
    float getBConditionValue() override;
    void setChangeResult(float increment, float absolute) override;

protected:
    float getResultValue() override;

private:
    Emitter* emitter_ = nullptr;
    float readCondition(int32_t property);
};

}  // namespace skyjoust
