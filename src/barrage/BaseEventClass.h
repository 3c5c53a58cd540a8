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
    virtual void setDelegate(BaseEventClassDelegate* delegate) { mDelegate = delegate; }
    virtual BaseEventClassDelegate* getDelegate() { return mDelegate; }
    virtual BaseEventClass* copyEvent() = 0;
    virtual float getAConditionValue() = 0;
    virtual float getBConditionValue() = 0;
    // increment: this tick's step; absolute: start value + curve value.
    virtual void setChangeResult(float increment, float absolute) = 0;

    int32_t getConditionAProperty() const { return mConditionAProperty; }
    int32_t getConditionBProperty() const { return mConditionBProperty; }
    int32_t getResultProperty() const { return mResultProperty; }
    int32_t getConditionAType() const { return mConditionAType; }
    int32_t getConditionBType() const { return mConditionBType; }
    int32_t getConditionsType() const { return mConditionsType; }
    int32_t getChangeMode() const { return mChangeMode; }
    int32_t getChangeCurve() const { return mChangeCurve; }
    float getConditionAValue() const { return mConditionAValue; }
    float getConditionBValue() const { return mConditionBValue; }
    float getChangeValue() const { return mChangeValue; }
    float getChangeValue_r() const { return mChangeValue_r; }
    float getDuration() const { return mDuration; }
    float getDelta() const { return mDelta; }
    float getStartValue() const { return mStartValue; }
    float getElapsed() const { return mElapsed; }
    bool getMayRepeat() const { return mMayRepeat; }
    void setMayRepeat(bool on) { mMayRepeat = on; }
    bool getIsRepeatCopy() const { return mIsRepeatCopy; }
    void setIsRepeatCopy(bool on) { mIsRepeatCopy = on; }
    bool isFinished() const { return mFinished; }
    bool isTriggered() const { return mTriggered; }

protected:
    BaseEventClass() = default;
    // The current value of the result property on the target (a delegate is set).
    virtual float getResultValue() = 0;
    // What copyEvent carries over: the definition and the present change, with fresh flags.
    void copyDefinitionTo(BaseEventClass& copy) const;
    static bool compare(int32_t type, float value, float threshold);

    BaseEventClassDelegate* mDelegate = nullptr;
    int32_t mConditionAProperty = 1;
    int32_t mConditionBProperty = 0;
    int32_t mResultProperty = 0;
    int32_t mConditionAType = 1;
    int32_t mConditionBType = 1;
    int32_t mConditionsType = 0;
    int32_t mChangeMode = 0;
    int32_t mChangeCurve = 0;
    float mConditionAValue = 0, mConditionAValue_r = 0;
    float mConditionBValue = 0, mConditionBValue_r = 0;
    float mChangeValue = 0, mChangeValue_r = 0;
    float mDuration = 0, mDuration_r = 0;
    float mConditionASpread = 0, mConditionBSpread = 0, mChangeValueSpread = 0, mDurationSpread = 0;
    float mElapsed = 0;
    float mDelta = 0;
    float mStartValue = 0;
    float mApplied = 0;
    bool mMayRepeat = true;
    bool mIsRepeatCopy = false;
    bool mFinished = false;
    bool mTriggered = false;
};

}  // namespace skyjoust
