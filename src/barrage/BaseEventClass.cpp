#include "src/barrage/BaseEventClass.h"

#include <cmath>

#include "src/barrage/BarrageMath.h"
#include "src/barrage/BarrageTypes.h"

namespace skyjoust {

const eng::json::Layout<BaseEventClass>& BaseEventClass::fileLayout() {
    using eng::json::Kind;
#define CELL(i, kind, field) {{i, Kind::kind, #field}, JSON_FIELD(BaseEventClass, r.m##field)}
    static const eng::json::Layout<BaseEventClass> layout(
        {CELL(0, Int, ConditionAProperty), CELL(1, Int, ConditionAType), CELL(2, Number, ConditionAValue),
         CELL(3, Int, ConditionsType), CELL(4, Int, ConditionBProperty), CELL(5, Int, ConditionBType),
         CELL(6, Number, ConditionBValue), CELL(7, Int, ResultProperty),
         CELL(8, Int, ChangeMode),  // a number in the file, truncated towards zero
         CELL(9, Number, ChangeValue), CELL(10, Int, ChangeCurve), CELL(11, Number, Duration),
         CELL(12, Number, ConditionASpread), CELL(13, Number, ConditionBSpread), CELL(14, Number, ChangeValueSpread),
         CELL(15, Number, DurationSpread)},
        16, true);
#undef CELL
    return layout;
}

void BaseEventClass::deserializeEventData(const rapidjson::Value& value) {
    // An array too short for the layout leaves the event at its defaults.
    fileLayout().read(value, *this);
    initData();
}

void BaseEventClass::initData() {
    mConditionAValue_r = mConditionAValue;
    mConditionBValue_r = mConditionBValue;
    mChangeValue_r = mChangeValue;
    mDuration_r = mDuration;
}

void BaseEventClass::resetData() {
    mConditionAValue = mConditionAValue_r;
    mConditionBValue = mConditionBValue_r;
    mChangeValue = mChangeValue_r;
    mDuration = mDuration_r;
    mMayRepeat = true;
    mTriggered = false;
    mElapsed = 0;
    mDelta = 0;
    mStartValue = 0;
    mApplied = 0;
}

bool BaseEventClass::compare(int32_t type, float value, float threshold) {
    switch (type) {
        case CONDITION_GREATER: return value > threshold;
        case CONDITION_EQUAL: return value == threshold;
        case CONDITION_LESS: return value < threshold;
        default: return false;
    }
}

void BaseEventClass::judgeAction() {
    if (!mTriggered) {
        const bool a = compare(mConditionAType, getAConditionValue(), mConditionAValue);
        bool holds = false;
        if (mConditionsType == CONDITIONS_A) {
            holds = a;
        } else {
            const bool b = compare(mConditionBType, getBConditionValue(), mConditionBValue);
            if (mConditionsType == CONDITIONS_A_AND_B) holds = a && b;
            else if (mConditionsType == CONDITIONS_A_OR_B) holds = a || b;
        }
        if (!holds) return;
        mTriggered = true;
        // A run that triggers again starts from nothing applied, or its first step would undo the last run.
        mApplied = 0;
        initConditionValue();
    }
    triggerAcion();
}

void BaseEventClass::triggerAcion() {
    if (!mTriggered) return;
    if (mElapsed >= mDuration) {
        if (mConditionAType == CONDITION_EQUAL) {
            mFinished = true;
            return;
        }
        // Re-armed: triggers again on the next tick its conditions hold.
        mElapsed = 0;
        mTriggered = false;
        initConditionValue();
        return;
    }
    mElapsed += 1;
    float v = 0;
    switch (mChangeCurve) {
        case 0: v = mElapsed * mDelta / mDuration; break;
        case 1: v = mDelta; break;
        case 2: v = static_cast<float>(std::sin(mElapsed * 360.0 / mDuration * kBarragePi / 180.0)) * mDelta; break;
        default: break;
    }
    setChangeResult(v - mApplied, v + mStartValue);
    mApplied = v;
}

void BaseEventClass::setResultChangeValue(float current) {
    float target = current;
    switch (mChangeMode) {
        case 0: target = mChangeValue; break;
        case 1: target = current + mChangeValue_r; break;
        case 2: target = current - mChangeValue_r; break;
        default: break;
    }
    mChangeValue = target;
    mDelta = target - current;
    mStartValue = current;
}

void BaseEventClass::initConditionValue() {
    if (!mDelegate) return;
    setResultChangeValue(getResultValue());
    // Drawn around the present values: without a reset, repeated runs wander.
    mChangeValue = getRandom(mChangeValue, mChangeValueSpread);
    mDuration = getRandom(mDuration, mDurationSpread);
    mConditionAValue = getRandom(mConditionAValue, mConditionASpread);
    mConditionBValue = getRandom(mConditionBValue, mConditionBSpread);
}

bool BaseEventClass::conformTriggerCondition() { return mMayRepeat && mConditionAProperty == EMITTER_EVENT_FRAME; }

void BaseEventClass::configNewTriggerConfition(int32_t increment) { mConditionAValue += static_cast<float>(increment); }

void BaseEventClass::copyDefinitionTo(BaseEventClass& copy) const {
    copy.mConditionAProperty = mConditionAProperty;
    copy.mConditionBProperty = mConditionBProperty;
    copy.mResultProperty = mResultProperty;
    copy.mConditionAType = mConditionAType;
    copy.mConditionBType = mConditionBType;
    copy.mConditionsType = mConditionsType;
    copy.mConditionAValue = mConditionAValue;
    copy.mConditionBValue = mConditionBValue;
    copy.mChangeMode = mChangeMode;
    copy.mChangeCurve = mChangeCurve;
    copy.mChangeValue = mChangeValue_r;
    copy.mDuration = mDuration;
    copy.mConditionASpread = mConditionASpread;
    copy.mConditionBSpread = mConditionBSpread;
    copy.mChangeValueSpread = mChangeValueSpread;
    copy.mDurationSpread = mDurationSpread;
    copy.mDelta = mDelta;
    copy.mStartValue = mStartValue;
    copy.initData();
}

}  // namespace skyjoust
