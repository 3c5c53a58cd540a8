#pragma once

#include <cstdint>

#include <rapidjson/document.h>

#include "engine/base/JsonLayout.h"
#include "engine/base/Ref.h"

namespace skyjoust {

class BaseEventClassDelegate;

// One event: up to two conditions on properties of its target, and a change of a result property applied
// tick by tick along a curve once they hold. Waiting -> running when the conditions hold; when the run is
// over it waits again, or, for an "equal" condition A, it is finished.
class BaseEventClass : public eng::Ref {
public:
    // The layout of one event array in a pattern file (16 elements).
    void deserializeEventData(const rapidjson::Value& value);
    bool init() { return true; }
    static const eng::json::Layout<BaseEventClass>& fileLayout();
    // Keeps the present condition values, change value and duration as the recorded ones.
    void initData();
    // Recorded values back into the live ones; the event waits again and may repeat.
    void resetData();
    // One tick: checks the conditions while waiting, then runs the change.
    void judgeAction();
    void triggerAcion();
    // Fixes the target of the coming change from the property's current value.
    void setResultChangeValue(float current);

    // Reads the result property, starts a change from it and redraws the random values.
    virtual void initConditionValue();
    // The group may spawn a repeat copy of this event (it may still repeat and triggers on the tick count).
    virtual bool conformTriggerCondition();
    virtual void configNewTriggerConfition(int32_t increment);
    virtual void setDelegate(BaseEventClassDelegate* delegate) { delegate_ = delegate; }
    virtual BaseEventClassDelegate* getDelegate() { return delegate_; }
    virtual BaseEventClass* copyEvent() = 0;
    virtual float getAConditionValue() = 0;
    virtual float getBConditionValue() = 0;
    // increment: this tick's step; absolute: start value + curve value.
    virtual void setChangeResult(float increment, float absolute) = 0;

    int32_t getConditionAProperty() const { return conditionAProperty_; }
    int32_t getConditionBProperty() const { return conditionBProperty_; }
    int32_t getResultProperty() const { return resultProperty_; }
    int32_t getConditionAType() const { return conditionAType_; }
    int32_t getConditionBType() const { return conditionBType_; }
    int32_t getConditionsType() const { return conditionsType_; }
    int32_t getChangeMode() const { return changeMode_; }
    int32_t getChangeCurve() const { return changeCurve_; }
    float getConditionAValue() const { return conditionAValue_; }
    float getConditionBValue() const { return conditionBValue_; }
    float getChangeValue() const { return changeValue_; }
    float getChangeValue_r() const { return changeValue_r_; }
    float getDuration() const { return duration_; }
    float getDelta() const { return delta_; }
    float getStartValue() const { return startValue_; }
    float getElapsed() const { return elapsed_; }
    bool getMayRepeat() const { return mayRepeat_; }
    void setMayRepeat(bool on) { mayRepeat_ = on; }
    bool getIsRepeatCopy() const { return isRepeatCopy_; }
    void setIsRepeatCopy(bool on) { isRepeatCopy_ = on; }
    bool isFinished() const { return finished_; }
    bool isTriggered() const { return triggered_; }

protected:
    BaseEventClass() = default;
    // The current value of the result property on the target (a delegate is set).
    virtual float getResultValue() = 0;
    // What copyEvent carries over: the definition and the present change, with fresh flags.
    void copyDefinitionTo(BaseEventClass& copy) const;
    static bool compare(int32_t type, float value, float threshold);

    BaseEventClassDelegate* delegate_ = nullptr;
    int32_t conditionAProperty_ = 1;
    int32_t conditionBProperty_ = 0;
    int32_t resultProperty_ = 0;
    int32_t conditionAType_ = 1;
    int32_t conditionBType_ = 1;
    int32_t conditionsType_ = 0;
    int32_t changeMode_ = 0;
    int32_t changeCurve_ = 0;
    float conditionAValue_ = 0, conditionAValue_r_ = 0;
    float conditionBValue_ = 0, conditionBValue_r_ = 0;
    float changeValue_ = 0, changeValue_r_ = 0;
    float duration_ = 0, duration_r_ = 0;
    float conditionASpread_ = 0, conditionBSpread_ = 0, changeValueSpread_ = 0, durationSpread_ = 0;
    float elapsed_ = 0;
    float delta_ = 0;
    float startValue_ = 0;
    float applied_ = 0;
    bool mayRepeat_ = true;
    bool isRepeatCopy_ = false;
    bool finished_ = false;
    bool triggered_ = false;
};

}  // namespace skyjoust
